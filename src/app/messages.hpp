#pragma once
// The texts the program shows the user: message boxes, their titles, questions, and the error
// numbers its messages carry. Log lines are built where they are written, from the command's
// figures.

#include <cstdio>
#include <string>
#include <string_view>

#include "format/bytes.hpp"
#include "tools/dialogue_import.hpp"

namespace vornik::messages {

// Titles
inline constexpr const char* kTitle = "Vornik";
inline constexpr const char* kWarningTitle = "Vornik Warning";  // an over-long imported response
inline constexpr const char* kCleanUpTitle = "Clean Up";        // an over-long cleaned response

// The shared file dialog's captions
inline constexpr const char* kOpenDialogTitle = "Open";
inline constexpr const char* kSaveDialogTitle = "Save As";

// Error numbers
inline constexpr int kOutOfMemoryNumber = 7;
inline constexpr int kRunTimeErrorNumber = 51;  // any other failure inside a command
inline constexpr int kFileNotFoundNumber = 53;  // the text file to import does not exist

// "Vornik has encountered an error number #N: WHAT."
inline std::string errorNumberMessage(int number, std::string_view what) {
    return "Vornik has encountered an error number #" + std::to_string(number) + ": " + std::string(what) + ".";
}
inline constexpr const char* kOutOfMemory = "Vornik has encountered an error number #7: Out of memory.";
inline constexpr const char* kOutOfMemoryText = "Out of memory";
// An error that escaped a command of the window.
inline std::string commandFailedMessage(std::string_view what) {
    return "The command could not be completed: " + std::string(what);
}

// Open
inline constexpr const char* kInvalidName =
    "The selected file is invalid. Accepted extensions: .esm, .esp, .ess, .esd, .omwaddon, .omwgame.";
// A read that failed, with why (a sentence).
inline std::string cannotOpenMessage(std::string_view why) { return "The file could not be opened: " + std::string(why); }
inline std::string cannotReadMessage(std::string_view why) { return "The file could not be read: " + std::string(why); }
inline constexpr const char* kNotDataFile = "This is not a Morrowind data file: it does not begin with a TES3 record.";
inline constexpr const char* kDamaged = "The file is damaged.";
inline constexpr const char* kNoMemoryToRead = "There is not enough memory to read the file.";
inline constexpr const char* kFolder = "The selected file is a folder.";
inline constexpr const char* kEmptyFile = "The file is empty: it holds no records.";
// A file another program wrote or cut while Vornik read it: what was read cannot be trusted.
inline std::string changedWhileReadMessage(std::string_view fileName) {
    return "The file \"" + std::string(fileName) +
           "\" was changed by another program while being read. Nothing read from it is used: open it again.";
}
// The unknown-record question: offset, then the record's tag.
inline std::string unknownRecordQuestion(std::size_t offset, std::string_view tag) {
    return "Unknown record encountered at address: " + std::to_string(offset) +
           ".\r\nContinue reading? Cancel is Yes To All.\r\nRecord Name: \"" + std::string(tag) + "\"";
}

// Before Open, Close, Exit, a drop and closing the window, with changes not yet saved.
inline std::string saveChangesQuestion(std::string_view fileName) {
    return "Do you want to save the changes to \"" + std::string(fileName) + "\"?";
}

// Save
inline constexpr const char* kSavegameWarning =
    "Writing ESS files is not fully supported right now. Doing so is very likely to produce an unusable file. Are "
    "you sure you want to continue?";

// A record the writer cannot put into the file.
inline std::string writeErrorText(const WriteError& e) {
    switch (e.reason()) {
        case WriteError::Reason::RecordTooLarge: return "A record is too large to be written.";
        case WriteError::Reason::SubrecordTooLarge: return "A subrecord is too large to be written.";
        case WriteError::Reason::MovedReferenceWithoutTarget: return "Error while writing moved reference.";
        case WriteError::Reason::SizeWithoutValue:
            return "The script \"" + e.record() + "\" cannot be written: its " + tagText(e.subrecord()) +
                   " subrecord has a size of " + std::to_string(e.size()) + " but no value.";
    }
    return {};
}

// Dialogue
inline constexpr const char* kOperationError = "The operation encountered an error.";
inline constexpr const char* kRemoveLineBreaksQuestion = "Do you want to remove line breaks?";
// The over-long imported response, named by its shortened ID.
inline std::string importOverLongQuestion(std::string_view id) {
    return "The response \"" + std::string(id) +
           "\" is bigger than 512 characters. Do you want to edit it by hand? Otherwise it will be trimmed to "
           "fit.\r\n\r\nCancel is \"No to all\"";
}
// What a line of the dialogue text file should have held, after "Line N: expected ".
inline std::string expectedLineText(const ExpectedLine& e) {
    const std::string n = std::to_string(e.response);
    switch (e.kind) {
        case ExpectedLine::Kind::Id:
            return "the ID of response " + n + ", \"" + shortenedForMessage(e.id) + "\", between double quotes";
        case ExpectedLine::Kind::Topic: return "the topic of response " + n;
        case ExpectedLine::Kind::Actor: return "the actor of response " + n;
        case ExpectedLine::Kind::Text: return "the text of response " + n + " between double quotes";
        case ExpectedLine::Kind::EmptyLine: return "an empty line after response " + n;
        case ExpectedLine::Kind::NoMoreLines: return "nothing, since the data file holds no responses";
        case ExpectedLine::Kind::Unknown: break;
    }
    return {};
}
// The run-time error of a text file that cannot be read on: its number and description.
inline int textFaultNumber(TextFault fault) {
    switch (fault) {
        case TextFault::PastEnd: return 62;
        case TextFault::ShortLine: return 5;
        case TextFault::NoResponses: return 9;
        case TextFault::None: break;
    }
    return kRunTimeErrorNumber;
}
inline std::string textFaultDescription(TextFault fault) {
    switch (fault) {
        case TextFault::PastEnd: return "Input past end of file";
        case TextFault::ShortLine: return "Invalid procedure call or argument";
        case TextFault::NoResponses: return "Subscript out of range";
        case TextFault::None: break;
    }
    return {};
}
// Where the text file went wrong (line), what was expected there, and the known limit of the
// format when the place is right after a response text; appended to the import's failures.
inline std::string importFailurePlace(std::size_t line, const ExpectedLine& expected, bool rightAfterText) {
    std::string where;
    if (line > 0) where = "\r\n\r\nLine " + std::to_string(line) + ": expected " + expectedLineText(expected) + ".";
    if (rightAfterText)
        where += "\r\n\r\nIf a line inside the response text before ends in a double quote, the text ended there: "
                 "the text file cannot tell such a line from a text's last line. Move that quote, or join the line "
                 "with the next one.";
    return where;
}
inline std::string upperHex(std::size_t n) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%zX", n);
    return buffer;
}
// An ID in the text file that is not the response's: the 1-based read position after its line.
inline std::string importMismatchMessage(std::size_t position, std::string_view requiredId, std::string_view foundId) {
    return "The file has been edited incorrectly. Current offset: 0x" + upperHex(position) +
           ". Required ID: " + shortenedForMessage(requiredId) + ". Found ID: " + shortenedForMessage(foundId);
}
// A run-time failure of the import: the 1-based read position, the error's number and description.
inline std::string importFailureMessage(std::size_t position, int number, std::string_view description) {
    return "An error occured  at Offset 0x" + upperHex(position) + " while importing the dialogue.\r\n\r\n" +
           std::to_string(number) + ": " + std::string(description);
}
inline constexpr const char* kCleanupOverLongQuestion =
    "One of the responses has become more than 511 characters after clean up. Do you want to edit it by hand? "
    "Otherwise original text will be used.\r\n\r\nCancel is \"No to all\"";

// Strings
inline constexpr const char* kNothingImported = " Nothing has been imported.";
inline constexpr const char* kNothingExported = " Nothing has been exported.";
// A strings CSV that is none: the line and what is wrong there.
inline std::string csvLineMessage(std::string_view file, std::size_t line, std::string_view what) {
    return "Line " + std::to_string(line) + " of \"" + std::string(file) + "\": " + std::string(what) + ".";
}
inline std::string cannotReadMessage(std::string_view file, std::string_view reason) {
    return "\"" + std::string(file) + "\" could not be read: " + std::string(reason) + ".";
}
// A translation the code page cannot hold: the row as a spreadsheet numbers it, the character in
// UTF-8 and by its number, the code page's name.
inline std::string unheldInRowMessage(std::string_view file, std::size_t row, std::string_view character,
                                      std::string_view number, std::string_view charset) {
    return "Row " + std::to_string(row) + " of \"" + std::string(file) + "\" holds the character \"" +
           std::string(character) + "\" (" + std::string(number) + "), which " + std::string(charset) +
           " cannot hold.";
}
inline std::string notUtf8InRowMessage(std::string_view file, std::size_t row) {
    return "Row " + std::to_string(row) + " of \"" + std::string(file) + "\" holds bytes that are not UTF-8.";
}
inline std::string savegameStringsMessage(std::string_view file) {
    return "\"" + std::string(file) +
           "\" is a savegame: strings are imported into the plugin or master they come from.";
}
// After an import some of whose rows were not applied as they stand, or have notes (a renamed
// topic, an over-long response).
inline std::string stringsNotesMessage(std::string_view file, std::size_t notApplied) {
    if (notApplied == 0)
        return "Every row of \"" + std::string(file) + "\" was applied; the details have notes on some of them.";
    return std::to_string(notApplied) + (notApplied == 1 ? " row" : " rows") + " of \"" + std::string(file) +
           "\" could not be applied as " + (notApplied == 1 ? "it stands" : "they stand") +
           ": each is named in the details.";
}

// NPC list
inline constexpr const char* kNoCells = "No cells found in current file.";
inline constexpr const char* kNoNpcs = "No NPCs found in current file.";

}  // namespace vornik::messages
