#pragma once
// The record dump: every record of the store, one line per field, in the order Save writes them:
//   TAG<TAB>INDEX<TAB>ID<TAB>FIELD<TAB>VALUE
// TAG is the record's tag, INDEX its place in its tag's array, ID its ID (records/named_fields.hpp),
// FIELD the field's name, VALUE its value (texts as escaped UTF-8, numbers in decimal, floats as the
// shortest decimal that reads back, bytes as lower-case hex). Each record's first line is its
// flags word ("flags", in hex), then its header word ("hdr") when it is not zero.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "format/code_page.hpp"
#include "store/store.hpp"

namespace vornik {

struct DumpOptions {
    CodePage page = kDefaultCodePage;
    std::vector<Tag> types;   // only records of these tags; empty: every record
    std::optional<Bytes> id;  // only records whose ID equals this text, letter case ignored
    // Only records in which a text field contains this text, letter case ignored.
    std::optional<Bytes> match;
};

// Hands the dump to out in pieces; stops when out returns false, and returns false then.
bool dumpRecords(const RecordStore& store, const DumpOptions& options,
                 const std::function<bool(std::string_view)>& out);

// The context records are written with for the dump and every view of their fields: the
// header's file type and record count as stored, so that the header shows what the file holds.
WriteContext dumpContext(const RecordStore& store);

// The hex form of a flags word or header word: "0x" and eight lower-case hex digits.
std::string wordText(std::uint32_t word);
char* putWord(std::uint32_t word, char* p);  // the same put at p (ten characters); returns the end

}  // namespace vornik
