#pragma once
// The texts the program shows the user: message boxes, their titles, questions, and the error
// numbers its messages carry. Log lines are built where they are written, from the command's
// figures.

#include <string>
#include <string_view>

#include "format/bytes.hpp"

namespace vornik::messages {

// Titles
inline constexpr const char* kTitle = "Vornik";
inline constexpr const char* kWarningTitle = "Vornik Warning";  // an over-long imported response
inline constexpr const char* kCleanUpTitle = "Clean Up";        // an over-long cleaned response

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

// Open
inline constexpr const char* kInvalidName =
    "The selected file is invalid. Accepted extensions: .esm, .esp, .ess, .esd, .omwaddon, .omwgame.";
inline constexpr const char* kCannotOpen = "The file could not be opened.";
inline constexpr const char* kCannotRead = "The file could not be read.";
inline constexpr const char* kNoMemoryToRead = "There is not enough memory to read the file.";
// The unknown-record question: offset, then the record's tag.
inline std::string unknownRecordQuestion(std::size_t offset, std::string_view tag) {
    return "Unknown record encountered at address: " + std::to_string(offset) +
           ".\r\nContinue reading? Cancel is Yes To All.\r\nRecord Name: \"" + std::string(tag) + "\"";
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
