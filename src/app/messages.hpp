#pragma once
// The texts the program shows the user: message boxes, their titles, questions, and the error
// numbers its messages carry. Log lines are built where they are written, from the command's
// figures.

#include <string>
#include <string_view>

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

// NPC list
inline constexpr const char* kNoCells = "No cells found in current file.";
inline constexpr const char* kNoNpcs = "No NPCs found in current file.";

}  // namespace vornik::messages
