#pragma once
// Reading a dialogue text file back into the responses. The n-th block of the file belongs to
// the n-th response of the store and must carry its ID (compared without regard to case); only
// the response text is taken, the topic and actor lines are skipped. When the file goes on after
// the last response, matching starts again with the first.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "format/code_page.hpp"
#include "records/dialogue.hpp"

namespace vornik {

// The most characters a response text may hold.
inline constexpr std::size_t kMaxResponseLength = 512;

// Why a dialogue text file could not be read on; the app words it.
enum class TextFault {
    None,
    PastEnd,       // a line was wanted past the end of the file
    ShortLine,     // an ID or text line shorter than the two quotes it must hold
    NoResponses,   // the file holds lines, but the data file no response to match them with
};

// A run-time failure while reading the text file.
class TextFileError : public std::runtime_error {
public:
    explicit TextFileError(TextFault fault) : std::runtime_error("the dialogue text file cannot be read on"), fault_(fault) {}
    TextFault fault() const { return fault_; }

private:
    TextFault fault_;
};

// What the line where the import went wrong should have held.
struct ExpectedLine {
    enum class Kind {
        Unknown,
        Id,           // the ID of a response (id), between double quotes
        Topic,        // the topic line of a response
        Actor,        // the actor line of a response
        Text,         // the text of a response, between double quotes
        EmptyLine,    // one of the empty lines after a response
        NoMoreLines,  // nothing: the data file holds no responses
    };
    Kind kind = Kind::Unknown;
    std::size_t response = 0;  // 1-based
    Bytes id;                  // with Id
};

// The lines of a dialogue text file held in memory, as people's editors leave it. A line ends at
// CR LF; a lone CR or LF is part of its line, so texts that hold them come back as they were
// written, unless the file holds no CR LF at all: then it was saved with LF line ends, and a line
// ends at LF. A leading UTF-8 byte-order mark is skipped. The last line may lack its line end.
// This is the one place where the file's bytes become lines.
class TextLines {
public:
    explicit TextLines(std::string_view text);
    bool atEnd() const { return pos_ >= text_.size(); }
    // Whether all that is left is empty lines.
    bool onlyEmptyLinesLeft() const;
    // The next line without its line end. Throws TextFileError (PastEnd) at the end of the file.
    std::string_view next();
    // The 1-based number of the next byte to read, counted in the file as it stands.
    std::size_t position() const { return pos_ + 1; }
    // The 1-based number of the line read last (0 before the first), or of the line looked for
    // past the end.
    std::size_t line() const { return line_; }

private:
    std::string_view text_;
    std::string_view lineEnd_;
    std::size_t pos_ = 0;
    std::size_t line_ = 0;
};

// A line without its first and its last character (the enclosing quotes, whatever they are).
// Throws TextFileError (ShortLine) when the line is shorter than two characters.
std::string_view withoutEnclosingQuotes(std::string_view line);

// Every pair of consecutive double quotes replaced by one, scanning left to right.
Bytes undoubleQuotes(std::string_view text);

// Reads one response text: its first line, then further lines until one ends in a double quote,
// joined by CR LF, or by one space when removeLineBreaks; then the enclosing quotes are removed
// and doubled quotes undoubled.
Bytes readResponseText(TextLines& in, bool removeLineBreaks);

// A text as a message quotes it: its first 80 characters, and "..." when it is longer.
std::string shortenedForMessage(std::string_view text);

struct ImportOutcome {
    enum class Status {
        Done,
        Mismatch,
        Failed,
        Stopped,  // beforeChanges said no: nothing changed
    };
    Status status = Status::Done;
    std::size_t position = 0;  // mismatch, failed: the 1-based read position in the file
    Bytes requiredId, foundId; // mismatch
    TextFault fault = TextFault::None;  // failed
    std::size_t line = 0;      // mismatch, failed: the line of the file where it went wrong
    ExpectedLine expected;     // mismatch, failed: what that line should have held
    std::size_t changed = 0;   // done: the responses whose text the file changed
    // The failure came within the three lines after a response text: a line inside that text
    // that ended in a double quote may have ended it early, the known limit of this format.
    bool rightAfterText = false;
};

struct ImportHandlers {
    // Once the whole file has been read and checked, before any response changes; false stops
    // the import there with nothing changed (Stopped).
    std::function<bool()> beforeChanges;
    // A text over kMaxResponseLength for a response; returns the text to keep, which is then cut
    // to kMaxResponseLength if it is still longer.
    std::function<Bytes(INFORecord& response, Bytes text)> overLong;
    // After the text of the last response has been stored (once for every pass over the store).
    std::function<void()> lastResponseDone;
};

// Puts the texts of the file (bytes in the code page) into the responses under the size rule,
// every response whether its text changed or not, until the file ends (empty lines at its end are
// left alone); IDs are compared without regard to case in the code page's letters. The whole
// file is read and checked first: when an ID does not match or the file cannot be read on, no
// response is changed and no handler is called.
ImportOutcome importDialogueText(std::string_view file, std::vector<INFORecord>& responses, bool removeLineBreaks,
                                 const ImportHandlers& handlers, CodePage page);

}  // namespace vornik
