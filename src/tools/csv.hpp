#pragma once
// Comma-separated values as RFC 4180 has them, the form spreadsheets read and write: fields
// separated by commas, rows by CR LF; a field holding a comma, a double quote, a CR or an LF
// stands between double quotes, a quote inside it doubled. The reader also takes what
// spreadsheets leave: a UTF-8 byte-order mark, LF alone between rows, a last row without its line
// end, empty lines.

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornik {

// One field as it stands in the file, quoted when it must be, appended to out.
void appendCsvField(std::string_view field, std::string& out);
// Fields joined by commas and ended by CR LF, appended to out.
void appendCsvRow(std::initializer_list<std::string_view> fields, std::string& out);

struct CsvRow {
    std::size_t line = 0;    // the file's line on which the row begins, from 1
    std::size_t number = 0;  // the row's number as a spreadsheet shows it: the first row is 1
    std::vector<std::string_view> fields;
};

// The rows of a text. A field views the text read, which must outlive the table, or, when its
// quotes were doubled, a copy of its own that the table keeps.
struct CsvTable {
    std::vector<CsvRow> rows;
    std::deque<std::string> copies;
};

// Why a file could not be read as CSV, and on which line (from 1).
struct CsvError {
    std::size_t line = 0;
    std::string what;
};

// Every row of the text but empty lines, which a spreadsheet shows as empty rows: they count in
// the numbers of the rows after them. Fails on a quoted field that is never closed, on text after
// a closing quote, and on a row whose count of fields differs from the first row's.
std::optional<CsvError> readCsv(std::string_view text, CsvTable& table);

}  // namespace vornik
