#pragma once
// The JSON form of a data file, for keeping plugins in version control: every record as Save
// writes it, one object per record, each field named as `dump` names it, and back again without
// losing a byte.
//
//   [
//     {"type": "Header", "encoding": "win1252", "flags": 0, "HEDR": {"version": 1.3, ...}, ...},
//     {"type": "Npc", "flags": 0, "NAME": "fargoth", "NPDT": {"level": 2, ...}, "NPCO": [...]},
//     {"type": "Raw", "tag": "GAME", "flags": 0, "subrecords": [["GMDT", "AAAA..."]]}
//   ]
//
// - The records stand in save order (store/save_order.hpp), the responses Save leaves out left
//   out, each as Save writes it (with the context's file type and record count).
// - "type" first: a name for each decoded record type, "Landscape" for LAND, "Raw" with "tag" for
//   the savegame-only and unknown records. Then "flags", "hdr" when the header word is not zero,
//   the Header's "encoding" (the code page of the texts), the fields in written order, and "tail".
// - A field is keyed by its subrecord's tag; a value of several parts is an object of them; a list
//   is an array; a group of subrecords that belong together (a master and its size, a condition and
//   its operand) an array of objects keyed by tag; a cell's references one array ("references") of
//   objects keyed by tag, with NAM0 as an object of its own between them (a reference whose tags
//   repeat is an array of [tag, value] pairs instead). Undecoded records: "subrecords", an array of
//   [tag, base64] pairs, or "data" when they cannot be framed.
// - Texts are strings converted from the code page; a text stored without its terminating zero, or
//   holding a zero byte, is an object {"bytes": "..."} of every byte it stores. Bytes that are no
//   text are base64. Floats are the shortest decimal that reads back to the same bits, or "inf",
//   "-inf", "nan" (the quiet NaN 0x7fc00000) and "nan:0x7fc00001" (any other, by its bits).
// - A value whose bytes do not fit the field's layout is its bytes, in base64.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "format/code_page.hpp"
#include "records/common.hpp"
#include "store/store.hpp"

namespace vornik {

struct JsonWriteOptions {
    CodePage page = kDefaultCodePage;  // of the records' texts; the Header names it
    bool compact = false;              // no indentation: one record per line
};

// Writes the store's JSON form, each record as Save writes it with ctx. Hands the text to out in
// pieces and stops when out returns false. Returns the number of records written, or nothing when
// out failed. Throws WriteError when a record cannot be written.
std::optional<std::size_t> writeJson(const RecordStore& store, const WriteContext& ctx,
                                     const JsonWriteOptions& options,
                                     const std::function<bool(std::string_view)>& out);

struct JsonReadOptions {
    CodePage page = kDefaultCodePage;  // of the texts, when the Header names none
    bool pageChosen = false;           // page was chosen: a Header that names another is refused
};

// Where and why a JSON text does not describe a data file.
struct JsonRefusal {
    std::size_t line = 0;    // from 1
    std::size_t column = 0;  // from 1, in characters
    std::string message;     // what was expected there, and what stood there
    // "line 3, column 12: expected ..."
    std::string describe() const;
};

struct JsonDataFile {
    Bytes image;    // the data file described: each record as its writer puts it
    CodePage page;  // the code page its texts were converted to
    std::optional<JsonRefusal> refusal;  // set when nothing could be made of the text
};

// The data file a JSON form describes (a UTF-8 byte-order mark in front is passed over; the text
// ends at its end or at a zero byte). Refused, with its place, when the text is no JSON, names an
// unknown type or field, has a value of the wrong kind or out of range, or a text the code page
// cannot hold. The parser scans strings in aligned blocks of 16 bytes, which may reach up to 15
// bytes past the text's end: a text without kJsonReadRoom bytes of capacity beyond its size is
// copied into one that has them.
inline constexpr std::size_t kJsonReadRoom = 16;
JsonDataFile readJson(const std::string& json, const JsonReadOptions& options);

}  // namespace vornik
