#pragma once
// How every record reader holds its fields. Each check comes before a field is assigned, so a
// subrecord the structure cannot hold ends the decoded part and stays, with everything after it,
// in the record's tail, which the writer puts back verbatim after the decoded subrecords.
//
// The one contract, for every family:
// - A field holds one subrecord. A second subrecord of the same tag has nowhere to go: it ends
//   the decoded part rather than overwrite the first (once).
// - So does a subrecord beyond the last slot of a list, one out of its place, one of another
//   size than its layout (SubrecordReader::fixed), and an unknown tag.
// - A terminated text whose last byte is not zero is held whole and written back the same way
//   (SubrecordReader::terminated, RecordWriter::terminated).
// - A deleted record is written as the few subrecords of its deleted form (writtenWhenDeleted),
//   DELE and its tail. In one, a known subrecord that cannot be held and is not part of that
//   form is passed over instead of ending the decoded part: it would not be written anyway, and
//   left in the tail a later read would decode it and drop it, so a second save would differ
//   from the first.

#include <concepts>
#include <tuple>
#include <type_traits>

#include "format/record.hpp"
#include "records/common.hpp"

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

// Whether a deleted record of the family is still written with subrecords of this tag. A family
// names its deleted form in `deletedForm` (the tags written beside DELE), or says with
// `writtenWholeWhenDeleted` that its writer puts every field of a deleted record; without
// either, a deleted record is its NAME and DELE.
template <class Rec>
constexpr bool writtenWhenDeleted(Tag tag) {
    if constexpr (requires { Rec::writtenWholeWhenDeleted; }) {
        return Rec::writtenWholeWhenDeleted;
    } else if constexpr (requires { Rec::deletedForm; }) {
        for (Tag t : Rec::deletedForm)
            if (t == tag) return true;
        return false;
    } else {
        return tag == fourcc("NAME");
    }
}

// The subrecord loop of every reader. take() decodes the current subrecord and returns true; it
// returns false for a tag the record does not know and throws EndOfDecoded
// (SubrecordReader::stop) for a known one it cannot hold. Either ends the decoded part, but for
// the deleted records' exception stated above.
template <class Rec, std::invocable Take>
void readSubrecords(SubrecordReader& r, Rec& rec, Take&& take) {
    while (r.next()) {
        try {
            if (!take()) return;
        } catch (const EndOfDecoded&) {
            if (!rec.deleted() || writtenWhenDeleted<Rec>(r.tag())) throw;
        }
    }
}

// The same with a take(r, rec) of the family's own.
template <class Rec>
void readSubrecords(SubrecordReader& r, Rec& rec, std::type_identity_t<bool (*)(SubrecordReader&, Rec&)> take) {
    readSubrecords(r, rec, [&] { return take(r, rec); });
}

// One entry of a field list: a subrecord's tag and the member that holds it. A TextField member
// holds a terminated text, a Field<T> member a fixed layout.
template <class Owner, class F>
struct Listed {
    Tag tag;
    F Owner::*member;
};
template <class Owner, class F>
Listed(Tag, F Owner::*) -> Listed<Owner, F>;

inline void readField(SubrecordReader& r, TextField& f) { f = r.terminated(); }
template <class T>
void readField(SubrecordReader& r, Field<T>& f) {
    f = layout<T>(r);
}
inline void writeField(RecordWriter& w, Tag tag, const TextField& f) { w.terminated(tag, f); }
template <class T>
void writeField(RecordWriter& w, Tag tag, const Field<T>& f) {
    w.fixed(tag, f);
}

// The families that are a NAME and a list of single fields, each read once in any order and
// written in the list's order, are read and written from that one list.
template <class Rec, class... Entries>
void readFields(SubrecordReader& r, Rec& rec, const std::tuple<Entries...>& fields) {
    readSubrecords(r, rec, [&] {
        if (r.tag() == fourcc("NAME")) {
            once(rec.name) = r.terminated();
            return true;
        }
        return std::apply(
            [&](const auto&... f) {
                return ((r.tag() == f.tag && (readField(r, once(rec.*f.member)), true)) || ...);
            },
            fields);
    });
}

template <class Rec, class... Entries>
void writeFields(RecordWriter& w, const Rec& rec, const std::tuple<Entries...>& fields) {
    if (!writeIdentity(w, rec, rec.name)) return;
    std::apply([&](const auto&... f) { (writeField(w, f.tag, rec.*f.member), ...); }, fields);
}

}  // namespace vornik::rules
