// Generates crafted data files that stress memory and time, for the memory table of bench/crafted:
//
//   vornik_gencrafted CASE OUT [N] [BYTES]
//
//   long-topic     one topic whose ID is BYTES long (default 1,000,000), then N empty responses
//                  (default 2,000)
//   empty-infos    one topic, then N empty responses (default 1,000,000)
//   tiny-infos     one topic, then N responses holding one INAM of one byte each (default 1,000,000):
//                  the smallest response that has a subrecord
//   references     one cell holding N references of a bare FRMR each (default 1,000,000)
//   npc-list       one NPC whose name is BYTES long (default 512 KB), placed N times in one cell
//                  named "Crafted" (default 5,000)
//   quotes         one response whose text is BYTES double quotes (default 256 KB)
//   empty:TAG      N records of the tag TAG without any subrecord (default 1,000,000)
//   empty:mix      N records (default 25,000) of each of the typed tags but the header, without any
//                  subrecord

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace {

using Bytes = std::string;

Bytes u32(std::uint32_t v) {
    Bytes b(4, '\0');
    std::memcpy(b.data(), &v, 4);
    return b;
}
Bytes sub(const char* tag, std::string_view value) {
    return Bytes(tag, 4) + u32(static_cast<std::uint32_t>(value.size())) + Bytes(value);
}
Bytes z(std::string_view s) { return Bytes(s) + '\0'; }
Bytes record(const char* tag, std::string_view data) {
    return Bytes(tag, 4) + u32(static_cast<std::uint32_t>(data.size())) + u32(0) + u32(0) + Bytes(data);
}
Bytes header(std::uint32_t records) {
    Bytes hedr = u32(0x3FA66666) + u32(0) + Bytes(32, '\0') + Bytes(256, '\0') + u32(records);
    return record("TES3", sub("HEDR", hedr));
}
Bytes cellData() { return u32(1) + u32(0) + u32(0); }  // an interior

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: vornik_gencrafted CASE OUT [N] [BYTES]\n";
        return 2;
    }
    const std::string_view kind = argv[1];
    auto arg = [&](int i, std::size_t fallback) {
        return argc > i ? static_cast<std::size_t>(std::strtoull(argv[i], nullptr, 10)) : fallback;
    };
    Bytes body;
    std::uint32_t records = 0;
    if (kind == "long-topic" || kind == "empty-infos") {
        const bool longTopic = kind == "long-topic";
        const std::size_t n = arg(3, longTopic ? 2000 : 1000000);
        const std::size_t idBytes = longTopic ? arg(4, 1000000) : 1;
        body += record("DIAL", sub("NAME", z(Bytes(idBytes, 't'))) + sub("DATA", Bytes(1, '\0')));
        const Bytes empty = record("INFO", "");
        body.reserve(body.size() + n * empty.size());
        for (std::size_t i = 0; i < n; ++i) body += empty;
        records = static_cast<std::uint32_t>(n + 1);
    } else if (kind == "tiny-infos") {
        const std::size_t n = arg(3, 1000000);
        body += record("DIAL", sub("NAME", z("t")) + sub("DATA", Bytes(1, '\0')));
        const Bytes tiny = record("INFO", sub("INAM", Bytes(1, '\0')));
        body.reserve(body.size() + n * tiny.size());
        for (std::size_t i = 0; i < n; ++i) body += tiny;
        records = static_cast<std::uint32_t>(n + 1);
    } else if (kind == "references") {
        const std::size_t n = arg(3, 1000000);
        Bytes data = sub("NAME", z("Crafted")) + sub("DATA", cellData());
        const Bytes ref = sub("FRMR", u32(1));
        data.reserve(data.size() + n * ref.size());
        for (std::size_t i = 0; i < n; ++i) data += ref;
        body = record("CELL", data);
        records = 1;
    } else if (kind == "npc-list") {
        const std::size_t n = arg(3, 5000), nameBytes = arg(4, 512 * 1024);
        body += record("NPC_", sub("NAME", z("n")) + sub("FNAM", z(Bytes(nameBytes, 'N'))));
        Bytes data = sub("NAME", z("Crafted")) + sub("DATA", cellData());
        const Bytes ref = sub("FRMR", u32(1)) + sub("NAME", z("n"));
        for (std::size_t i = 0; i < n; ++i) data += ref;
        body += record("CELL", data);
        records = 2;
    } else if (kind == "quotes") {
        const std::size_t n = arg(4, 256 * 1024);
        body += record("DIAL", sub("NAME", z("Quotes")) + sub("DATA", Bytes(1, '\0')));
        body += record("INFO", sub("INAM", z("1")) + sub("NAME", Bytes(n, '"')));
        records = 2;
    } else if (kind.substr(0, 6) == "empty:") {
        // Records of nothing but their header: what each costs the store when it holds no field.
        constexpr const char* kTyped[] = {"GMST", "GLOB", "CLAS", "FACT", "RACE", "SOUN", "SKIL", "MGEF", "SCPT",
                                          "REGN", "BSGN", "LTEX", "STAT", "DOOR", "MISC", "WEAP", "CONT", "SPEL",
                                          "ENCH", "BODY", "LIGH", "ARMO", "CLOT", "REPA", "ACTI", "APPA", "LOCK",
                                          "PROB", "INGR", "BOOK", "ALCH", "LEVI", "LEVC", "PGRD", "SNDG", "SSCR",
                                          "NPC_", "CREA", "CELL", "DIAL", "INFO"};
        const std::string_view tag = kind.substr(6);
        const bool mix = tag == "mix";
        if (!mix && tag.size() != 4) {
            std::cerr << "empty: needs a tag of four characters or mix\n";
            return 2;
        }
        const std::size_t n = arg(3, mix ? 25000 : 1000000);
        const std::size_t tags = mix ? std::size(kTyped) : 1;
        body.reserve(n * tags * 16);
        for (std::size_t t = 0; t < tags; ++t) {
            const Bytes one = record(mix ? kTyped[t] : Bytes(tag).c_str(), "");
            for (std::size_t i = 0; i < n; ++i) body += one;
        }
        records = static_cast<std::uint32_t>(n * tags);
    } else {
        std::cerr << "unknown case " << kind << "\n";
        return 2;
    }
    const Bytes head = header(records);
    vornik::platform::ReplacingFileSink out;
    const std::string_view pieces[] = {head, body};
    if (!out.open(argv[2]) || !out.writePieces(pieces) || !out.commit()) {
        std::cerr << out.error().describe() << "\n";
        return 1;
    }
    return 0;
}
