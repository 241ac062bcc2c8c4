#include "store/file_writer.hpp"

#include <algorithm>
#include <cctype>
#include <type_traits>

#include "store/file_reader.hpp"
#include "store/save_order.hpp"

namespace vornik {
namespace {

std::string upperExtension3(std::string_view path) {
    std::string e(path.size() >= 3 ? path.substr(path.size() - 3) : path);
    for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e;
}

template <class T>
void writeTyped(RecordWriter& w, Tag tag, const T& rec, const WriteContext& ctx) {
    w.begin(tag, rec.headerWord, rec.flags);
    writeRecord(w, rec, ctx);
    w.raw(rec.tail);
    w.end();
}

class ImageBuilder {
public:
    ImageBuilder(const RecordStore& store, const WriteContext& ctx, FileSink& sink)
        : store_(store), ctx_(ctx), sink_(sink), w_(out_) {}

    bool build() {
        out_.reserve(kPiece + kPiece / 4);
        checkWrittenForms(store_);
        forEachIndexInSaveOrder(store_, [&](ArrayId id, std::size_t i, const auto& records) {
            if (failed_) return;
            using T = typename std::decay_t<decltype(records)>::value_type;
            if constexpr (std::is_same_v<T, RawRecord>) {
                writeUndecoded(records[i]);
            } else if (records.writtenAsRead(i)) {
                // In its written form: the bytes as read.
                writeSlice(records.headerAsRead(i, arrayTag(id)), records.bytesAsRead(i));
            } else if (records.pending()) {
                T rec;
                records.decodeInto(i, rec);
                writeTyped(w_, arrayTag(id), rec, ctx_);
                recordDone();
            } else {
                writeTyped(w_, arrayTag(id), records[i], ctx_);
                recordDone();
            }
        });
        flush();
        return !failed_;
    }

private:
    // Records are gathered into pieces of about this size before they go to the sink.
    static constexpr std::size_t kPiece = 1 << 20;
    // The data of an undecoded record at least this long goes to the sink straight from the
    // file's image instead of being copied into the piece.
    static constexpr std::size_t kSlice = 4 << 10;

    // What goes to the sink next, in file order: runs of the piece being built (by offset, as the
    // piece may move while it grows) and slices of the image.
    struct Segment {
        const char* image;  // nullptr: a run of out_
        std::size_t begin, size;
    };

    void recordDone() {
        if (out_.size() + sliced_ >= kPiece) flush();
    }
    void endRun() {
        if (out_.size() > runStart_) segments_.push_back({nullptr, runStart_, out_.size() - runStart_});
        runStart_ = out_.size();
    }
    void flush() {
        endRun();
        if (!failed_ && !segments_.empty()) {
            views_.clear();
            for (const Segment& g : segments_)
                views_.emplace_back(g.image ? g.image + g.begin : out_.data() + g.begin, g.size);
            if (!sink_.writePieces(views_)) failed_ = true;
        }
        segments_.clear();
        out_.clear();
        runStart_ = 0;
        sliced_ = 0;
    }

    void writeUndecoded(const RawRecord& r) {
        const std::string_view data = r.data;
        writeSlice(RecordHeader{r.tag, static_cast<std::uint32_t>(data.size()), r.headerWord, r.flags}, data);
    }

    // A record as it stands in the file's image: its header, then its data, copied into the piece
    // or, when long, handed to the sink straight from the image.
    void writeSlice(const RecordHeader& h, std::string_view data) {
        out_.append(reinterpret_cast<const char*>(&h), sizeof h);
        if (data.size() < kSlice) {
            out_.append(data);
        } else {
            endRun();
            segments_.push_back({data.data(), 0, data.size()});
            sliced_ += data.size();
        }
        recordDone();
    }

    const RecordStore& store_;
    const WriteContext& ctx_;
    FileSink& sink_;
    Bytes out_;
    RecordWriter w_;
    std::vector<Segment> segments_;
    std::vector<std::string_view> views_;
    std::size_t runStart_ = 0;  // where the current run of out_ begins
    std::size_t sliced_ = 0;    // bytes of image slices waiting in segments_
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

bool writeRecords(const RecordStore& store, std::uint32_t total, std::uint32_t fileType, FileSink& sink) {
    WriteContext ctx{fileType == 32, fileType, total};
    return ImageBuilder(store, ctx, sink).build();
}

Bytes buildImage(const RecordStore& store, std::uint32_t total, std::uint32_t fileType) {
    MemorySink sink;
    writeRecords(store, total, fileType, sink);
    return std::move(sink.bytes);
}

}  // namespace vornik
