#include "store/file_writer.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <type_traits>
#include <unordered_map>

#include "platform/native.hpp"
#include "store/file_reader.hpp"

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
    ImageBuilder(RecordStore& store, const WriteContext& ctx, FileSink& sink)
        : store_(store), ctx_(ctx), sink_(sink), w_(out_) {}

    bool build() {
        out_.reserve(kPiece + kPiece / 4);
        for (ArrayId id : kWriterOrder) {
            store_.visit(id, [&](auto& v) { writeArray(id, v); });
            if (failed_) return false;
        }
        flush();
        return !failed_;
    }

private:
    // Records are gathered into pieces of about this size before they go to the sink.
    static constexpr std::size_t kPiece = 4 << 20;

    void recordDone() {
        if (out_.size() >= kPiece) flush();
    }
    void flush() {
        if (!failed_ && !out_.empty() && !sink_.write(out_)) failed_ = true;
        out_.clear();
    }

    template <class T>
    void writeArray(ArrayId id, const std::vector<T>& records) {
        const Tag tag = id == ArrayId::Unknown ? 0 : fourcc4(arrayName(id));
        if constexpr (std::is_same_v<T, RawRecord>) {
            for (const RawRecord& r : records) {
                writeRaw(w_, r);
                recordDone();
            }
        } else if constexpr (T::decoded) {
            if constexpr (std::is_same_v<T, DIALRecord>) {
                writeTopics(records);
            } else {
                for (const T& r : records) {
                    writeTyped(w_, tag, r, ctx_);
                    recordDone();
                }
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
                recordDone();
                auto it = index.find(d.name.text);
                if (it == index.end()) continue;
                for (const INFORecord* info : it->second) {
                    writeTyped(w_, fourcc("INFO"), *info, ctx_);
                    recordDone();
                }
                // A topic ID that stands twice takes its responses once, after its first record:
                // written after each, they would gain a copy with every save.
                index.erase(it);
            }
        } else {
            for (const Dial& d : dials) {
                writeTyped(w_, fourcc("DIAL"), d, ctx_);
                recordDone();
            }
        }
    }

    static Tag fourcc4(std::string_view s) {
        Tag t = 0;
        for (std::size_t i = 0; i < 4; ++i) t |= static_cast<Tag>(static_cast<unsigned char>(s[i])) << (8 * i);
        return t;
    }

    RecordStore& store_;
    const WriteContext& ctx_;
    FileSink& sink_;
    Bytes out_;
    RecordWriter w_;
    bool failed_ = false;
};

// Gathers the whole file in memory.
class MemorySink : public FileSink {
public:
    Bytes bytes;
    bool open(const std::string&) override { return true; }
    bool write(std::string_view piece) override {
        bytes.append(piece);
        return true;
    }
    bool commit() override { return true; }
    void abort() override { bytes.clear(); }
};

}  // namespace

std::uint32_t fileTypeForPath(std::string_view path) {
    std::string e = upperExtension3(path);
    if (e == "ESM" || endsWithNoCase(path, ".omwgame")) return 1;
    if (e == "ESS") return 32;
    return 0;
}

bool writeRecords(RecordStore& store, std::uint32_t total, std::uint32_t fileType, FileSink& sink) {
    WriteContext ctx{fileType == 32, fileType, total};
    return ImageBuilder(store, ctx, sink).build();
}

Bytes buildImage(RecordStore& store, std::uint32_t total, std::uint32_t fileType) {
    MemorySink sink;
    writeRecords(store, total, fileType, sink);
    return std::move(sink.bytes);
}

struct ReplacingFileSink::State {
    std::filesystem::path target, temp;
    std::ofstream out;
    bool existed = false;
};

ReplacingFileSink::ReplacingFileSink(std::size_t failAfter) : failAfter_(failAfter) {}

ReplacingFileSink::~ReplacingFileSink() {
    if (state_) abort();
}

bool ReplacingFileSink::open(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    state_ = std::make_unique<State>();
    state_->target = platform::nativePath(path);
    state_->existed = fs::exists(state_->target, ec);
    if (state_->existed) {
        std::ofstream probe(state_->target, std::ios::binary | std::ios::app);
        if (!probe) {
            state_.reset();
            return false;
        }
    }
    state_->temp = state_->target;
    state_->temp += ".vornik-partial";
    state_->out.open(state_->temp, std::ios::binary | std::ios::trunc);
    if (!state_->out) {
        state_.reset();
        return false;
    }
    return true;
}

bool ReplacingFileSink::write(std::string_view piece) {
    if (!state_) return false;
    std::size_t n = piece.size();
    if (failAfter_ != std::string::npos && written_ + n > failAfter_) n = failAfter_ - written_;
    state_->out.write(piece.data(), static_cast<std::streamsize>(n));
    written_ += n;
    return static_cast<bool>(state_->out) && n == piece.size();
}

bool ReplacingFileSink::commit() {
    namespace fs = std::filesystem;
    if (!state_) return false;
    state_->out.flush();
    bool ok = static_cast<bool>(state_->out);
    state_->out.close();
    ok = ok && !state_->out.fail();
    std::error_code ec;
    if (ok && state_->existed) fs::permissions(state_->temp, fs::status(state_->target, ec).permissions(), ec);
    if (ok) {
        fs::rename(state_->temp, state_->target, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(state_->temp, ec);
    }
    state_.reset();
    return ok;
}

void ReplacingFileSink::abort() {
    if (!state_) return;
    state_->out.close();
    std::error_code ec;
    std::filesystem::remove(state_->temp, ec);
    state_.reset();
}

bool replaceFile(const std::string& path, std::string_view bytes, std::size_t failAfter) {
    ReplacingFileSink sink(failAfter);
    if (!sink.open(path)) return false;
    if (!sink.write(bytes)) {
        sink.abort();
        return false;
    }
    return sink.commit();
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
    ReplacingFileSink fileSink;
    FileSink& sink = services.sink ? *services.sink : fileSink;
    if (!sink.open(path)) return -1;
    try {
        if (!writeRecords(store, total, type, sink)) {
            sink.abort();
            return -1;
        }
    } catch (const WriteError& e) {
        sink.abort();
        if (*e.what() != '\0') services.messages.show(e.what(), kTitle, Buttons::OK, e.kind() == WriteError::Kind::Warning ? Icon::Exclamation : Icon::None);
        return -1;
    } catch (const std::bad_alloc&) {
        sink.abort();
        return -1;
    }
    if (!sink.commit()) return -1;
    return static_cast<std::int64_t>(services.ticks.now() - start);
}

}  // namespace vornik
