#include "store/file_writer.hpp"

#include <algorithm>
#include <cctype>
#include <span>
#include <type_traits>

#include "store/file_reader.hpp"
#include "store/parallel.hpp"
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

// A run of records in save order as the sink takes them: runs of the text its typed records and
// short records are written into, and the data of long records kept as read, straight from the
// file's image. Each on cache lines of its own: the threads grow neighbouring texts at once.
class alignas(64) Piece {
public:
    void build(const RecordStore& store, const WriteContext& ctx, std::span<const RecordPlace> places) {
        out_.clear();
        segments_.clear();
        runStart_ = 0;
        RecordWriter w(out_);
        for (const RecordPlace& at : places) {
            store.visit(at.id, [&](const auto& records) {
                using T = typename std::decay_t<decltype(records)>::value_type;
                const std::size_t i = at.index;
                if constexpr (std::is_same_v<T, RawRecord>) {
                    const RawRecord& r = records[i];
                    writeSlice(RecordHeader{r.tag, static_cast<std::uint32_t>(r.data.size()), r.headerWord, r.flags},
                               r.data);
                } else if (records.writtenAsRead(i)) {
                    // In its written form: the bytes as read.
                    writeSlice(records.headerAsRead(i, arrayTag(at.id)), records.bytesAsRead(i));
                } else if (records.pending()) {
                    T rec;
                    records.decodeInto(i, rec);
                    writeTyped(w, arrayTag(at.id), rec, ctx);
                } else {
                    writeTyped(w, arrayTag(at.id), records[i], ctx);
                }
            });
        }
        endRun();
    }
    void viewsInto(std::vector<std::string_view>& views) const {
        for (const Segment& g : segments_) views.emplace_back(g.image ? g.image + g.begin : out_.data() + g.begin, g.size);
    }

private:
    // The data of a record kept as read at least this long goes to the sink straight from the
    // file's image instead of being copied into the text.
    static constexpr std::size_t kSlice = 4 << 10;

    // Runs of out_ (by offset, as the text may move while it grows) and slices of the image.
    struct Segment {
        const char* image;  // nullptr: a run of out_
        std::size_t begin, size;
    };

    void endRun() {
        if (out_.size() > runStart_) segments_.push_back({nullptr, runStart_, out_.size() - runStart_});
        runStart_ = out_.size();
    }
    // A record as it stands in the file's image: its header, then its data, copied into the text
    // or, when long, handed on straight from the image.
    void writeSlice(const RecordHeader& h, std::string_view data) {
        out_.append(reinterpret_cast<const char*>(&h), sizeof h);
        if (data.size() < kSlice) {
            out_.append(data);
            return;
        }
        endRun();
        segments_.push_back({data.data(), 0, data.size()});
    }

    Bytes out_;
    std::vector<Segment> segments_;
    std::size_t runStart_ = 0;  // where the current run of out_ begins
};

class ImageBuilder {
public:
    ImageBuilder(const RecordStore& store, const WriteContext& ctx, FileSink& sink)
        : store_(store), ctx_(ctx), sink_(sink) {}

    // The records are independent of one another: each batch of them in save order is cut into
    // pieces of a few records, written on the machine's cores, each piece into a text of its own,
    // and the texts handed to the sink in order by the calling thread while the others write the
    // next batch. Most records of a file as read are slices of its image, put in a moment; those
    // decoded or changed are encoded, and so are the records the writer would not give back as
    // they were read (a cell whose references it writes otherwise).
    bool build() {
        constexpr std::size_t kWriteBatchBytes = std::size_t{1} << 20;
        checkWrittenForms(store_);
        BatchesInOrder<Piece> pieces;
        std::vector<std::string_view> views;
        auto handOut = [&](std::span<const Piece> done) {
            if (failed_) return;
            views.clear();
            for (const Piece& piece : done) piece.viewsInto(views);
            if (!views.empty() && !sink_.writePieces(views)) failed_ = true;
        };
        forEachBatchInSaveOrder(
            store_, Responses::Written, [](ArrayId, std::size_t, const auto&) { return true; }, kWriteBatchBytes,
            [&](std::span<const RecordPlace> batch) {
                if (failed_) return;
                const PieceCut cut = cutIntoPieces(batch.size());
                pieces.run(
                    cut.count,
                    [&](std::size_t p, Piece& piece) {
                        const std::size_t begin = p * cut.per;
                        piece.build(store_, ctx_, batch.subspan(begin, std::min(cut.per, batch.size() - begin)));
                    },
                    handOut);
            });
        pieces.finish(handOut);
        return !failed_;
    }

private:
    const RecordStore& store_;
    const WriteContext& ctx_;
    FileSink& sink_;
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
