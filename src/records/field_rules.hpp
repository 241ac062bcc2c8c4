#pragma once
// How the magic, item, leveled-list and sound readers hold their fields: each check comes
// before a field is assigned, so a subrecord the structure cannot hold ends the decoded part
// and stays, with everything after it, in the record's tail.

#include "store/record.hpp"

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

// NAME, then DELE when the record is deleted, which replaces everything after NAME. True when
// the rest of the record is to be written.
inline bool writeName(RecordWriter& w, const TextField& name, const RecordBase& rec) {
    w.terminated(fourcc("NAME"), name);
    if (!rec.deleted()) return true;
    w.dele();
    return false;
}

}  // namespace vornik::rules
