#pragma once
// Changing a typed record's subrecords by their tags, every rule of the record's family kept: the
// record is written by its family's writer, the values are replaced in those bytes, and the bytes
// are read back by the family's reader into a record that then takes the old one's place. What the
// family's reader does with a value as it reads it (a text's stored size, a topic becoming the
// current one) is done as for a file read; no tool sets a family's members by hand.

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

#include "format/record.hpp"
#include "records/cells.hpp"
#include "records/common.hpp"

namespace vornik {

// One subrecord to change: the occurrence-th subrecord of the tag among those the record's writer
// puts (from 0), and its new value as the file holds it (a terminated text with its zero byte).
struct SubrecordEdit {
    Tag tag = 0;
    std::size_t occurrence = 0;
    std::string_view value;
};

// The record's written subrecords with the edits made; false when a subrecord to edit is not
// among them.
bool spliceSubrecords(std::string_view written, std::span<const SubrecordEdit> edits, Bytes& out);

// Makes the edits in rec. False, rec unchanged, when a subrecord to edit is not among those the
// writer puts, or when the family's reader cannot hold the edited subrecords whole (they would
// end its decoded part). The record's flags, header word and undecoded tail stay as they were; a
// response keeps its topic. Cells are not edited this way: their references stay as read.
template <class T>
bool editSubrecords(T& rec, const WriteContext& ctx, std::span<const SubrecordEdit> edits) {
    static_assert(!std::is_same_v<T, CELLRecord>, "a cell's references are kept as read, not rewritten");
    Bytes written;
    RecordWriter w(written);
    writeRecord(w, rec, ctx);
    Bytes edited;
    if (!spliceSubrecords(written, edits, edited)) return false;
    T fresh;
    fresh.headerWord = rec.headerWord;
    fresh.flags = rec.flags;
    ReadContext read;
    if constexpr (requires { rec.topic; }) read.topic = rec.topic;
    SubrecordReader r(Cursor(edited), T::dele);
    if (!r.decode([&](SubrecordReader& sr) { readRecord(sr, fresh, read); }).empty()) return false;
    fresh.tail = rec.tail;
    // A copy: the fresh record's texts view the edited bytes, the copy's are its own.
    rec = fresh;
    return true;
}

}  // namespace vornik
