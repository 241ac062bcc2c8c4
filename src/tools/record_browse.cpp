/*
 * Turns stored records into what a browsing view needs: table rows, a sort order, a field list and
 * search hits. Rows, field lists and searches share one path: the record's array is visited,
 * walkFieldsAt feeds each field to a visitor, and the visitor keeps what its task needs. Sorting
 * builds on rows, taking each key from recordRow. Records are named throughout by array and
 * position, so a result refers to the store as it stood when the result was made. Letter case is
 * folded through the code page's letters in both sorting and searching.
 */
#include "tools/record_browse.hpp"

#include <algorithm>
#include <array>
#include <type_traits>

#include "format/text_out.hpp"
#include "records/named_fields.hpp"
#include "store/record_fields.hpp"
#include "tools/dump.hpp"

namespace vornik {
namespace {

constexpr Tag kFNAM = fourcc("FNAM"), kONAM = fourcc("ONAM"), kNAME = fourcc("NAME");

// The column sets have static storage, so the spans recordColumns returns stay valid for the whole
// run of the program.
constexpr RecordColumn kTypedColumns[] = {RecordColumn::Index, RecordColumn::Id, RecordColumn::Name};
constexpr RecordColumn kResponseColumns[] = {RecordColumn::Index, RecordColumn::Topic, RecordColumn::Speaker,
                                             RecordColumn::Id, RecordColumn::Text};
constexpr RecordColumn kUnknownColumns[] = {RecordColumn::Index, RecordColumn::OwnTag, RecordColumn::Id};

// Calls f(records, index) for the array of the record ref names; nothing when there is none
// there. The records are read without decoding their array (store/record_fields.hpp).
template <class F>
void withRecord(const RecordStore& store, RecordRef ref, F&& f) {
    // The lambda is generic because the arrays hold different record types. An index past the end
    // calls nothing, which leaves the caller's result as it was before: recordRow then gives a row
    // with just its index, recordFields an empty list.
    store.visit(ref.array, [&](const auto& records) {
        if (ref.index < records.size()) f(records, std::size_t{ref.index});
    });
}

// The visited array arrives as a const reference, so the type is decayed before value_type can be
// named.
template <class Records>
using RecordOf = typename std::decay_t<Records>::value_type;

// A subrecord that holds one text of its own (not a member of a layout, not one of a list).
bool isSingleText(const FieldName& name, const FieldValue& value, Tag tag) {
    return name.of == FieldName::Of::Subrecord && name.tag == tag && name.index < 0 && name.members.empty() &&
           value.kind == FieldValue::Kind::Text;
}

// The texts a row shows.
class RowFields : public FieldVisitor {
public:
    explicit RowFields(RecordRow& row) : row_(row) {}
    void field(const FieldName& name, const FieldValue& value) override {
        // Each match assigns, so if a record has several single texts under one tag, the last one
        // visited is shown.
        if (isSingleText(name, value, kFNAM)) row_.name = Bytes(value.text());
        else if (isSingleText(name, value, kONAM)) row_.speaker = Bytes(value.text());
        // A response's text up to its first line break, copied: the value lasts as long as the call.
        else if (isSingleText(name, value, kNAME))
            row_.text = Bytes(value.text().substr(0, value.text().find_first_of("\r\n")));
    }

private:
    RecordRow& row_;
};

// A text with letter case folded through a code page's letters, found inside other texts.
class FoldedText {
public:
    // The table is filled before the needle, which is folded through it. After that each byte
    // costs one lookup, however many records are searched.
    FoldedText(std::string_view text, const Letters& letters) {
        for (std::size_t c = 0; c < fold_.size(); ++c) fold_[c] = letters.lower(static_cast<unsigned char>(c));
        needle_.reserve(text.size());
        for (char c : text) needle_ += static_cast<char>(fold(c));
    }
    bool empty() const { return needle_.empty(); }
    bool equals(std::string_view s) const {
        // Folding maps one byte to one byte, so texts of different lengths can't be equal, and the
        // loop below may index both by the same position.
        if (s.size() != needle_.size()) return false;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (fold(s[i]) != static_cast<unsigned char>(needle_[i])) return false;
        return true;
    }
    bool within(std::string_view s) const {
        const std::size_t n = needle_.size();
        // An empty needle is within every text, and a longer needle is within none. Leaving here
        // also keeps s.size() - n below from wrapping round to a huge number.
        if (n == 0 || s.size() < n) return n == 0;
        const auto first = static_cast<unsigned char>(needle_[0]);
        // The last start that still leaves room for the needle is s.size() - n. For "ana" in
        // "Banana" that is 3; start 0 fails on the first byte, and start 1 matches all three bytes
        // and returns true.
        for (std::size_t i = 0, last = s.size() - n; i <= last; ++i) {
            if (fold(s[i]) != first) continue;
            std::size_t k = 1;
            while (k < n && fold(s[i + k]) == static_cast<unsigned char>(needle_[k])) ++k;
            if (k == n) return true;
        }
        return false;
    }

private:
    // The cast to unsigned char matters where char is signed: a letter above 0x7F would otherwise
    // become a negative index.
    unsigned char fold(char c) const { return fold_[static_cast<unsigned char>(c)]; }
    std::array<unsigned char, 256> fold_{};
    std::string needle_;
};

// The first bytes of a sort key, held without an allocation of its own.
class KeyStart {
public:
    static constexpr std::size_t kBytes = 32;
    KeyStart() = default;
    // The length is capped at 32 before it is narrowed to a byte, so no key length can overflow
    // size_. A 40-byte key gives size 32 and cut true; a 32-byte key gives size 32 and cut false.
    explicit KeyStart(std::string_view key) : size_(static_cast<std::uint8_t>(std::min(key.size(), kBytes))), cut_(key.size() > kBytes) {
        std::copy_n(key.begin(), size_, bytes_.begin());
    }
    // The view points into this object, so it is good only while the object stays in place;
    // sortedRecords moves the positions and leaves the starts where they are.
    std::string_view view() const { return {bytes_.data(), size_}; }
    // Whether the key goes on past these bytes.
    bool cut() const { return cut_; }
    bool operator==(const KeyStart& o) const { return view() == o.view() && cut_ == o.cut_; }

private:
    std::array<char, kBytes> bytes_{};
    std::uint8_t size_ = 0;
    bool cut_ = false;
};

// Whether any text field of a record contains the text.
class TextFinder : public FieldVisitor {
public:
    explicit TextFinder(const FoldedText& text) : text_(text) {}
    // Needed before each record's walk, since found_ otherwise stays true from an earlier hit.
    void reset() { found_ = false; }
    bool found() const { return found_; }
    void field(const FieldName&, const FieldValue& value) override {
        // The walk can't be stopped from here, so after a hit the remaining fields are passed over
        // without being searched.
        if (!found_ && value.kind == FieldValue::Kind::Text) found_ = text_.within(value.text());
    }

private:
    const FoldedText& text_;
    bool found_ = false;
};

// The shown fields of one record.
class FieldList : public FieldVisitor {
public:
    FieldList(CodePage page, std::vector<ShownField>& out) : page_(page), out_(out) {}
    void field(const FieldName& name, const FieldValue& value) override {
        ShownField f;
        f.name = dumpName(name);
        // What the field is decides first: flags and header words are shown as words whatever kind
        // their value has. Only data and subrecords are told apart by the value's kind.
        switch (name.of) {
            case FieldName::Of::Flags:
            case FieldName::Of::HeaderWord:
                f.kind = ShownField::Kind::Word;
                f.value = wordText(static_cast<std::uint32_t>(value.integer));
                break;
            case FieldName::Of::Tail:
                f.kind = ShownField::Kind::Tail;
                f.value = dumpValue(value, page_);
                break;
            case FieldName::Of::Data:
            case FieldName::Of::Subrecord:
                f.value = dumpValue(value, page_);
                switch (value.kind) {
                    case FieldValue::Kind::Text:
                        f.kind = ShownField::Kind::Text;
                        f.readable = readableText(value.text());
                        break;
                    case FieldValue::Kind::Integer:
                    case FieldValue::Kind::Float: f.kind = ShownField::Kind::Number; break;
                    case FieldValue::Kind::Raw: f.kind = ShownField::Kind::Hex; break;
                }
                break;
        }
        // Only texts have a separate readable form; for the other kinds it equals the value, so a
        // reader of the list can use readable for every field.
        if (f.kind != ShownField::Kind::Text) f.readable = f.value;
        out_.push_back(std::move(f));
    }

private:
    // The text in UTF-8 with each line break (CR LF, a lone CR or LF) as one "\n", a tab as itself
    // and every other byte below 0x20 as "\xHH".
    std::string readableText(std::string_view bytes) const {
        std::string out;
        std::size_t start = 0;
        // Plain stretches are converted in one piece, from start up to the next byte that needs
        // handling, rather than byte by byte.
        auto flush = [&](std::size_t end) { appendUtf8(page_, bytes.substr(start, end - start), out); };
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c >= 0x20 || c == '\t') continue;
            flush(i);
            if (c == '\r' || c == '\n') {
                out += '\n';
                // Steps over the LF of a CR LF pair so that it gives one line break. For "a\r\nb",
                // i moves from 1 to 2, start becomes 3, and the result is "a\nb".
                if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            } else {
                out += escaped(page_, bytes.substr(i, 1));
            }
            start = i + 1;
        }
        // Writes what follows the last handled byte, or the whole text when there was none.
        flush(bytes.size());
        return out;
    }

    CodePage page_;
    std::vector<ShownField>& out_;
};

}  // namespace

std::uint32_t heldCount(const RecordStore& store, ArrayId array) {
    // Stays 0 if the visit hands over no array.
    std::size_t n = 0;
    store.visit(array, [&](const auto& records) { n = records.size(); });
    return static_cast<std::uint32_t>(n);
}

std::span<const RecordColumn> recordColumns(ArrayId array) {
    if (array == ArrayId::INFO) return kResponseColumns;
    if (array == ArrayId::Unknown) return kUnknownColumns;
    return kTypedColumns;
}

std::string_view columnCaption(RecordColumn column) {
    switch (column) {
        case RecordColumn::Index: return "Index";
        case RecordColumn::OwnTag: return "Tag";
        case RecordColumn::Id: return "ID";
        case RecordColumn::Name: return "Name";
        case RecordColumn::Topic: return "Topic";
        case RecordColumn::Speaker: return "Speaker";
        case RecordColumn::Text: return "Text";
    }
    return {};
}

const Bytes& RecordRow::cell(RecordColumn column) const {
    switch (column) {
        case RecordColumn::OwnTag: return tag;
        case RecordColumn::Id: return id;
        case RecordColumn::Name: return name;
        case RecordColumn::Topic: return topic;
        case RecordColumn::Speaker: return speaker;
        case RecordColumn::Text: return text;
        // The index is held as a number and not as text, so asking for its cell gives the empty
        // one.
        case RecordColumn::Index: break;
    }
    // Static because the function returns a reference, which must outlive the call.
    static const Bytes none;
    return none;
}

RecordRow recordRow(const RecordStore& store, RecordRef ref, const WriteContext& ctx) {
    RecordRow row;
    row.index = ref.index;
    withRecord(store, ref, [&](const auto& records, std::size_t i) {
        // Tag, ID and topic are set before the walk, so a WriteError leaves them in the row, along
        // with any texts the visitor had already taken.
        row.tag = tagText(recordTagAt(ref.array, records, i));
        row.id = recordIdAt(records, i);
        // The lambda is compiled for each array type, and the constexpr test keeps the topicOf
        // call out of those that don't hold INFORecord.
        if constexpr (std::is_same_v<RecordOf<decltype(records)>, INFORecord>) row.topic = records.topicOf(i).str();
        RowFields fields(row);
        try {
            walkFieldsAt(records, i, ctx, fields);
        } catch (const WriteError&) {
            // Nothing to show beyond the ID.
        }
    });
    return row;
}

std::vector<std::uint32_t> sortedRecords(const RecordStore& store, ArrayId array, RecordColumn column,
                                         bool descending, CodePage page) {
    const std::uint32_t count = heldCount(store, array);
    std::vector<std::uint32_t> order(count);
    for (std::uint32_t i = 0; i < count; ++i) order[i] = i;
    // Positions already are the index order, so no row has to be built.
    if (column == RecordColumn::Index) {
        if (descending) std::reverse(order.begin(), order.end());
        return order;
    }
    const Letters& letters = lettersOf(page);
    const WriteContext ctx = dumpContext(store);
    // Builds the whole row for one key, walking the record's fields each time. The temporary row
    // lives until lowerCase has returned, so the reference from cell is valid there.
    auto fullKey = [&](std::uint32_t i) { return letters.lowerCase(recordRow(store, {array, i}, ctx).cell(column)); };
    // Descending swaps the operands instead of reversing the result, so equal keys keep store
    // order both ways. With keys "a", "b", "a" at positions 0, 1, 2, descending gives 1, 0, 2.
    auto before = [&](const auto& a, const auto& b) { return descending ? b < a : a < b; };
    // Sorted first by the start of each key, so that the keys of a large array need not all be
    // held at once; the records whose keys start alike are then sorted by their whole keys.
    std::vector<KeyStart> starts(count);
    for (std::uint32_t i = 0; i < count; ++i) starts[i] = KeyStart(fullKey(i));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return before(starts[a].view(), starts[b].view()); });
    for (auto run = order.begin(); run != order.end();) {
        auto end = std::find_if(run, order.end(), [&](std::uint32_t i) { return starts[i] != starts[*run]; });
        // Keys that fit in their start have been compared in full already, and a single record
        // needs no ordering, so neither has its keys built again.
        if (starts[*run].cut() && end - run > 1) {
            std::vector<std::pair<Bytes, std::uint32_t>> whole;
            for (auto it = run; it != end; ++it) whole.emplace_back(fullKey(*it), *it);
            std::stable_sort(whole.begin(), whole.end(),
                             [&](const auto& a, const auto& b) { return before(a.first, b.first); });
            // Overwrites the run in place; the positions were copied into whole first, so none is
            // lost.
            for (auto& [key, i] : whole) *run++ = i;
        }
        run = end;
    }
    return order;
}

std::vector<ShownField> recordFields(const RecordStore& store, RecordRef ref, const WriteContext& ctx,
                                     CodePage page) {
    std::vector<ShownField> fields;
    FieldList list(page, fields);
    // Unlike recordRow, this catches no WriteError itself, so a caller has to be ready for one
    // from the walk.
    withRecord(store, ref, [&](const auto& records, std::size_t i) { walkFieldsAt(records, i, ctx, list); });
    return fields;
}

std::vector<RecordRef> findRecords(const RecordStore& store, std::span<const ArrayId> arrays, std::string_view text,
                                   CodePage page) {
    const FoldedText folded(text, lettersOf(page));
    // Without this an empty text would match every record, as it is within any ID.
    if (folded.empty()) return {};
    const WriteContext ctx = dumpContext(store);
    std::vector<RecordRef> exact, within;
    TextFinder finder(folded);
    for (ArrayId array : arrays) {
        store.visit(array, [&](const auto& records) {
            for (std::size_t i = 0; i < records.size(); ++i) {
                const RecordRef ref{array, static_cast<std::uint32_t>(i)};
                const Bytes id = recordIdAt(records, i);
                if (folded.equals(id)) {
                    exact.push_back(ref);
                    // An exact match skips the other tests, so a record is listed once at most.
                    continue;
                }
                bool found = folded.within(id);
                if (!found) {
                    finder.reset();
                    // Caught per record, so one failure doesn't end the search. A hit made before
                    // the error still counts, as found is read afterwards.
                    try {
                        walkFieldsAt(records, i, ctx, finder);
                    } catch (const WriteError&) {
                        // A record that cannot be written has no fields to show; its ID was looked at.
                    }
                    found = finder.found();
                }
                if (found) within.push_back(ref);
            }
        });
    }
    // Records whose whole ID equals the text come first; both groups keep the order of arrays
    // given and, inside an array, store order.
    exact.insert(exact.end(), within.begin(), within.end());
    return exact;
}

}  // namespace vornik
