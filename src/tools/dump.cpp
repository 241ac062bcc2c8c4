#include "tools/dump.hpp"

#include <algorithm>
#include <mutex>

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
    RecordLines(const DumpOptions& o, const Letters& letters, std::string& out)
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
        out_ += prefix_;
        appendDumpName(name, out_);
        out_ += '\t';
        if (name.of == FieldName::Of::Flags || name.of == FieldName::Of::HeaderWord)
            out_ += wordText(static_cast<std::uint32_t>(value.integer));
        else
            appendDumpValue(value, o_.page, out_);
        out_ += '\n';
        if (!matched_ && value.kind == FieldValue::Kind::Text) matched_ = contains(value.text());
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
    std::string& out_;
    std::string prefix_;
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

std::string wordText(std::uint32_t word) {
    constexpr char digits[] = "0123456789abcdef";
    std::string s = "0x00000000";
    for (int i = 0; i < 8; ++i) s[9 - i] = digits[(word >> (4 * i)) & 0xF];
    return s;
}

bool dumpRecords(const RecordStore& store, const DumpOptions& options,
                 const std::function<bool(std::string_view)>& out) {
    const Letters& letters = lettersOf(options.page);
    const WriteContext ctx = dumpContext(store);
    // The records are independent of one another: each batch of them is dumped on the machine's
    // cores, each share into a text of its own, and the texts handed on in order; a share may be
    // a few records, since one large record (a LAND) gives many lines.
    constexpr std::size_t kShare = 4;
    const SaveOrderBatches batches =
        batchesInSaveOrder(store, Responses::WithDropped, [&](ArrayId id, std::size_t index, const auto& records) {
            const Tag tag = recordTagAt(id, records, index);
            return options.types.empty() || std::find(options.types.begin(), options.types.end(), tag) != options.types.end();
        });
    const std::vector<RecordPlace>& order = batches.order;
    const std::vector<std::size_t>& batchEnds = batches.ends;

    struct Share {
        std::size_t begin;
        std::string text;
    };
    std::vector<Share> shares;
    std::mutex held;
    for (std::size_t next = 0, batch = 0; batch < order.size(); batch = batchEnds[next++]) {
        shares.clear();
        parallelFor(batchEnds[next] - batch, kShare, [&](std::size_t begin, std::size_t end) {
            Share share{begin, {}};
            std::string lines;
            RecordLines visitor(options, letters, lines);
            for (std::size_t k = batch + begin; k < batch + end; ++k) {
                const RecordPlace& at = order[k];
                store.visit(at.id, [&](const auto& records) {
                    const Tag tag = recordTagAt(at.id, records, at.index);
                    const Bytes recId = recordIdAt(records, at.index);
                    if (options.id && !letters.equalIgnoringCase(recId, *options.id)) return;
                    lines.clear();
                    visitor.begin(tag, at.index, recId);
                    walkFieldsAt(records, at.index, ctx, visitor);
                    if (visitor.matched()) share.text += lines;
                });
            }
            const std::lock_guard<std::mutex> lock(held);
            shares.push_back(std::move(share));
        });
        std::sort(shares.begin(), shares.end(), [](const Share& a, const Share& b) { return a.begin < b.begin; });
        for (const Share& share : shares)
            if (!share.text.empty() && !out(share.text)) return false;
    }
    return true;
}

}  // namespace vornik
