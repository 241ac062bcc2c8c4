// Generates a deterministic data file at the scale of the game's main master: the same record
// counts by tag, LAND and CELL holding most of the bytes, ~300,000 references, ~24,000 responses
// with texts that give the dialogue tools and the clean-up real work.
//
//   vornik_genmaster OUT [--scale S] [--land-bytes N] [--cyrillic 1]
//
// --scale multiplies every record count (2.4 gives the largest community master's 115,864
// records); --land-bytes sets the size of each LAND record's data (27,000 by default);
// --cyrillic 1 writes the small letters of the response texts as Windows-1251 Cyrillic ones (a to
// z as а to щ), the file of a Russian edition, whose texts are mostly beyond ASCII.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"

namespace {

using Bytes = std::string;

// The seed is fixed and each draw advances one shared state, so equal options give an equal file.
// A draw added or removed anywhere changes all random text generated after it.
class Rng {
public:
    // One step of a linear congruential generator. The shift by 33 keeps the upper 31 bits, since
    // the low bits of such a state repeat in short cycles; results lie in 0 to 2^31 - 1.
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // n must not be zero. below(4) gives 0 to 3.
    std::uint32_t below(std::uint32_t n) { return next() % n; }

private:
    std::uint64_t state_ = 0x5EED5EEDULL;
};

// Copies the value's bytes as they lie in memory, so the output is little-endian only on a
// little-endian host. The width follows T, and T must be trivially copyable.
template <class T>
Bytes le(T v) {
    Bytes b(sizeof(T), '\0');
    std::memcpy(b.data(), &v, sizeof(T));
    return b;
}
Bytes u32(std::uint32_t v) { return le(v); }
Bytes i32(std::int32_t v) { return le(v); }
Bytes f32(float v) { return le(v); }
Bytes z(std::string_view s) { return Bytes(s) + '\0'; }
// Cuts s to n bytes or pads it with zeros: "script_12" in 32 bytes is 9 characters and 23 zeros. A
// text of n bytes or more ends without a terminator.
Bytes fixed(std::string_view s, std::size_t n) {
    Bytes b(s.substr(0, n));
    b.resize(n, '\0');
    return b;
}
// Four tag bytes, a 32-bit size that leaves out these 8 bytes, then the value as given. A
// terminator is written only where the caller adds one with z().
Bytes sub(const char* tag, std::string_view value) {
    return Bytes(tag, 4) + u32(static_cast<std::uint32_t>(value.size())) + Bytes(value);
}

// Collects the records in one buffer in the order of the calls and counts them. The TES3 header
// stays outside both, because it needs the final count and must stand in front.
class Out {
public:
    // Writes the 16-byte record header (tag, size of data alone, zero, flags) and then data. The
    // tag must have at least four characters.
    void record(const char* tag, const Bytes& data, std::uint32_t flags = 0) {
        buf_.append(tag, 4);
        buf_ += u32(static_cast<std::uint32_t>(data.size()));
        buf_ += u32(0);
        buf_ += u32(flags);
        buf_ += data;
        ++count_;
    }
    Bytes& bytes() { return buf_; }
    std::uint32_t count() const { return count_; }

private:
    Bytes buf_;
    std::uint32_t count_ = 0;
};

const char* kWords[] = {"the", "Temple", "of", "Vivec", "ashlander", "Dunmer", "outlander", "guar", "Balmora",
                        "colour", "honour", "n'wah", "Great", "House", "Redoran", "Hlaalu", "Telvanni", "s'wit",
                        "travel", "Sixth", "Dagoth", "Ur", "blight", "Ald'ruhn", "Imperial", "Legion", "scrib",
                        "kwama", "egg", "mine", "Fighters", "Guild", "I", "you", "your", "is", "a", "and"};

// Makes two draws per word and one for the ending. The ending includes a space, so that callers
// can append sentences directly.
Bytes sentence(Rng& rng, int words) {
    Bytes s;
    for (int i = 0; i < words; ++i) {
        if (i) s += ' ';
        s += kWords[rng.below(sizeof kWords / sizeof *kWords)];
        if (rng.below(9) == 0) s += ',';
    }
    s += rng.below(4) == 0 ? "... " : ". ";
    return s;
}

Bytes id(const char* prefix, std::uint32_t n) { return Bytes(prefix) + std::to_string(n); }

}  // namespace

// Builds the whole file in memory, one kind of record after another, then writes header and body
// together. GMST, BOOK and INFO texts draw from the same rng, so the order and the counts of these
// loops shape the later texts.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: vornik_genmaster OUT [--scale S] [--land-bytes N] [--cyrillic 1]\n";
        return 2;
    }
    double scale = 1.0;
    std::size_t landBytes = 27000;
    bool cyrillic = false;
    // Options are read as pairs: a last option without a value is ignored, and an unknown name is
    // skipped along with its value.
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--scale") scale = std::atof(argv[i + 1]);
        else if (opt == "--land-bytes") landBytes = static_cast<std::size_t>(std::atol(argv[i + 1]));
        else if (opt == "--cyrillic") cyrillic = std::atoi(argv[i + 1]) != 0;
    }
    // Rounds to the nearest whole count: 23,693 at scale 2.4 is 56,863.2 and gives 56,863, while 6
    // at scale 0.05 is 0.3 and gives no record.
    auto n = [&](double count) { return static_cast<std::uint32_t>(count * scale + 0.5); };
    Rng rng;
    Out out;

    // npcs serves as a modulus in the cell and response loops. Its base count is the largest of
    // the three that matter there, so when it rounds to zero, cells and dials do too and those
    // loops don't run.
    const std::uint32_t npcs = n(2675), cells = n(2538), infos = n(23693), dials = n(2358);
    // The header is written last, once the count is known.

    for (std::uint32_t i = 0; i < n(1449); ++i) {
        Bytes d = sub("NAME", id("sGameSetting", i));
        // The value's type goes by i % 3: setting 3 holds a string, 4 the integer 4, 5 the float
        // 1.25.
        if (i % 3 == 0) d += sub("STRV", sentence(rng, 4));
        else if (i % 3 == 1) d += sub("INTV", i32(static_cast<std::int32_t>(i)));
        else d += sub("FLTV", f32(static_cast<float>(i) * 0.25f));
        out.record("GMST", d);
    }
    for (std::uint32_t i = 0; i < n(73); ++i)
        out.record("GLOB", sub("NAME", z(id("global_", i))) + sub("FNAM", "s") + sub("FLTV", f32(1.0f)));
    for (std::uint32_t i = 0; i < n(632); ++i) {
        Bytes text;
        while (text.size() < 2200) text += "if ( GetJournalIndex \"quest_" + std::to_string(i) + "\" >= 10 )\r\n  set x to x + 1\r\nendif\r\n";
        Bytes names = z("x") + z("y") + z("done");
        // 32 + 5 * 4 = 52 bytes. The 900 repeats the length of the SCDT block below, so the two
        // must change together.
        Bytes schd = fixed(id("script_", i), 32) + i32(2) + i32(0) + i32(1) + i32(900) + i32(12);
        out.record("SCPT", sub("SCHD", schd) + sub("SCVR", names) + sub("SCDT", Bytes(900, '\x05')) + sub("SCTX", text));
    }
    for (std::uint32_t i = 0; i < n(2788); ++i)
        out.record("STAT", sub("NAME", z(id("ex_hlaalu_bridge_in_stat_", i))) + sub("MODL", z(id("x\\in_stat_", i) + ".nif")));
    for (std::uint32_t i = 0; i < n(574); ++i) {
        Bytes text;
        while (text.size() < 2000) text += sentence(rng, 14);
        out.record("BOOK", sub("NAME", z(id("bookskill_", i))) + sub("MODL", z("m\\text_octavo_01.nif")) +
                               sub("FNAM", z(id("A Book ", i))) + sub("BKDT", i32(3) + i32(25) + i32(0) + i32(-1) + i32(100)) +
                               sub("ITEX", z("m\\tx_book_01.tga")) + sub("TEXT", text));
    }
    // Other tags in about the game's proportions, with a name, a model and a display name.
    struct Other {
        const char* tag;
        double count;
    } others[] = {{"CLAS", 77},  {"FACT", 22},  {"RACE", 10},  {"SOUN", 430}, {"SKIL", 27},  {"MGEF", 137},
                  {"REGN", 9},   {"BSGN", 13},  {"LTEX", 107}, {"DOOR", 140}, {"MISC", 558}, {"WEAP", 485},
                  {"CONT", 890}, {"ENCH", 700}, {"SPEL", 982}, {"BODY", 1125}, {"LIGH", 575}, {"ARMO", 280},
                  {"CLOT", 510}, {"REPA", 6},   {"ACTI", 700}, {"APPA", 20},  {"LOCK", 6},   {"PROB", 6},
                  {"INGR", 95},  {"ALCH", 250}, {"LEVI", 227}, {"LEVC", 116}, {"SNDG", 168}, {"CREA", 260}};
    for (const Other& o : others)
        for (std::uint32_t i = 0; i < n(o.count); ++i)
            out.record(o.tag, sub("NAME", z(id(o.tag, i))) + sub("MODL", z(id("m\\", i) + ".nif")) +
                                  sub("FNAM", z(id("Thing ", i))));

    for (std::uint32_t i = 0; i < npcs; ++i) {
        // 1 + 45 + 1 + 5 = 52 bytes, of which only the one at offset 46 varies, from 0 to 9.
        Bytes npdt = Bytes(1, '\x05') + Bytes(45, '\x20') + Bytes(1, static_cast<char>(i % 10)) + Bytes(5, '\0');
        // Every seventh NPC takes one of 50 guard IDs, which therefore repeat: i = 0 and i = 350
        // both give guard_0.
        Bytes d = sub("NAME", z(i % 7 == 0 ? id("guard_", i % 50) : id("npc_", i))) + sub("MODL", z("")) +
                  sub("FNAM", z(id("Dunmer Person ", i))) + sub("RNAM", z("Dark Elf")) + sub("CNAM", z("Guard")) +
                  sub("ANAM", z(i % 3 ? "Hlaalu" : "")) + sub("BNAM", z("b_n_dark elf_m_head_01")) +
                  sub("KNAM", z("b_n_dark elf_m_hair_01")) + sub("NPDT", npdt) + sub("FLAG", u32(i % 2 ? 0x19 : 0x18));
        for (int k = 0; k < 3; ++k) d += sub("NPCO", i32(1) + fixed(id("misc_item_", static_cast<std::uint32_t>(k)), 32));
        for (int k = 0; k < 2; ++k) d += sub("NPCS", fixed(id("spell_", static_cast<std::uint32_t>(k)), 32));
        d += sub("AIDT", Bytes(12, '\x1E'));
        d += sub("AI_W", Bytes(14, '\x02'));
        out.record("NPC_", d);
    }

    // Cells: about 118 references each, some persistent before NAM0.
    std::uint32_t refsLeft = n(300000);
    // Every third cell is an interior. Of the others, those with an odd c have an empty name and
    // are told apart by their grid position alone.
    for (std::uint32_t c = 0; c < cells; ++c) {
        bool interior = c % 3 == 0;
        Bytes d = sub("NAME", z(interior ? id("Balmora, Guild of Mages ", c) : (c % 2 ? Bytes() : id("Ascadian Isles Region ", c))));
        // Maps c to a grid 50 wide, shifted by 25: c = 1276 gives 26 - 25 = 1 and 25 - 25 = 0.
        d += sub("DATA", u32(interior ? 1 : 2) + i32(static_cast<std::int32_t>(c % 50) - 25) + i32(static_cast<std::int32_t>(c / 50) - 25));
        if (!interior) d += sub("RGNN", z("Ascadian Isles Region"));
        if (interior) d += sub("AMBI", Bytes(16, '\x40'));
        // Dividing what is left by the cells left spreads the remainder and uses up the total
        // exactly: 300,000 / 2,538 gives 118 at first, and later cells get 119.
        std::uint32_t refs = cells - c > 1 ? refsLeft / (cells - c) : refsLeft;
        refsLeft -= refs;
        for (std::uint32_t r = 0; r < refs; ++r) {
            // Splits the list: with 118 references, the 14 before r = 14 come ahead of NAM0, which
            // holds the 104 that follow. With fewer than 8, NAM0 comes first.
            if (r == refs / 8) d += sub("NAM0", u32(refs - r));
            bool npc = r % 29 == 0;
            // FRMR opens a reference, and the subrecords up to the next FRMR or NAM0 belong to it.
            // Numbers restart at 1 in each cell.
            d += sub("FRMR", u32(r + 1));
            // Every 29th reference is an NPC, and the multiples of 58 are guards: r = 0 gives
            // guard_0, r = 29 an npc_ ID, r = 58 guard_8.
            d += sub("NAME", z(npc ? (r % 58 ? id("npc_", (c * 13 + r) % npcs) : id("guard_", r % 50)) : id("ex_hlaalu_bridge_in_stat_", (c + r) % 2788)));
            if (r % 2 == 0) d += sub("XSCL", f32(1.25f));
            if (r % 11 == 0) d += sub("ANAM", z(id("npc_", r % npcs)));
            d += sub("DATA", f32(1.0f) + f32(2.0f) + f32(3.0f) + f32(0.0f) + f32(0.0f) + f32(1.5f));
        }
        out.record("CELL", d);
    }
    // Land: raw height and texture data.
    for (std::uint32_t i = 0; i < n(1390); ++i) {
        Bytes d = sub("INTV", i32(static_cast<std::int32_t>(i % 50)) + i32(static_cast<std::int32_t>(i / 50)));
        // The test keeps the unsigned subtraction from wrapping to a huge size when landBytes is
        // below 40. The default leaves 26,960 bytes, all equal to the low byte of i.
        d += sub("VHGT", Bytes(landBytes > 40 ? landBytes - 40 : 0, static_cast<char>(i)));
        d += sub("DATA", u32(9));
        out.record("LAND", d);
    }
    for (std::uint32_t i = 0; i < n(1194); ++i) {
        std::uint16_t points = 60;
        Bytes pgrp, pgrc;
        for (std::uint16_t p = 0; p < points; ++p) {
            pgrp += i32(p * 10) + i32(p * 20) + i32(0) + Bytes(1, '\x01') + Bytes(1, '\x02') + Bytes(2, '\0');
            // Links each point to the next two, wrapping at the end: point 59 leads to 0 and 1.
            // This gives two targets per point, the number also held in its PGRP entry.
            pgrc += u32((p + 1u) % points) + u32((p + 2u) % points);
        }
        // The explicit template arguments keep the last two fields at two bytes each; a plain int
        // would take four and shift the layout.
        Bytes d = sub("DATA", i32(static_cast<std::int32_t>(i % 50)) + i32(static_cast<std::int32_t>(i / 50)) +
                                  le<std::uint16_t>(1024) + le<std::int16_t>(static_cast<std::int16_t>(points)));
        // Interiors have numbers divisible by 3, so i = 2 names the interior made for c = 6, as
        // long as i * 3 is below cells.
        d += sub("NAME", z(id("Balmora, Guild of Mages ", i * 3)));
        d += sub("PGRP", pgrp) + sub("PGRC", pgrc);
        out.record("PGRD", d);
    }
    // Topics and their responses; some result scripts offer choices, some of them loop.
    std::uint32_t infoLeft = infos;
    for (std::uint32_t t = 0; t < dials; ++t) {
        Bytes topic = t == 0 ? Bytes("Greeting 1") : id("topic ", t);
        // The topic must come directly before its responses, as a response belongs to the last
        // DIAL ahead of it. Its type, 4 for every fifth topic, is repeated in each response's
        // DATA.
        out.record("DIAL", sub("NAME", z(topic)) + sub("DATA", Bytes(1, static_cast<char>(t % 5 == 4 ? 4 : 0))));
        // Shares out the responses as the references above: 23,693 / 2,358 gives 10 at first, 11
        // for later topics.
        std::uint32_t count = dials - t > 1 ? infoLeft / (dials - t) : infoLeft;
        infoLeft -= count;
        for (std::uint32_t k = 0; k < count; ++k) {
            Bytes text;
            int sentences = 1 + static_cast<int>(rng.below(4));
            for (int s = 0; s < sentences; ++s) text += sentence(rng, 6 + static_cast<int>(rng.below(14)));
            // Runs after all draws for the text and swaps byte for byte, so both variants have the
            // same sizes and structure. 'a' becomes 0xE0 and 'z' 0xF9; capitals, IDs and scripts
            // stay ASCII.
            if (cyrillic)
                for (char& c : text)
                    if (c >= 'a' && c <= 'z') c = static_cast<char>(0xE0 + (c - 'a'));
            // Topic 2, response 3 gets the ID 1200003. IDs stay unique while a topic has at most
            // 100,000 responses. PNAM and NNAM chain the neighbours within the topic and are empty
            // at its ends.
            Bytes d = sub("INAM", z(id("1", t * 100000 + k))) + sub("PNAM", z(k ? id("1", t * 100000 + k - 1) : ""));
            d += sub("NNAM", z(k + 1 < count ? id("1", t * 100000 + k + 1) : ""));
            d += sub("DATA", u32(t % 5 == 4 ? 4 : 0) + i32(0) + Bytes(1, '\xFF') + Bytes(1, '\xFF') + Bytes(1, '\xFF') + Bytes(1, '\0'));
            d += sub("ONAM", z(id("npc_", (t + k) % npcs)));
            d += sub("NAME", text);
            // The INTV value equals the "Yes" number offered in BNAM below, so choosing it meets
            // the same condition again: k = 5 tests for 3 and offers 3. No response tests for the
            // 9 of "No".
            if (k % 5 == 0) d += sub("SCVR", Bytes("05CX") + Bytes("0") + "choice") + sub("INTV", i32(1 + static_cast<std::int32_t>(k % 3)));
            if (k % 5 == 0) d += sub("BNAM", "Choice \"Yes\" " + std::to_string(1 + k % 3) + " \"No\" 9");
            else if (k % 3 == 0) d += sub("BNAM", "Journal \"quest\" 10 ; done");
            out.record("INFO", d);
        }
    }

    // 4 + 4 + 32 + 256 + 4 = 300 bytes. The count leaves out the TES3 record itself.
    Bytes header = sub("HEDR", u32(0x3FA66666) + u32(1) + fixed("Vornik benchmark", 32) +
                                   fixed("A generated master-scale file", 256) + u32(out.count()));
    Bytes tes3 = Bytes("TES3") + u32(static_cast<std::uint32_t>(header.size())) + u32(0) + u32(0) + header;
    // Through the replacing writer: an interrupted run leaves no cut-short file that bench/run
    // would take for a finished one.
    vornik::platform::ReplacingFileSink file;
    // These are views, not copies: tes3 and out must stay unchanged until the write is done.
    const std::string_view pieces[] = {tes3, out.bytes()};
    // The calls stop at the first failure, so commit() is reached only after a complete write.
    if (!file.open(argv[1]) || !file.writePieces(pieces) || !file.commit()) {
        std::cerr << file.error().describe() << "\n";
        return 1;
    }
    std::cout << argv[1] << ": " << out.count() + 1 << " records, " << tes3.size() + out.bytes().size() << " bytes\n";
    return 0;
}
