#pragma once
// How every record family reads and writes its fields: one field table per family, one entry per
// subrecord, and the reader and the writer made from it.
//
// An entry names its subrecord's tag, the field's name, its kind (a terminated text, a plain text,
// a fixed layout, a list of repeated subrecords with or without a slot count, a size-variant
// layout, a group of subrecords that belong together), the shape in which its value is named
// (records/field_shapes.hpp) and whether the family's deleted form keeps it. The order of the
// entries is the written order.
//
// The one contract, for every family:
// - Subrecords are read in any order and written in the table's order.
// - A field holds one subrecord. A second subrecord of the same tag has nowhere to go: it ends
//   the decoded part rather than overwrite the first (once).
// - So does a subrecord beyond the last slot of a list, one out of its place, one of another
//   size than its layout (SubrecordReader::fixed), and an unknown tag. What cannot be decoded
//   stays, with everything after it, in the record's tail, which the writer puts back verbatim
//   after the decoded subrecords.
// - A terminated text whose last byte is not zero is held whole and written back the same way
//   (SubrecordReader::terminated, RecordWriter::terminated).
// - A deleted record is written as the entries its deleted form keeps, DELE where the table puts
//   it, and its tail. In one, a known subrecord that cannot be held and is not part of that form
//   is passed over instead of ending the decoded part: it would not be written anyway, and left in
//   the tail a later read would decode it and drop it, so a second save would differ from the
//   first.
//
// Where the table cannot say it, hand code stands beside the entry it serves, with a comment
// saying why: the references of a cell and its moved references (records/cells.cpp: a reference
// is a run of subrecords of its own, between the cell's fields and NAM0), the AI packages and
// travel destinations of actors (records/actors.cpp: a CNDT or DNAM finds its package across the
// lists), the points and connections of a path grid (records/pathgrids.cpp: counted by DATA), a
// script's variable names (records/scripts.cpp: split by the header's counts) and the few values
// a reader adjusts as it reads (a game setting's float, a global's value).

#include <concepts>
#include <cstddef>
#include <cstring>
#include <optional>
#include <tuple>
#include <type_traits>

#include "format/record.hpp"
#include "records/common.hpp"
#include "records/field_shapes.hpp"

namespace vornik::rules {

// A field that holds one subrecord: a second of the same tag ends the decoded part.
template <class F>
F& once(F& field) {
    if (field.size != 0) SubrecordReader::stop();
    return field;
}

// A fixed layout read whole. A layout with a `dropped` member (the padding beside the bytes that
// are kept, such as the upper bytes of a word of which only the lowest byte is kept) has those
// bytes cleared: they are not kept, and the writer puts zero there.
template <class T>
Field<T> layout(SubrecordReader& r) {
    Field<T> f = r.fixed<T>();
    if constexpr (requires(T& v) { v.dropped; }) f.value.dropped = {};
    return f;
}

// A plain text. One of size 0 could not be told from an absent subrecord, which is not
// written, so it ends the decoded part.
inline TextField plainText(SubrecordReader& r) {
    if (r.size() == 0) SubrecordReader::stop();
    return r.plain();
}

// Whether an entry is part of the family's deleted form.
enum class Deleted : bool { Dropped, Kept };
inline constexpr Deleted kept = Deleted::Kept;

// What a writer of an entry is given.
struct Put {
    const WriteContext& ctx;
    bool deleted;  // the record passes the deleted test
};

// A reader state for families that need none.
struct NoState {};

// The written-form check walks a record's subrecords as its reader would, without decoding them,
// and tells whether the writer would put every byte back as it stands. For each subrecord an
// entry says how it fits: written back as it stands (Same), the point where the reader ends the
// decoded part (Ends: from there on the record is its tail, written verbatim), or taken but
// written otherwise or dropped (Differs). A check that is not sure says Differs: the record is
// then decoded and encoded on save, which is always right.
enum class Fit : std::uint8_t { Same, Ends, Differs };

// The subrecords of one record's data for the check: framed as SubrecordReader frames them, DELE
// included.
class FormCursor {
public:
    explicit FormCursor(std::string_view data) : data_(data) {}
    // Moves to the next subrecord; false at the end, or where what remains cannot be framed.
    bool next() {
        start_ = at_;
        if (data_.size() - at_ < sizeof(SubrecordHeader)) return false;
        std::memcpy(&header_, data_.data() + at_, sizeof header_);
        if (header_.size > data_.size() - at_ - sizeof(SubrecordHeader)) return false;
        value_ = data_.substr(at_ + sizeof(SubrecordHeader), header_.size);
        at_ += sizeof(SubrecordHeader) + header_.size;
        return true;
    }
    // The header of the subrecord after the current one; tag 0 when none can be framed.
    SubrecordHeader peek() const {
        SubrecordHeader h{};
        if (data_.size() - at_ < sizeof h) return {};
        std::memcpy(&h, data_.data() + at_, sizeof h);
        if (h.size > data_.size() - at_ - sizeof h) return {};
        return h;
    }
    Tag tag() const { return header_.tag; }
    std::uint32_t size() const { return header_.size; }
    std::string_view value() const { return value_; }
    // Where the current subrecord begins.
    std::size_t start() const { return start_; }

private:
    std::string_view data_;
    std::size_t at_ = 0;
    std::size_t start_ = 0;
    SubrecordHeader header_{};
    std::string_view value_;
};

// The fits of custom entries of one fixed size: read once (a second ends the decoded part), or
// any number of times; another size ends the decoded part.
template <std::uint32_t N>
Fit fitsOnce(FormCursor& c, std::uint32_t& count) {
    return c.size() != N || count++ != 0 ? Fit::Ends : Fit::Same;
}
template <std::uint32_t N>
Fit fitsEach(FormCursor& c, std::uint32_t&) {
    return c.size() == N ? Fit::Same : Fit::Ends;
}
// Whether bytes [from, to) of a value are zero: the bytes a reader does not keep, put back as zero.
inline bool zeroBytes(std::string_view value, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < value.size(); ++i)
        if (value[i] != '\0') return false;
    return true;
}

// The value of the first subrecord of a tag in a record's data, for the checks that look at one
// field beside another; nothing when there is none.
inline std::optional<std::string_view> valueOf(std::string_view data, Tag tag) {
    FormCursor c(data);
    while (c.next())
        if (c.tag() == tag) return c.value();
    return std::nullopt;
}

// Whether a fixed layout's bytes are what the writer puts back: its dropped bytes zero.
template <class T>
bool layoutAsWritten(std::string_view value) {
    if constexpr (requires(T& v) { v.dropped; }) {
        constexpr std::size_t at = offsetof(T, dropped);
        for (std::size_t i = at; i < at + sizeof(T::dropped); ++i)
            if (value[i] != '\0') return false;
    }
    return true;
}

// A spell list: nothing when it is empty or its first element is absent, else one NPCS each.
inline void writeSpells(RecordWriter& w, const RecordList<SpellEntry>& spells) {
    if (spells.empty() || spells.front().size == 0) return;
    for (const SpellEntry& s : spells) w.value(fourcc("NPCS"), s.spell);
}
constexpr FieldSpec spellsSpec() { return {"spells", FieldSpec::Count::List, {fourcc("NPCS"), fixedShape(kIdLayout)}}; }

// The entries of a table whose records are `Owner` (the structure that holds the fields) read with
// a `State` (what a family needs to know while it reads one record). Each entry has:
//   tag, name, keep: its first subrecord, its field's name, whether the deleted form keeps it;
//   handles(tag): whether it takes a subrecord of that tag when one is read;
//   covers(tag): whether a subrecord of that tag is part of it (for a group, any of its tags);
//   take(r, owner, state): reads the current subrecord (and those of its group);
//   put(w, owner, put): writes what it holds;
//   fieldSpec(): how the walk over fields names what it wrote.
template <class Owner, class State = NoState>
struct For {
    using TakeFn = void (*)(SubrecordReader&, Owner&, State&);
    using PutFn = void (*)(RecordWriter&, const Owner&, const Put&);
    // How the entry's subrecords at the cursor fit the written form; count: how many the entry
    // took before in this record.
    using CheckFn = Fit (*)(FormCursor&, std::uint32_t&);

    // A terminated text.
    struct Text {
        Tag tag;
        std::string_view name;
        TextField Owner::*member;
        Deleted keep = Deleted::Dropped;
        bool handles(Tag t) const { return t == tag; }
        bool covers(Tag t) const { return t == tag; }
        void take(SubrecordReader& r, Owner& o, State&) const { once(o.*member) = r.terminated(); }
        void put(RecordWriter& w, const Owner& o, const Put&) const { w.terminated(tag, o.*member); }
        constexpr FieldSpec fieldSpec() const { return {name, FieldSpec::Count::Single, {tag, textShape()}}; }
        // Any size but 0 comes back as it stands, with or without its zero byte.
        Fit check(FormCursor& c, std::uint32_t& count) const {
            if (count++ != 0 || c.size() == 0) return Fit::Ends;
            return Fit::Same;
        }
    };

    // A plain text: exactly its bytes. One of size 0 ends the decoded part, unless the family reads
    // it as absent (`emptyIsAbsent`).
    struct Plain {
        Tag tag;
        std::string_view name;
        TextField Owner::*member;
        Deleted keep = Deleted::Dropped;
        bool emptyIsAbsent = false;
        Shape shape = plainShape();
        bool handles(Tag t) const { return t == tag; }
        bool covers(Tag t) const { return t == tag; }
        void take(SubrecordReader& r, Owner& o, State&) const {
            once(o.*member) = emptyIsAbsent ? r.plain() : plainText(r);
        }
        void put(RecordWriter& w, const Owner& o, const Put&) const { w.plain(tag, o.*member); }
        constexpr FieldSpec fieldSpec() const { return {name, FieldSpec::Count::Single, {tag, shape}}; }
        // One read as absent is not written back.
        Fit check(FormCursor& c, std::uint32_t& count) const {
            if (count != 0) return Fit::Ends;
            if (c.size() == 0) return emptyIsAbsent ? Fit::Differs : Fit::Ends;
            ++count;
            return Fit::Same;
        }
    };

    // A fixed layout, or one number, held as a Field<T>.
    template <class T>
    struct Fixed {
        Tag tag;
        std::string_view name;
        Field<T> Owner::*member;
        Shape shape;
        Deleted keep = Deleted::Dropped;
        bool handles(Tag t) const { return t == tag; }
        bool covers(Tag t) const { return t == tag; }
        void take(SubrecordReader& r, Owner& o, State&) const { once(o.*member) = layout<T>(r); }
        void put(RecordWriter& w, const Owner& o, const Put&) const { w.fixed(tag, o.*member); }
        constexpr FieldSpec fieldSpec() const { return {name, FieldSpec::Count::Single, {tag, shape}}; }
        Fit check(FormCursor& c, std::uint32_t& count) const {
            if (c.size() != sizeof(T) || count++ != 0) return Fit::Ends;
            return layoutAsWritten<T>(c.value()) ? Fit::Same : Fit::Differs;
        }
    };

    // Slots of one fixed layout filled from the first in file order (the effects of a spell): a
    // subrecord with no slot left ends the decoded part; empty slots are not written.
    template <class T, std::size_t N>
    struct Slots {
        Tag tag;
        std::string_view name;
        std::array<Field<T>, N> Owner::*member;
        Shape shape;
        Deleted keep = Deleted::Dropped;
        bool handles(Tag t) const { return t == tag; }
        bool covers(Tag t) const { return t == tag; }
        void take(SubrecordReader& r, Owner& o, State&) const {
            for (Field<T>& slot : o.*member) {
                if (slot.size != 0) continue;
                slot = layout<T>(r);
                return;
            }
            SubrecordReader::stop();
        }
        void put(RecordWriter& w, const Owner& o, const Put&) const {
            for (const Field<T>& slot : o.*member) w.fixed(tag, slot);
        }
        constexpr FieldSpec fieldSpec() const { return {name, FieldSpec::Count::List, {tag, shape}}; }
        Fit check(FormCursor& c, std::uint32_t& count) const {
            if (c.size() != sizeof(T) || count++ == N) return Fit::Ends;
            return layoutAsWritten<T>(c.value()) ? Fit::Same : Fit::Differs;
        }
    };

    // A list of one fixed layout in file order, every subrecord of the tag joining it.
    template <class T>
    struct List {
        Tag tag;
        std::string_view name;
        std::vector<Field<T>> Owner::*member;
        Shape shape;
        Deleted keep = Deleted::Dropped;
        bool handles(Tag t) const { return t == tag; }
        bool covers(Tag t) const { return t == tag; }
        void take(SubrecordReader& r, Owner& o, State&) const { (o.*member).push_back(r.fixed<T>()); }
        void put(RecordWriter& w, const Owner& o, const Put&) const {
            for (const Field<T>& e : o.*member) w.fixed(tag, e);
        }
        constexpr FieldSpec fieldSpec() const { return {name, FieldSpec::Count::List, {tag, shape}}; }
        Fit check(FormCursor& c, std::uint32_t&) const { return c.size() == sizeof(T) ? Fit::Same : Fit::Ends; }
    };

    // The inventory of an actor or the contents of a container: NPCO subrecords in file order, all
    // of them written when the first is present.
    struct Inventory {
        RecordList<ContainerItem> Owner::*member;
        static constexpr Tag tag = fourcc("NPCO");
        static constexpr Deleted keep = Deleted::Dropped;
        bool handles(Tag t) const { return t == tag; }
        bool covers(Tag t) const { return t == tag; }
        void take(SubrecordReader& r, Owner& o, State&) const {
            auto item = r.fixed<ContainerItemValue>();
            listIn(o.*member, r).push_back({item.size, item.value.count, item.value.item});
        }
        void put(RecordWriter& w, const Owner& o, const Put&) const {
            const RecordList<ContainerItem>& items = o.*member;
            if (items.empty() || items.front().size == 0) return;
            for (const ContainerItem& i : items) w.value(tag, ContainerItemValue{i.count, i.item});
        }
        constexpr FieldSpec fieldSpec() const {
            return {"inventory", FieldSpec::Count::List, {tag, fixedShape(kContainerItemLayout)}};
        }
        Fit check(FormCursor& c, std::uint32_t&) const {
            return c.size() == sizeof(ContainerItemValue) ? Fit::Same : Fit::Ends;
        }
    };

    // The spells of an actor or a birthsign: NPCS subrecords in file order, all of them written
    // when the first is present.
    struct Spells {
        RecordList<SpellEntry> Owner::*member;
        static constexpr Tag tag = fourcc("NPCS");
        static constexpr Deleted keep = Deleted::Dropped;
        bool handles(Tag t) const { return t == tag; }
        bool covers(Tag t) const { return t == tag; }
        void take(SubrecordReader& r, Owner& o, State&) const {
            auto s = r.fixed<FixedText<32>>();
            listIn(o.*member, r).push_back({s.size, s.value});
        }
        void put(RecordWriter& w, const Owner& o, const Put&) const { writeSpells(w, o.*member); }
        constexpr FieldSpec fieldSpec() const { return spellsSpec(); }
        Fit check(FormCursor& c, std::uint32_t&) const { return c.size() == 32 ? Fit::Same : Fit::Ends; }
    };

    // DELE where the family's deleted form puts it: written for a deleted record only.
    struct Dele {
        bool handles(Tag) const { return false; }
        bool covers(Tag) const { return false; }
        static constexpr Deleted keep = Deleted::Kept;
        void take(SubrecordReader&, Owner&, State&) const {}
        void put(RecordWriter& w, const Owner&, const Put& p) const {
            if (p.deleted) w.dele();
        }
        constexpr FieldSpec fieldSpec() const {
            return {"deleted", FieldSpec::Count::Single, {fourcc("DELE"), numberShape(Scalar::U32)}};
        }
        static constexpr bool isDele = true;
        Fit check(FormCursor&, std::uint32_t&) const { return Fit::Differs; }
    };

    // A subrecord that is part of a group elsewhere and cannot be held on its own (a level away
    // from its leveled-list entry): it ends the decoded part where it stands.
    struct Stray {
        Tag tag;
        bool handles(Tag t) const { return t == tag; }
        bool covers(Tag t) const { return t == tag; }
        static constexpr Deleted keep = Deleted::Dropped;
        void take(SubrecordReader&, Owner&, State&) const { SubrecordReader::stop(); }
        void put(RecordWriter&, const Owner&, const Put&) const {}
        constexpr FieldSpec fieldSpec() const { return {{}, FieldSpec::Count::Single, {}}; }
        Fit check(FormCursor&, std::uint32_t&) const { return Fit::Ends; }
    };

    // A subrecord read on its own but written by another entry (the cell that follows an actor's
    // AI package, written after the package it was given to).
    struct ReadOnly {
        Tag tag;
        TakeFn read;
        CheckFn fits = nullptr;  // how it fits the written form; none: not known, Differs
        static constexpr Deleted keep = Deleted::Dropped;
        bool handles(Tag t) const { return t == tag; }
        bool covers(Tag t) const { return t == tag; }
        void take(SubrecordReader& r, Owner& o, State& s) const { read(r, o, s); }
        void put(RecordWriter&, const Owner&, const Put&) const {}
        constexpr FieldSpec fieldSpec() const { return {}; }
        Fit check(FormCursor& c, std::uint32_t& count) const { return fits ? fits(c, count) : Fit::Differs; }
    };

    // Any other kind: how it reads and writes stands beside the table, with the reason. `tags`
    // are the tags that are part of it besides the first (the rest of a group).
    struct Custom {
        FieldSpec walk;
        TakeFn read;
        PutFn write;
        Deleted keep = Deleted::Dropped;
        std::array<Tag, 2> tags{};
        CheckFn fits = nullptr;  // how it fits the written form; none: not known, Differs
        bool handles(Tag t) const { return read != nullptr && t == walk.first.tag; }
        bool covers(Tag t) const { return t == walk.first.tag || t == tags[0] || t == tags[1]; }
        void take(SubrecordReader& r, Owner& o, State& s) const { read(r, o, s); }
        void put(RecordWriter& w, const Owner& o, const Put& p) const {
            if (write != nullptr) write(w, o, p);
        }
        constexpr FieldSpec fieldSpec() const { return walk; }
        Fit check(FormCursor& c, std::uint32_t& count) const { return fits ? fits(c, count) : Fit::Differs; }
    };
};

// Whether a subrecord of this tag is part of what a deleted record still writes.
template <class... E>
constexpr bool keptWhenDeleted(const std::tuple<E...>& table, Tag tag) {
    return std::apply([&](const auto&... e) { return ((e.keep == Deleted::Kept && e.covers(tag)) || ...); }, table);
}

// The subrecord loop of every reader. take() decodes the current subrecord and returns true; it
// returns false for a tag the record does not know and throws EndOfDecoded
// (SubrecordReader::stop) for a known one it cannot hold. Either ends the decoded part, but for
// the deleted records' exception stated above: inDeletedForm(tag) says what the deleted form keeps.
template <class Rec, class InDeletedForm, std::invocable Take>
void readSubrecords(SubrecordReader& r, const Rec& rec, InDeletedForm&& inDeletedForm, Take&& take) {
    while (r.next()) {
        try {
            if (!take()) return;
        } catch (const EndOfDecoded&) {
            if (!rec.deleted() || inDeletedForm(r.tag())) throw;
        }
    }
}

// Takes the current subrecord into the entry that handles its tag; false when none does.
template <class Owner, class State, class... E>
bool takeSubrecord(SubrecordReader& r, Owner& owner, State& state, const std::tuple<E...>& table) {
    const Tag tag = r.tag();
    return std::apply([&](const auto&... e) { return ((e.handles(tag) && (e.take(r, owner, state), true)) || ...); },
                      table);
}

// Reads a record's subrecords through its table. owner() gives the structure that holds the fields
// (the record itself, or a part of it made when the first subrecord is read).
template <class Rec, class OwnerOf, class State, class... E>
void readTable(SubrecordReader& r, Rec& rec, OwnerOf&& owner, State& state, const std::tuple<E...>& table) {
    readSubrecords(
        r, rec, [&](Tag t) { return keptWhenDeleted(table, t); },
        [&] { return takeSubrecord(r, owner(), state, table); });
}

template <class Rec, class... E>
void readTable(SubrecordReader& r, Rec& rec, const std::tuple<E...>& table) {
    NoState none;
    readTable(r, rec, [&]() -> Rec& { return rec; }, none, table);
}

// Writes a record's subrecords in the table's order; a deleted record only the entries its
// deleted form keeps.
template <class Owner, class... E>
void writeTable(RecordWriter& w, const RecordBase& rec, const Owner& owner, const WriteContext& ctx,
                const std::tuple<E...>& table) {
    const Put p{ctx, rec.deleted()};
    std::apply(
        [&](const auto&... e) {
            ((!p.deleted || e.keep == Deleted::Kept ? e.put(w, owner, p) : void()), ...);
        },
        table);
}

template <class Rec, class... E>
void writeTable(RecordWriter& w, const Rec& rec, const WriteContext& ctx, const std::tuple<E...>& table) {
    writeTable(w, rec, rec, ctx, table);
}

// The written-form check of a record's data through its table (see Fit): the reader's dispatch,
// the table's order, the deleted form and where DELE stands. dele: Skip for the families whose
// reader passes DELE over (the table's Dele entry puts it back), Keep for those that hand it to
// their entries. wholeWhenDeleted: the family's reader passes nothing over in a deleted record.
template <class... E>
WrittenForm checkTable(std::string_view data, std::uint32_t flags, DeleMode dele, const std::tuple<E...>& table,
                       bool wholeWhenDeleted = false) {
    constexpr std::size_t n = sizeof...(E);
    const bool deleted = isDeleted(flags);
    std::array<std::uint32_t, n> counts{};
    constexpr std::size_t kNoDele = n;
    constexpr std::size_t deleAt = [] {
        std::size_t at = kNoDele, i = 0;
        ((requires { E::isDele; } ? (at = i, ++i) : ++i), ...);
        return at;
    }();
    std::size_t last = 0;  // the table's place of the last entry that took a subrecord
    bool taken = false, sawDele = false;
    FormCursor c(data);
    WrittenForm form;
    auto ends = [&](std::size_t at) {
        form.decodedSize = static_cast<std::uint32_t>(at);
        form.asRead = !deleted || deleAt == kNoDele || sawDele || dele == DeleMode::Keep;
        return form;
    };
    while (c.next()) {
        if (dele == DeleMode::Skip && c.tag() == fourcc("DELE") && c.size() == 4) {
            // Passed over by the reader; written back, as zero, where the table puts it and only for
            // a deleted record.
            if (!deleted || sawDele || deleAt == kNoDele || (taken && last > deleAt) ||
                c.value() != std::string_view("\0\0\0\0", 4))
                return form;
            sawDele = true;
            last = deleAt;
            taken = true;
            continue;
        }
        const Tag tag = c.tag();
        const std::size_t start = c.start();
        std::size_t index = n;
        bool keep = false;
        Fit fit = Fit::Same;
        std::apply(
            [&](const auto&... e) {
                std::size_t i = 0;
                auto one = [&](const auto& entry) {
                    if (index == n && entry.handles(tag)) {
                        index = i;
                        keep = entry.keep == Deleted::Kept;
                        // One that stands before what was taken already is moved by the writer.
                        fit = taken && i < last ? Fit::Differs : entry.check(c, counts[i]);
                    }
                    ++i;
                };
                (one(e), ...);
            },
            table);
        if (index == n) return ends(start);  // a tag the record does not know: the tail begins
        if (fit == Fit::Differs) return form;
        if (fit == Fit::Ends) {
            // A deleted record passes over what its deleted form does not keep: dropped.
            if (deleted && !wholeWhenDeleted && !keptWhenDeleted(table, c.tag())) return form;
            return ends(c.start());
        }
        if (deleted && !keep) return form;  // taken, but not written for a deleted record
        last = index;
        taken = true;
    }
    return ends(c.start());
}

// How the walk over fields names what a table writes, entry by entry in written order; entries
// that write nothing of their own (a stray tag, a subrecord held but never written) have no tag.
template <class... E>
constexpr auto specsOf(const std::tuple<E...>& table) {
    return std::apply([](const auto&... e) { return std::array<FieldSpec, sizeof...(E)>{e.fieldSpec()...}; }, table);
}

}  // namespace vornik::rules
