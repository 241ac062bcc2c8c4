#pragma once
// The file reader: loads one whole data file into the record store.

#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>

#include "platform/services.hpp"
#include "store/store.hpp"

namespace vornik {

struct ReaderServices {
    platform::MessageBoxService& messages;
    platform::TickCounter& ticks;
    // Where the file's image is kept when it is read rather than mapped; nullptr: the heap.
    std::pmr::memory_resource* imageMemory = nullptr;
    // The arrays whose records are decoded and kept; the records of the others are only counted
    // (RecordStore::count includes them). Prompts and results are the same either way.
    ArraySet decoded = everyArray();
};

struct ReadResult {
    // Milliseconds spent reading, prompts excluded; -1 when nothing was read.
    std::int64_t elapsed = -1;
    // With elapsed -1: true when the store was cleared (the user declined at an unknown record,
    // or the file could not be read), false when the name failed the check and the store is as
    // it was.
    bool storeCleared = false;
    bool ok() const { return elapsed >= 0; }
};

// Whether a path names a data file: the first two of its last three characters are "ES" in any
// letter case (x.esm, x.ESP, x.Ess, also x.esx), or it ends in ".omwaddon" or ".omwgame" in any
// letter case (the content files of the open-source engine, in the same format).
bool hasDataFileName(std::string_view path);
// Whether a path ends in suffix, letter case ignored (ASCII).
bool endsWithNoCase(std::string_view path, std::string_view suffix);

// The message shown when a name fails the check.
inline constexpr const char* kInvalidNameMessage =
    "The selected file is invalid. Accepted extensions: .esm, .esp, .ess, .esd, .omwaddon, .omwgame.";

// Reads the file at path into the store. counter is set to the number of records read, the TES3
// header and unknown records included, and to 0 when nothing was read.
ReadResult readFile(const std::string& path, RecordStore& store, std::uint32_t& counter, ReaderServices services);

// Reads a file image already in memory (no name check, no file). Returns false when the user
// declined to read on at an unknown record. Throws FormatError when the image cannot be framed.
// promptTicks accumulates the time spent in prompts.
bool readImage(std::string_view image, RecordStore& store, std::uint32_t& counter, ReaderServices services,
               std::uint32_t& promptTicks);
// The same over an image the store may keep: undecoded records point into it instead of copying.
bool readImage(const std::shared_ptr<const char[]>& image, std::size_t size, RecordStore& store,
               std::uint32_t& counter, ReaderServices services, std::uint32_t& promptTicks);

// The message shown when a file cannot be framed.
std::string formatErrorMessage(const FormatError& e);

}  // namespace vornik
