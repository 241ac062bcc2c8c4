#include "tools/diff.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "format/text_out.hpp"
#include "records/named_fields.hpp"
#include "records/subrecord_tags.hpp"
#include "store/record_fields.hpp"
#include "store/save_order.hpp"
#include "tools/dump.hpp"

namespace vornik {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Pairs the items of two sequences by key, the k-th item of a key in before with the k-th of the
// same key in after, and calls f(b, a) for every item, kNone standing for the missing side: in
// after's order, each item of before that has no partner given just before the first pair that
// follows it in before. Sequences whose keys stand in the same order pair at once.
template <class F, class Hash = std::hash<std::string_view>, class Equal = std::equal_to<std::string_view>>
void pairInOrder(const std::vector<std::string_view>& before, const std::vector<std::string_view>& after, F&& f,
                 Hash hash = {}, Equal equal = {}) {
    std::size_t start = 0;
    for (; start < before.size() && start < after.size() && equal(before[start], after[start]); ++start) f(start, start);
    if (start == before.size() && start == after.size()) return;
    struct Waiting {
        std::vector<std::size_t> at;
        std::size_t next = 0;
    };
    std::unordered_map<std::string_view, Waiting, Hash, Equal> byKey(before.size() - start, hash, equal);
    for (std::size_t b = start; b < before.size(); ++b) byKey[before[b]].at.push_back(b);
    std::vector<std::size_t> partner(after.size() - start, kNone);
    std::vector<bool> paired(before.size() - start, false);
    for (std::size_t a = start; a < after.size(); ++a) {
        auto it = byKey.find(after[a]);
        if (it == byKey.end() || it->second.next == it->second.at.size()) continue;
        const std::size_t b = it->second.at[it->second.next++];
        partner[a - start] = b;
        paired[b - start] = true;
    }
    std::size_t next = start;  // the first item of before not yet passed
    auto unpairedUpTo = [&](std::size_t end) {
        for (; next < end; ++next)
            if (!paired[next - start]) f(next, kNone);
    };
    for (std::size_t a = start; a < after.size(); ++a) {
        const std::size_t b = partner[a - start];
        if (b != kNone && b >= next) {
            unpairedUpTo(b);
            next = b + 1;
        }
        f(b, a);
    }
    unpairedUpTo(before.size());
}

// Keys compared as the game compares IDs: letters without regard to case, in the code page.
struct SameLetters {
    const Letters* letters;
    bool operator()(std::string_view a, std::string_view b) const { return letters->equalIgnoringCase(a, b); }
};
struct LetterHash {
    const Letters* letters;
    std::size_t operator()(std::string_view key) const {
        std::size_t h = 14695981039346656037u;
        for (char c : key) h = (h ^ static_cast<unsigned char>(letters->lower(c))) * 1099511628211u;
        return h;
    }
};

// A record of one side as it is paired: its array and tag, its place in the array, and where its
// key stands in its side's keys.
struct Entry {
    ArrayId id = ArrayId::Unknown;
    Tag tag = 0;
    const void* array = nullptr;  // the store's array of the record's tag
    std::size_t index = 0;
    std::uint32_t key = 0, keySize = 0;
};

// The keys of one side's records, one after another, each as its tag, a letter for its kind (so
// that no two kinds of key meet: an interior named "1,2" and the exterior cell 1,2) and its text:
// names in the file's code page with "/" and "\" escaped as "\/" and "\\", parts separated by
// "/". Letter case is kept; keys are compared without regard to it.
class Keys {
public:
    static constexpr std::size_t kPrefix = 5;

    void begin(Entry& e, char kind) {
        e.key = static_cast<std::uint32_t>(text_.size());
        text_ += tagText(e.tag);
        text_ += kind;
    }
    void name(std::string_view raw) {
        for (char c : raw) {
            if (c == '/' || c == '\\') text_ += '\\';
            text_ += c;
        }
    }
    void literal(std::string_view text) { text_ += text; }
    void end(Entry& e) { e.keySize = static_cast<std::uint32_t>(text_.size()) - e.key; }
    std::string_view of(const Entry& e) const { return std::string_view(text_).substr(e.key, e.keySize); }

private:
    std::string text_;
};

// A key as it is shown: its text (without tag and kind) as escaped UTF-8, the escapes of "/" and
// "\" kept.
void appendKey(CodePage page, std::string_view key, std::string& out) {
    const std::string_view text = key.substr(Keys::kPrefix);
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '/' && c != '\\') continue;
        appendEscaped(page, text.substr(run, i - run), out);
        out += c;
        if (c == '\\' && i + 1 < text.size()) out += text[++i];
        run = i + 1;
    }
    appendEscaped(page, text.substr(run), out);
}

std::string gridText(std::int64_t x, std::int64_t y) { return std::to_string(x) + ',' + std::to_string(y); }

// The fields a cell's or a path grid's key is made of: its name, its grid and its flags.
class GridFields : public FieldVisitor {
public:
    std::string name;
    std::int64_t flags = 0, x = 0, y = 0;
    bool named = false, placed = false;

    bool done() const { return named && placed; }
    void field(const FieldName& n, const FieldValue& v) override {
        if (n.of != FieldName::Of::Subrecord || n.index >= 0) return;
        if (n.tag == subrecords::NAME && n.members.empty() && v.kind == FieldValue::Kind::Text) {
            name.assign(v.text());
            named = true;
        } else if (n.tag == subrecords::DATA && n.members.size() == 1 && v.kind == FieldValue::Kind::Integer) {
            const std::string_view m = n.members.front().name;
            if (m == "flags") flags = v.integer;
            else if (m == "gridX") x = v.integer;
            else if (m == "gridY") y = v.integer;
            placed = true;
        }
    }
};

// The leading fields of a record, named as the walk over its fields names them: its subrecords
// from the first, each of an entry that stands once, until the key is complete or a subrecord of
// another kind comes. A cell's name and grid stand before its references, which are not named.
void keyFields(FieldSpecs specs, std::string_view written, GridFields& v) {
    SubrecordWalk walk(written);
    Tag tag = 0;
    std::string_view value;
    while (!v.done() && walk.next(tag, value)) {
        const auto fieldSpec = std::find_if(specs.begin(), specs.end(), [&](const FieldSpec& s) {
            return s.count == FieldSpec::Count::Single && s.first.tag == tag;
        });
        if (fieldSpec == specs.end()) return;
        visitShaped({FieldName::Of::Subrecord, fieldSpec->name, tag}, fieldSpec->first.shape, value, v);
    }
}

// A landscape's grid: the two numbers of its INTV.
class LandGrid : public FieldVisitor {
public:
    std::optional<std::pair<std::int32_t, std::int32_t>> grid;
    void field(const FieldName& n, const FieldValue& v) override {
        if (n.of != FieldName::Of::Subrecord || n.tag != subrecords::INTV || v.bytes.size() != 8 || grid) return;
        std::int32_t x = 0, y = 0;
        std::memcpy(&x, v.bytes.data(), 4);
        std::memcpy(&y, v.bytes.data() + 4, 4);
        grid.emplace(x, y);
    }
};

constexpr std::uint32_t kInteriorCell = 0x01;  // DATA.flags of an interior cell

// A record that Save could not write, and the side it belongs to.
struct SideError {
    WriteError error;
    bool inNew;
};

// A typed record as Save writes it: its flags and header word, the subrecords its writer puts
// (named through specs), then its undecoded tail.
struct Saved {
    std::uint32_t flags = 0, headerWord = 0;
    FieldSpecs specs;
    std::string_view subrecords, tail;

    bool operator==(const Saved& o) const {
        return flags == o.flags && headerWord == o.headerWord && subrecords == o.subrecords && tail == o.tail;
    }
    void walk(FieldVisitor& v) const { walkFieldsOf(flags, headerWord, specs, subrecords, tail, v); }
};

// Record i of an array as Save writes it, for one side, without decoding what need not be: a
// record kept as read in its written form as it was read (Save writes those bytes back), any other
// as its writer puts it (into written), decoded into decoded first when it is kept as read. The
// result views the file's image, written and decoded.
template <class T>
Saved savedForm(const RecordArray<T>& records, std::size_t i, const WriteContext& ctx, bool inNew, T& decoded,
                Bytes& written) {
    const T* rec = &decoded;
    if (!records.pending()) {
        rec = &records[i];
    } else if (const RecordAsRead& a = *records.asRead(i); a.written) {
        const std::string_view data = a.bytes();
        return {a.flags, a.headerWord, fieldSpecsOf<T>(), data.substr(0, a.decodedSize), data.substr(a.decodedSize)};
    } else {
        records.decodeInto(i, decoded);
    }
    try {
        writeSubrecords(*rec, ctx, written);
    } catch (const WriteError& e) {
        throw SideError{e, inNew};
    }
    return {rec->flags, rec->headerWord, fieldSpecs(*rec), written, rec->tail.str()};
}

// One side of the comparison: its records in save order with their keys, and the context Save
// writes it with.
class Side {
public:
    Side(const DiffSide& side, const DiffOptions& o, bool isNew)
        : store(side.store), inNew(isNew), options_(o), letters_(lettersOf(o.page)) {
        ctx.fileType = side.fileType;
        ctx.savegame = side.fileType == 32;
        collect();
        // What Save counts into the header: the records read less the responses it leaves out.
        const std::uint64_t dropped = store.INFO.size() - responsesWritten_;
        ctx.total = side.recordsRead > dropped ? side.recordsRead - dropped : 0;
    }

    const RecordStore& store;
    const bool inNew;
    WriteContext ctx;
    std::vector<Entry> entries;
    Keys keys;

private:
    bool wanted(Tag tag) const {
        return options_.types.empty() || std::find(options_.types.begin(), options_.types.end(), tag) != options_.types.end();
    }

    void collect() {
        const Tag cellTag = arrayTag(ArrayId::CELL);
        const bool cellKeys = wanted(cellTag) || wanted(arrayTag(ArrayId::PGRD));
        // The written forms checked on the machine's cores first, as Save checks them; arrays of
        // no tag compared are neither checked nor decoded.
        std::size_t count = 0;
        ArraySet compared;
        for (ArrayId id : writerOrder()) {
            store.visit(id, [&](const auto& records) { count += records.size(); });
            compared[static_cast<std::size_t>(id)] = wanted(arrayTag(id)) || (cellKeys && arrayTag(id) == cellTag);
        }
        checkWrittenForms(store, compared);
        entries.reserve(count);
        forEachIndexInSaveOrder(store, [&](ArrayId id, std::size_t index, const auto& records) {
            using T = typename std::decay_t<decltype(records)>::value_type;
            Entry e;
            e.id = id;
            e.tag = recordTagAt(id, records, index);
            e.array = &records;
            e.index = index;
            if constexpr (std::is_same_v<T, INFORecord>) ++responsesWritten_;
            if constexpr (std::is_same_v<T, CELLRecord>) {
                if (cellKeys) cellKey(records, e, wanted(e.tag));
                return;
            }
            if (!wanted(e.tag)) return;
            if constexpr (std::is_same_v<T, RawRecord>) {
                rawKey(records[index], e);
            } else if constexpr (std::is_same_v<T, INFORecord>) {
                // Each response follows its topic in save order, and holds that topic's ID.
                keys.begin(e, 'n');
                keys.name(records.topicOf(index).str());
                keys.literal("/");
                keys.name(recordIdAt(records, index));
            } else if constexpr (std::is_same_v<T, PGRDRecord>) {
                gridKey(records, e);
            } else if constexpr (std::is_same_v<T, TES3Record>) {
                keys.begin(e, 'n');
            } else {
                const Bytes name = recordIdAt(records, index);
                if (name.empty()) {
                    keyless(e);
                } else {
                    keys.begin(e, 'n');
                    keys.name(name);
                }
            }
            add(e);
        });
    }

    void add(Entry& e) {
        keys.end(e);
        entries.push_back(e);
    }

    // The key of a place: an interior by its name, an exterior by its grid.
    void placeKey(Entry& e, bool interior, const GridFields& f) {
        if (interior) {
            keys.begin(e, 'i');
            keys.name(f.name);
        } else {
            keys.begin(e, 'x');
            keys.literal(gridText(f.x, f.y));
        }
    }

    // A cell by its name when interior, by its grid when exterior; the interior names and whether
    // the exterior cell 0,0 stands in the file are kept for the path grids.
    void cellKey(const RecordArray<CELLRecord>& records, Entry& e, bool compared) {
        GridFields f;
        CELLRecord decoded;
        const Saved saved = savedForm(records, e.index, ctx, inNew, decoded, written_);
        keyFields(saved.specs, saved.subrecords, f);
        const bool interior = (static_cast<std::uint64_t>(f.flags) & kInteriorCell) != 0;
        if (interior) interiors_.insert(letters_.lowerCase(f.name));
        else if (f.x == 0 && f.y == 0) exterior00_ = true;
        if (!compared) return;
        placeKey(e, interior, f);
        add(e);
    }

    // A path grid by its cell: the grid of an exterior cell, or the name of an interior one,
    // whose grid is 0,0. A grid of 0,0 is taken for the interior of its name when the file holds
    // that interior, or holds no exterior cell 0,0 (a plugin's path grid of one interior among
    // hundreds, rather than of the one exterior cell there).
    void gridKey(const RecordArray<PGRDRecord>& records, Entry& e) {
        GridFields f;
        PGRDRecord decoded;
        const Saved saved = savedForm(records, e.index, ctx, inNew, decoded, written_);
        keyFields(saved.specs, saved.subrecords, f);
        const bool interior = f.x == 0 && f.y == 0 && !f.name.empty() &&
                              (interiors_.count(letters_.lowerCase(f.name)) != 0 || !exterior00_);
        placeKey(e, interior, f);
    }

    void rawKey(const RawRecord& rec, Entry& e) {
        if (rec.tag == arrayTag(ArrayId::LAND)) {
            LandGrid g;
            walkRawFields(rec, g);
            if (g.grid) {
                keys.begin(e, 'x');
                keys.literal(gridText(g.grid->first, g.grid->second));
                return;
            }
        }
        keyless(e);
    }

    // By its place among the records of its tag that have no key.
    void keyless(Entry& e) {
        keys.begin(e, 'p');
        keys.literal(std::to_string(keyless_[e.tag]++));
    }

    const DiffOptions& options_;
    const Letters& letters_;
    std::size_t responsesWritten_ = 0;
    std::unordered_map<Tag, std::size_t> keyless_;
    std::unordered_set<std::string> interiors_;  // the interior cells' names, in lower case
    bool exterior00_ = false;
    Bytes written_;
};

// One named value of a record, for the comparison: its name as the dump shows it and what it is
// paired by (the name; for a reference's field, the name without the reference's place), both held
// in the names of the record's fields, and its value, which views the written subrecords or the
// record's bytes.
struct Field {
    std::uint32_t name = 0, nameSize = 0, match = 0, matchSize = 0;
    FieldValue value;
    FieldName::Of of = FieldName::Of::Subrecord;
};

// One reference of a cell: its fields and its number (FRMR; MVRF for a moved reference whose
// FRMR is missing).
struct Reference {
    std::vector<Field> fields;
    std::optional<std::uint32_t> number, movedNumber;
};

// Collects a record's fields, a cell's references apart, each by its place among them.
class Fields : public FieldVisitor {
public:
    std::vector<Field> own;
    std::vector<Reference> references;

    void clear() {
        names_.clear();
        own.clear();
        references.clear();
    }
    std::string_view name(const Field& f) const { return std::string_view(names_).substr(f.name, f.nameSize); }
    std::string_view match(const Field& f) const { return std::string_view(names_).substr(f.match, f.matchSize); }

    void field(const FieldName& n, const FieldValue& v) override {
        Field f;
        f.value = v;
        f.of = n.of;
        f.name = static_cast<std::uint32_t>(names_.size());
        appendDumpName(n, names_);
        f.nameSize = static_cast<std::uint32_t>(names_.size()) - f.name;
        f.match = f.name;
        f.matchSize = f.nameSize;
        if (n.of != FieldName::Of::Subrecord || n.field != kReferencesField || n.index < 0) {
            own.push_back(f);
            return;
        }
        const auto at = static_cast<std::size_t>(n.index);
        if (references.size() <= at) references.resize(at + 1);
        Reference& r = references[at];
        FieldName inReference = n;
        inReference.index = -1;
        f.match = static_cast<std::uint32_t>(names_.size());
        appendDumpName(inReference, names_);
        f.matchSize = static_cast<std::uint32_t>(names_.size()) - f.match;
        r.fields.push_back(f);
        if (v.kind == FieldValue::Kind::Integer && n.members.empty()) {
            if (n.tag == subrecords::FRMR && !r.number) r.number = static_cast<std::uint32_t>(v.integer);
            if (n.tag == subrecords::MVRF && !r.movedNumber) r.movedNumber = static_cast<std::uint32_t>(v.integer);
        }
    }

private:
    std::string names_;
};

// "M:N": a reference's master index (the number's high byte) and its reference number.
std::string referenceKey(const Reference& r) {
    const std::optional<std::uint32_t> n = r.number ? r.number : r.movedNumber;
    if (!n) return "?";
    return std::to_string(*n >> 24) + ':' + std::to_string(*n & 0xFFFFFFu);
}

class Comparison {
public:
    Comparison(const Side& before, const Side& after, const DiffOptions& o,
               const std::function<bool(std::string_view)>& out)
        : before_(before), after_(after), o_(o), letters_(lettersOf(o.page)), out_(out) {}

    DiffResult run() {
        std::vector<std::string_view> b, a;
        b.reserve(before_.entries.size());
        a.reserve(after_.entries.size());
        for (const Entry& e : before_.entries) b.push_back(before_.keys.of(e));
        for (const Entry& e : after_.entries) a.push_back(after_.keys.of(e));
        pairInOrder(
            b, a,
            [&](std::size_t i, std::size_t j) {
                if (!result_.written) return;
                if (j == kNone) whole("removed", before_, before_.entries[i]);
                else if (i == kNone) whole("added", after_, after_.entries[j]);
                else compare(before_.entries[i], after_.entries[j]);
            },
            LetterHash{&letters_}, SameLetters{&letters_});
        if (result_.written && !pending_.empty()) result_.written = out_(pending_);
        return result_;
    }

private:
    // An added or removed record: one line. It is written all the same, as Save would.
    void whole(std::string_view status, const Side& side, const Entry& e) {
        side.store.visit(e.id, [&](const auto& records) {
            using T = typename std::decay_t<decltype(records)>::value_type;
            if constexpr (!std::is_same_v<T, RawRecord>) {
                T decoded;
                savedForm(records, e.index, side.ctx, side.inNew, decoded, bufferBefore_);
            }
        });
        shownKey(side, e);
        line(status, e.tag, key_, {}, nullptr, nullptr);
    }

    void compare(const Entry& b, const Entry& a) {
        before_.store.visit(b.id, [&](const auto& records) {
            using Array = std::decay_t<decltype(records)>;
            compareRecords(records, b.index, *static_cast<const Array*>(a.array), a.index, a);
        });
    }

    template <class Array>
    void compareRecords(const Array& before, std::size_t ib, const Array& after, std::size_t ia, const Entry& e) {
        using T = typename Array::value_type;
        Fields& fb = fieldsBefore_;
        Fields& fa = fieldsAfter_;
        fb.clear();
        fa.clear();
        if constexpr (std::is_same_v<T, RawRecord>) {
            const RawRecord& b = before[ib];
            const RawRecord& a = after[ia];
            if (b.flags == a.flags && b.headerWord == a.headerWord && b.data == a.data) return;
            walkRawFields(b, fb);
            walkRawFields(a, fa);
            compareAll(e, fb, fa);
        } else {
            // The fields view the decoded records' texts: they stay while these do.
            T decodedBefore, decodedAfter;
            const Saved sb = savedForm(before, ib, before_.ctx, before_.inNew, decodedBefore, bufferBefore_);
            const Saved sa = savedForm(after, ia, after_.ctx, after_.inNew, decodedAfter, bufferAfter_);
            if (sb == sa) return;
            sb.walk(fb);
            sa.walk(fa);
            compareAll(e, fb, fa);
        }
    }

    // The record's own fields, then its references one by one.
    void compareAll(const Entry& e, const Fields& fb, const Fields& fa) {
        shownKey(after_, e);
        compareFields(e.tag, key_, fb.own, fa.own);
        if (fb.references.empty() && fa.references.empty()) return;
        std::vector<std::string> kb, ka;
        kb.reserve(fb.references.size());
        ka.reserve(fa.references.size());
        for (const Reference& r : fb.references) kb.push_back(referenceKey(r));
        for (const Reference& r : fa.references) ka.push_back(referenceKey(r));
        const std::vector<std::string_view> vb(kb.begin(), kb.end()), va(ka.begin(), ka.end());
        const std::string cell = key_;
        std::string key;
        pairInOrder(vb, va, [&](std::size_t i, std::size_t j) {
            key.assign(cell);
            key += '/';
            key += j == kNone ? kb[i] : ka[j];
            if (j == kNone) line("removed", e.tag, key, {}, nullptr, nullptr);
            else if (i == kNone) line("added", e.tag, key, {}, nullptr, nullptr);
            else compareFields(e.tag, key, fb.references[i].fields, fa.references[j].fields);
        });
    }

    void compareFields(Tag tag, std::string_view key, const std::vector<Field>& b, const std::vector<Field>& a) {
        matchesBefore_.clear();
        matchesAfter_.clear();
        for (const Field& f : b) matchesBefore_.push_back(fieldsBefore_.match(f));
        for (const Field& f : a) matchesAfter_.push_back(fieldsAfter_.match(f));
        pairInOrder(matchesBefore_, matchesAfter_, [&](std::size_t i, std::size_t j) {
            const Field* fb = i == kNone ? nullptr : &b[i];
            const Field* fa = j == kNone ? nullptr : &a[j];
            if (fb && fa && same(fb->value, fa->value)) return;
            line("changed", tag, key, fa ? fieldsAfter_.name(*fa) : fieldsBefore_.name(*fb), fb, fa);
        });
    }

    // The KEY of a record as it is shown (NEW's spelling for a pair), into key_.
    void shownKey(const Side& side, const Entry& e) {
        key_.clear();
        appendKey(o_.page, side.keys.of(e), key_);
    }

    bool same(const FieldValue& b, const FieldValue& a) const {
        if (b.kind != a.kind) return false;
        switch (b.kind) {
            case FieldValue::Kind::Text:
                return o_.ignoreCase ? letters_.equalIgnoringCase(b.text(), a.text()) : b.text() == a.text();
            case FieldValue::Kind::Integer: return b.integer == a.integer;
            case FieldValue::Kind::Float: return b.floatBits == a.floatBits;
            case FieldValue::Kind::Raw: return b.bytes == a.bytes;
        }
        return false;
    }

    // A value as the dump shows it; a side without the field shows nothing, except for the
    // header word, which is zero there.
    void value(const Field* f, const Field* other) {
        if (!f) {
            if (other && other->of == FieldName::Of::HeaderWord) pending_ += wordText(0);
            return;
        }
        if (f->of == FieldName::Of::Flags || f->of == FieldName::Of::HeaderWord)
            pending_ += wordText(static_cast<std::uint32_t>(f->value.integer));
        else
            appendDumpValue(f->value, o_.page, pending_);
    }

    void line(std::string_view status, Tag tag, std::string_view key, std::string_view field, const Field* b,
              const Field* a) {
        if (!result_.written) return;
        pending_ += status;
        pending_ += '\t';
        pending_ += tagText(tag);
        pending_ += '\t';
        pending_ += key;
        pending_ += '\t';
        pending_ += field;
        pending_ += '\t';
        value(b, a);
        pending_ += '\t';
        value(a, b);
        pending_ += '\n';
        ++result_.differences;
        if (pending_.size() >= kPiece) {
            result_.written = out_(pending_);
            pending_.clear();
        }
    }

    static constexpr std::size_t kPiece = 1 << 20;
    const Side& before_;
    const Side& after_;
    const DiffOptions& o_;
    const Letters& letters_;
    const std::function<bool(std::string_view)>& out_;
    DiffResult result_;
    std::string pending_;
    std::string key_;
    Bytes bufferBefore_, bufferAfter_;
    Fields fieldsBefore_, fieldsAfter_;
    std::vector<std::string_view> matchesBefore_, matchesAfter_;
};

}  // namespace

DiffResult diffStores(const DiffSide& before, const DiffSide& after, const DiffOptions& options,
                      const std::function<bool(std::string_view)>& out) {
    try {
        const Side b(before, options, false);
        const Side a(after, options, true);
        return Comparison(b, a, options, out).run();
    } catch (const SideError& e) {
        DiffResult r;
        r.error = e.error;
        r.errorInNew = e.inNew;
        return r;
    }
}

}  // namespace vornik
