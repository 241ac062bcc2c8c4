#pragma once
// What the records window shows of the store, without the window: the rows of one tag's table
// (ID, name; for responses topic, speaker, ID and the text's first line), their order when sorted
// by a column, one record's fields as the dump names them, and the search for a text in IDs and
// text fields. Every field is taken through the named fields (records/named_fields.hpp).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "format/code_page.hpp"
#include "store/store.hpp"

namespace vornik {

// One record of the store: its array and its place there.
struct RecordRef {
    ArrayId array = ArrayId::TES3;
    std::uint32_t index = 0;
    bool operator==(const RecordRef&) const = default;
};

// The number of records an array holds (not those a read of part of the arrays only counted).
std::uint32_t heldCount(const RecordStore& store, ArrayId array);

// The columns of a tag's table.
enum class RecordColumn : std::uint8_t {
    Index,    // the record's place in its array, from 0
    OwnTag,   // the record's own tag (the unknown array's records)
    Id,       // its ID as the dump shows it (INAM for a response)
    Name,     // FNAM, where the record has one
    Topic,    // a response's topic
    Speaker,  // a response's actor (ONAM)
    Text,     // the first line of a response's text (NAME)
};

// The columns of an array's table: Index, ID, Name; a response's Index, Topic, Speaker, ID, Text;
// the unknown array's Index, Tag, ID.
std::span<const RecordColumn> recordColumns(ArrayId array);
// "Index", "Tag", "ID", "Name", "Topic", "Speaker", "Text".
std::string_view columnCaption(RecordColumn column);

// One row of a table: each column's text in the code page (the index in decimal).
struct RecordRow {
    Bytes tag, id, name, topic, speaker, text;
    std::uint32_t index = 0;
    const Bytes& cell(RecordColumn column) const;
};

// ctx: the context the dump writes records with (tools/dump.hpp, dumpContext), so that the fields
// read as the dump prints them.

// The row of a record.
RecordRow recordRow(const RecordStore& store, RecordRef ref, const WriteContext& ctx);

// The places of an array's records in the order of one column: texts without regard to case in
// the code page, the index as a number; records of equal value keep their order.
std::vector<std::uint32_t> sortedRecords(const RecordStore& store, ArrayId array, RecordColumn column,
                                         bool descending, CodePage page);

// One field of a record, as the dump names and prints it.
struct ShownField {
    enum class Kind : std::uint8_t {
        Word,    // the flags word or the header word, in hex
        Text,    // a text: value escaped as the dump prints it, readable with its line breaks
        Number,  // an integer or a float
        Hex,     // fixed bytes and subrecords kept as they were read, in hex
        Tail,    // the undecoded tail of a typed record, in hex
    };
    Kind kind = Kind::Hex;
    std::string name;      // as the dump names it: "NPDT.level", "NPCO[2].count", "tail"
    std::string value;     // as the dump prints it (UTF-8)
    std::string readable;  // a text as UTF-8 with its line breaks (CR LF, CR, LF as "\n") and
                           // other control bytes as "\xHH"; the value for every other kind
};

// A record's fields in written order: its flags first, then each subrecord, its tail last.
std::vector<ShownField> recordFields(const RecordStore& store, RecordRef ref, const WriteContext& ctx,
                                     CodePage page);

// The records of the arrays given whose ID or any text field contains text (in the code page),
// letter case ignored: first those whose ID equals it, then the others, each group in the order of
// the arrays given and, within an array, by index. An empty text finds nothing.
std::vector<RecordRef> findRecords(const RecordStore& store, std::span<const ArrayId> arrays, std::string_view text,
                                   CodePage page);

}  // namespace vornik
