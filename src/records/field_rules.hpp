#pragma once
// How the magic, item, leveled-list and sound readers hold their fields: each check comes
// before a field is assigned, so a subrecord the structure cannot hold ends the decoded part
// and stays, with everything after it, in the record's tail.

#include <type_traits>

#include "format/record.hpp"

namespace vornik::rules {

// A field that holds one subrecord. A second subrecord of the same tag has nowhere to go: it
// ends the decoded part rather than overwrite the first.
template <class F>
F& once(F& field) {
    if (field.size != 0) SubrecordReader::stop();
    return field;
}

// A fixed layout read whole. A layout with a `dropped` member (the upper bytes of a word of
// which only the lowest byte is kept) has those bytes cleared: they are not kept, and the
// writer puts zero there.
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

// The subrecord loop of every reader here. take(r, rec) decodes the current subrecord and
// returns true; it returns false for a tag the record does not know and throws EndOfDecoded
// (SubrecordReader::stop) for a known one it cannot hold: a second one, one beyond the last
// slot, one out of its place, one of another size. Either ends the decoded part.
//
// A deleted record is written as its identity and DELE alone, so in one a known subrecord that
// cannot be held is passed over instead: it would not be written anyway, and left in the tail a
// later read would decode it and drop it, and a second save would differ from the first. An
// unknown tag still ends the decoded part, and it and what follows stay as the tail.
template <class Rec>
void readSubrecords(SubrecordReader& r, Rec& rec, std::type_identity_t<bool (*)(SubrecordReader&, Rec&)> take) {
    while (r.next()) {
        try {
            if (!take(r, rec)) return;
        } catch (const EndOfDecoded&) {
            if (!rec.deleted()) throw;
        }
    }
}

}  // namespace vornik::rules
