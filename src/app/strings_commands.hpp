#pragma once
// The Translation menu: Export Strings writes every string the player sees to a CSV file for a
// spreadsheet, Import Strings applies its translations to the loaded file (tools/strings.hpp). The
// command line's export-strings and import-strings run the same commands on files it names.

#include <string>
#include <vector>

#include "app/answers.hpp"
#include "app/command_result.hpp"
#include "tools/strings.hpp"

namespace vornik {

class Session;

// The shared dialog's filter for strings files.
inline constexpr const char* kStringsFilter = "CSV files (*.csv)|*.csv| All Files (*.*)| *.*";

// The arrays the export needs decoded (with the header, read by Open): the records with strings.
ArraySet stringsArrays();

// Asks for a CSV file in the shared dialog, then exports to it as below.
CommandResult exportStrings(Session& session);

// The export to a chosen file: its path (empty: a cancel), the tags to export (empty: all) and an
// earlier export whose translations are carried over (empty: none).
struct StringsExportRequest {
    std::string path;
    std::vector<Tag> types;
    std::string previous;
};
CommandResult exportStringsTo(Session& session, const StringsExportRequest& request);

// Asks for a CSV file and applies its translations to the store: the counts in the log, the rows
// not applied as they stand in a message with details.
CommandResult importStrings(Session& session);

// The import from a chosen file: its path, whether any row not applied leaves the store as it
// was, and the answer to over-long responses (Ask: the question and the response editor; Leave:
// trimmed to 512 characters), or keepLong to keep them whole.
struct StringsImportRequest {
    std::string path;
    bool strict = false;
    OverLongPolicy overLong = OverLongPolicy::Ask;
    bool keepLong = false;
};
// Done when the rows were applied (some may have been refused or not matched: see the outcome);
// Cancelled when the import was strict and some row could not be applied, nothing changed;
// Failed, nothing changed and the reason shown, when the file could not be read, was no strings
// CSV, held a character the code page cannot hold, or the loaded file is a savegame.
struct StringsImportResult {
    CommandResult result = CommandResult::Failed;
    StringsImportOutcome outcome;
};
StringsImportResult importStringsFrom(Session& session, const StringsImportRequest& request);

}  // namespace vornik
