#include "store/file_writer.hpp"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <type_traits>
#include <unordered_map>

namespace vornik {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

constexpr const char* kTitle = "Vornik";

std::string upperExtension3(std::string_view path) {
    std::string e(path.size() >= 3 ? path.substr(path.size() - 3) : path);
    for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e;
}

// The writer's order of the arrays. INFO is not listed: each topic's responses follow its DIAL.
constexpr ArrayId kWriterOrder[] = {
    ArrayId::TES3,
    ArrayId::GMST, ArrayId::GLOB, ArrayId::CLAS, ArrayId::FACT, ArrayId::RACE, ArrayId::SOUN, ArrayId::SKIL,
    ArrayId::MGEF, ArrayId::SCPT, ArrayId::REGN, ArrayId::BSGN, ArrayId::LTEX, ArrayId::STAT, ArrayId::DOOR,
    ArrayId::MISC, ArrayId::WEAP, ArrayId::CONT,
    ArrayId::SPEL, ArrayId::ENCH,
    ArrayId::BODY, ArrayId::LIGH, ArrayId::ARMO, ArrayId::CLOT, ArrayId::REPA, ArrayId::ACTI, ArrayId::APPA,
    ArrayId::LOCK, ArrayId::PROB, ArrayId::INGR, ArrayId::BOOK, ArrayId::ALCH, ArrayId::LEVI, ArrayId::LEVC,
    ArrayId::SNDG, ArrayId::SSCR, ArrayId::NPC_, ArrayId::CREA, ArrayId::CELL,
    ArrayId::LAND, ArrayId::PGRD,
    ArrayId::DIAL,
    ArrayId::CNTC, ArrayId::CREC, ArrayId::FMAP, ArrayId::GAME, ArrayId::JOUR, ArrayId::KLST, ArrayId::NPCC,
    ArrayId::PCDT, ArrayId::QUES, ArrayId::REFR, ArrayId::SPLM, ArrayId::STLN,
    ArrayId::Unknown,
};
static_assert(std::size(kWriterOrder) == kArrayCount - 1);

template <class T>
void writeTyped(RecordWriter& w, Tag tag, const T& rec, const WriteContext& ctx) {
    w.begin(tag, rec.headerWord, rec.flags);
    writeRecord(w, rec, ctx);
    w.raw(rec.tail);
    w.end();
}

// Each topic's responses, found by the topic's ID compared exactly, in the order of the INFO
// array. Built once per write instead of scanning every response for every topic.
template <class Info>
std::unordered_map<std::string_view, std::vector<const Info*>> indexByTopic(const std::vector<Info>& infos) {
    std::unordered_map<std::string_view, std::vector<const Info*>> index;
    for (const Info& info : infos) index[info.topic].push_back(&info);
    return index;
}

class ImageBuilder {
public:
    ImageBuilder(RecordStore& store, const WriteContext& ctx) : store_(store), ctx_(ctx), w_(out_) {}

    Bytes build() {
        std::size_t estimate = 0;
        store_.forEachArray([&](ArrayId, auto& v) {
            using T = typename std::decay_t<decltype(v)>::value_type;
            // Typed records are written about as large as they were read.
            for (const T& r : v) estimate += r.dataSize + sizeof(RecordHeader);
        });
        out_.reserve(estimate);
        for (ArrayId id : kWriterOrder) store_.visit(id, [&](auto& v) { writeArray(id, v); });
        return std::move(out_);
    }

private:
    template <class T>
    void writeArray(ArrayId id, const std::vector<T>& records) {
        const Tag tag = id == ArrayId::Unknown ? 0 : fourcc4(arrayName(id));
        if constexpr (std::is_same_v<T, RawRecord>) {
            for (const RawRecord& r : records) writeRaw(w_, r);
        } else if constexpr (T::decoded) {
            if constexpr (std::is_same_v<T, DIALRecord>) {
                writeTopics(records);
            } else {
                for (const T& r : records) writeTyped(w_, tag, r, ctx_);
            }
        }
        // Tags not decoded yet have no records in their arrays: the reader keeps them as unknown.
    }

    template <class Dial>
    void writeTopics(const std::vector<Dial>& dials) {
        if constexpr (INFORecord::decoded) {
            auto index = indexByTopic(store_.INFO);
            for (const Dial& d : dials) {
                store_.CurrentTopic = d.name.text;
                writeTyped(w_, fourcc("DIAL"), d, ctx_);
                auto it = index.find(d.name.text);
                if (it == index.end()) continue;
                for (const INFORecord* info : it->second) writeTyped(w_, fourcc("INFO"), *info, ctx_);
            }
        } else {
            for (const Dial& d : dials) writeTyped(w_, fourcc("DIAL"), d, ctx_);
        }
    }

    static Tag fourcc4(std::string_view s) {
        Tag t = 0;
        for (std::size_t i = 0; i < 4; ++i) t |= static_cast<Tag>(static_cast<unsigned char>(s[i])) << (8 * i);
        return t;
    }

    RecordStore& store_;
    const WriteContext& ctx_;
    Bytes out_;
    RecordWriter w_;
};

}  // namespace

std::uint32_t fileTypeForPath(std::string_view path) {
    std::string e = upperExtension3(path);
    if (e == "ESM") return 1;
    if (e == "ESS") return 32;
    return 0;
}

Bytes buildImage(RecordStore& store, std::uint32_t total, std::uint32_t fileType) {
    WriteContext ctx{fileType == 32, fileType, total};
    return ImageBuilder(store, ctx).build();
}

bool replaceFile(const std::string& path, std::string_view bytes, std::size_t failAfter) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    bool existed = fs::exists(target, ec);
    if (existed) {
        // A target we may not write (read-only, locked) is refused, not silently replaced.
        std::ofstream probe(path, std::ios::binary | std::ios::app);
        if (!probe) return false;
    }
    fs::path temp = target;
    temp += ".vornik-partial";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        std::size_t n = bytes.size() < failAfter ? bytes.size() : failAfter;
        out.write(bytes.data(), static_cast<std::streamsize>(n));
        out.flush();
        if (!out || n != bytes.size()) {
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    if (existed) fs::permissions(temp, fs::status(target, ec).permissions(), ec);
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

std::int64_t writeFile(const std::string& path, RecordStore& store, std::uint32_t total, WriterServices services) {
    std::uint32_t type = fileTypeForPath(path);
    if (type == 32) {
        Answer a = services.messages.show(
            "Writing ESS files is not fully supported right now. Doing so is very likely to produce an unusable "
            "file. Are you sure you want to continue?",
            kTitle, Buttons::YesNo, Icon::None);
        if (a != Answer::Yes) return -1;
    }
    std::uint32_t start = services.ticks.now();
    Bytes image;
    try {
        image = buildImage(store, total, type);
    } catch (const WriteError& e) {
        if (*e.what() != '\0') services.messages.show(e.what(), kTitle, Buttons::OK, e.icon());
        return -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (!replaceFile(path, image)) return -1;
    return static_cast<std::int64_t>(services.ticks.now() - start);
}

}  // namespace vornik
