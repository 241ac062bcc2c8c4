#pragma once
// The strings a player sees, by record ID, to a spreadsheet and back: the names of objects,
// actors, spells and places (FNAM), book texts (BOOK TEXT), the descriptions of birthsigns,
// classes, races, skills and magic effects (DESC), faction rank names (FACT RNAM[i]), game
// setting texts (GMST STRV), topic names (DIAL NAME) and response texts (INFO NAME).
//
// The CSV file (UTF-8, RFC 4180, tools/csv.hpp) has the header row
//   type,id,field,context,original,translation[,status]
// and one row per string, in the order Save writes the records: type is the record's tag, id its
// ID (records/named_fields.hpp: INAM for a response, INDX for a skill or a magic effect), field
// the subrecord as `dump` names it, context what helps a translator find it (a response's topic
// and speaker, a skill's or magic effect's index), original the text converted from the code
// page. The import reads the columns by the header row, in any order.
//
// A text is shown without the zero bytes some files store at the end of a plain text (a game
// setting's value, a class's description) or inside a terminated one: the import gives a
// translation the same zero bytes back, so that a text left as it was is written as it was read.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/code_page.hpp"
#include "format/sink.hpp"
#include "records/dialogue.hpp"
#include "store/store.hpp"
#include "tools/csv.hpp"

namespace vornik {

// The kinds of string, each with the limit the import keeps.
enum class StringKind : std::uint8_t {
    Name,      // FNAM: at most kMaxNameLength bytes
    RankName,  // FACT RNAM[i]: a field of 32 bytes, at most kMaxNameLength of them text
    Text,      // BOOK TEXT, DESC, GMST STRV: no limit
    Topic,     // DIAL NAME: the topic's ID, by which responses and hyperlinks find it
    Response,  // INFO NAME: kMaxResponseLength characters, under the over-long policy
};
// The game holds the names of many kinds of record, and a faction's rank names, in fields of 32
// bytes, the last of them the zero that ends the name.
inline constexpr std::size_t kMaxNameLength = 31;

// The tags whose records have strings.
std::span<const Tag> stringRecordTags();

// One string of the store as the walk hands it over. Views are valid during the call only.
struct StoreString {
    ArrayId array = ArrayId::Unknown;
    std::size_t index = 0;  // the record's place in its array
    Tag type = 0;           // the record's tag
    std::string_view id;    // the record's ID, in the code page
    std::string_view field;  // the subrecord as dump names it: "FNAM", "RNAM[3]"
    Tag tag = 0;             // the subrecord's tag, and which of that tag it is in written order
    std::size_t occurrence = 0;
    StringKind kind = StringKind::Text;
    std::string_view text;     // as shown, in the code page: without its trailing zero bytes
    std::string_view zeros;    // those zero bytes, given back to a translation
    std::string_view context;  // in the code page
};

// Calls f for every string of the store in the order Save writes the records (the responses Save
// drops left out), leaving out deleted records and empty strings. Topics: only those of the
// topic type, whose names the player clicks; journal, voice, greeting and persuasion topics are
// found by their IDs (scripts name a journal, the game its greetings and voices). types: only
// records of these tags; empty for all.
void forEachString(const RecordStore& store, std::span<const Tag> types,
                   const std::function<void(const StoreString&)>& f);

// A strings CSV read back: its data rows and where each column stands (status is ignored).
struct StringsCsv : CsvTable {
    std::size_t type = 0, id = 0, field = 0, original = 0, translation = 0;
};
// Reads a strings CSV, its fields viewing text (which must outlive it); fails naming the line (a
// missing column on line 1).
std::optional<CsvError> readStringsCsv(std::string_view text, StringsCsv& out);

struct StringsExportOptions {
    CodePage page = kDefaultCodePage;
    std::vector<Tag> types;                // only records of these tags; empty for all
    const StringsCsv* previous = nullptr;  // an export of an earlier version, translated
};
// How the rows compare with the earlier export: kept (the original unchanged, its translation
// carried over), changed (the original differs) and new (no row of that string).
struct StringsExportCounts {
    std::size_t rows = 0, kept = 0, changed = 0, added = 0;
};
// Writes the CSV into sink (opened). With a previous export, a seventh column `status` says
// kept, changed or new. False when the sink failed.
bool writeStringsCsv(const RecordStore& store, const StringsExportOptions& options, FileSink& sink,
                     StringsExportCounts& counts);

struct StringsImportOptions {
    CodePage page = kDefaultCodePage;
    bool strict = false;  // nothing is applied when any row is outdated, unmatched or refused
    // A response text of more than kMaxResponseLength characters: the text to store instead.
    std::function<Bytes(const INFORecord& response, Bytes text)> overLong;
};

struct StringsImportOutcome {
    enum class Status {
        Applied,     // every row that could be was applied
        NotApplied,  // strict, and a row was outdated, unmatched or refused: nothing changed
        Unholdable,  // a translation holds a character the code page cannot hold: nothing changed
    };
    Status status = Status::Applied;
    std::size_t applied = 0, unchanged = 0, outdated = 0, unmatched = 0, refused = 0;
    // One line (UTF-8) for each outdated, unmatched and refused row, each renamed topic and each
    // over-long response, in the order of the rows.
    std::vector<std::string> notes;
    // Unholdable: the row (as a spreadsheet numbers it) and the character.
    std::size_t row = 0;
    Utf8Failure failure;
};

// Applies every row of the CSV whose translation is not empty to the strings of the store,
// matched by type, ID (without regard to case) and field; the n-th row of one string goes to the
// n-th string of that type, ID and field. CR LF and LF count as the same line break when texts
// are compared; a translation's line breaks are stored as CR LF. A renamed topic takes its
// responses with it.
StringsImportOutcome importStrings(RecordStore& store, const StringsCsv& csv, const StringsImportOptions& options);

// "applied N, unchanged N, outdated N, unmatched N, refused N"
std::string importCountsText(const StringsImportOutcome& outcome);

}  // namespace vornik
