#include "tools/dump.hpp"

#include <algorithm>

#include "format/text_buffer.hpp"
#include "format/text_out.hpp"
#include "records/named_fields.hpp"
#include "store/parallel.hpp"
#include "store/record_fields.hpp"
#include "store/save_order.hpp"

namespace vornik {
namespace {

// Collects one record's lines, and whether a text of it contains the matched text.
class RecordLines : public FieldVisitor {
public:
    RecordLines(const DumpOptions& o, const Letters& letters, TextBuffer& out)
        : o_(o), letters_(letters), out_(out) {}

    void begin(Tag tag, std::size_t index, std::string_view id) {
        prefix_ = tagText(tag);
        prefix_ += '\t';
        prefix_ += std::to_string(index);
        prefix_ += '\t';
        appendEscaped(o_.page, id, prefix_);
        prefix_ += '\t';
        matched_ = !o_.match;
    }
    bool matched() const { return matched_; }

    void field(const FieldName& name, const FieldValue& value) override {
        // Room for the whole line is made at once and the line put there; a text, whose length
        // as UTF-8 with its escapes is known only once converted, is converted first.
        const bool word = name.of == FieldName::Of::Flags || name.of == FieldName::Of::HeaderWord;
        const bool text = !word && value.kind == FieldValue::Kind::Text;
        if (text) {
            converted_.clear();
            appendEscaped(o_.page, value.text(), converted_);
            if (!matched_) matched_ = contains(value.text());
        }
        char* p = out_.room(prefix_.size() + dumpNameRoom(name) + 1 +
                            (word ? 10 : text ? converted_.size() : dumpValueRoom(value)) + 1);
        p = std::copy(prefix_.begin(), prefix_.end(), p);
        p = putDumpName(name, p);
        *p++ = '\t';
        if (word) p = putWord(static_cast<std::uint32_t>(value.integer), p);
        else if (text) p = std::copy(converted_.begin(), converted_.end(), p);
        else p = putDumpValue(value, p);
        *p++ = '\n';
        out_.endAt(p);
    }

private:
    bool contains(std::string_view text) const {
        const Bytes& needle = *o_.match;
        if (needle.empty()) return true;
        auto same = [&](char a, char b) { return letters_.lower(a) == letters_.lower(b); };
        return std::search(text.begin(), text.end(), needle.begin(), needle.end(), same) != text.end();
    }

    const DumpOptions& o_;
    const Letters& letters_;
    TextBuffer& out_;
    std::string prefix_;
    std::string converted_;
    bool matched_ = true;
};

}  // namespace

WriteContext dumpContext(const RecordStore& store) {
    WriteContext ctx;
    if (store.TES3.empty()) return ctx;
    const TES3Header& h = store.TES3.front().hedr.value;
    ctx.fileType = h.fileType;
    ctx.savegame = h.fileType == 32;
    ctx.total = std::uint64_t{h.recordCount} + 1;
    return ctx;
}

char* putWord(std::uint32_t word, char* p) {
    constexpr char digits[] = "0123456789abcdef";
    *p++ = '0';
    *p++ = 'x';
    for (int i = 7; i >= 0; --i) *p++ = digits[(word >> (4 * i)) & 0xF];
    return p;
}

std::string wordText(std::uint32_t word) {
    char text[10];
    return std::string(text, putWord(word, text));
}

bool dumpRecords(const RecordStore& store, const DumpOptions& options,
                 const std::function<bool(std::string_view)>& out) {
    const Letters& letters = lettersOf(options.page);
    const WriteContext ctx = dumpContext(store);
    // The records are independent of one another: each batch of them is cut into pieces of a few
    // records, dumped on the machine's cores, each piece into a text of its own, and the texts
    // handed on in order by the calling thread while the others dump the next batch. A piece may
    // be one record, since one large record (a LAND) gives many lines; the threads take the pieces
    // as they go, so a few LAND records do not hold up a share. The texts of two batches are kept,
    // the one being dumped and the one being handed on, so their memory is made once. The lines
    // are three to four times the bytes of the records they name: batches of a megabyte of records
    // keep those texts small enough to stay in the processor's caches between being put and being
    // handed on (a quarter less memory than batches of four, and as fast or faster).
    constexpr std::size_t kDumpBatchBytes = std::size_t{1} << 20;
    const SaveOrderBatches batches = batchesInSaveOrder(
        store, Responses::WithDropped,
        [&](ArrayId id, std::size_t index, const auto& records) {
            const Tag tag = recordTagAt(id, records, index);
            return options.types.empty() || std::find(options.types.begin(), options.types.end(), tag) != options.types.end();
        },
        kDumpBatchBytes);
    const std::vector<RecordPlace>& order = batches.order;
    const std::vector<std::size_t>& batchEnds = batches.ends;
    struct alignas(64) Piece {
        TextBuffer text;
    };
    BatchesInOrder<Piece> pieces;
    bool stopped = false;
    auto handOut = [&](std::span<const Piece> done) {
        for (const Piece& piece : done)
            if (!stopped && piece.text.size() != 0 && !out(piece.text.text())) stopped = true;
    };
    for (std::size_t next = 0, batch = 0; batch < order.size() && !stopped; batch = batchEnds[next++]) {
        const std::size_t n = batchEnds[next] - batch;
        const PieceCut cut = cutIntoPieces(n);
        pieces.run(
            cut.count,
            [&](std::size_t piece, Piece& slot) {
                TextBuffer& text = slot.text;
                text.clear();
                RecordLines visitor(options, letters, text);
                for (std::size_t k = batch + piece * cut.per, end = std::min(batch + n, k + cut.per); k < end; ++k) {
                    const RecordPlace& at = order[k];
                    store.visit(at.id, [&](const auto& records) {
                        const Tag tag = recordTagAt(at.id, records, at.index);
                        const Bytes recId = recordIdAt(records, at.index);
                        if (options.id && !letters.equalIgnoringCase(recId, *options.id)) return;
                        const std::size_t start = text.size();
                        visitor.begin(tag, at.index, recId);
                        walkFieldsAt(records, at.index, ctx, visitor);
                        if (!visitor.matched()) text.resize(start);
                    });
                }
            },
            handOut);
    }
    pieces.finish(handOut);
    return !stopped;
}

}  // namespace vornik
