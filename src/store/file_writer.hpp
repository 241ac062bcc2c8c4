#pragma once
// The file writer: puts the whole record store into one data file.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/services.hpp"
#include "store/store.hpp"

namespace vornik {

// Where a finished file image goes. The default replaces the target through a temporary file;
// tests put one in that fails.
class FileSink {
public:
    virtual ~FileSink() = default;
    // Returns false, the target untouched, when the file cannot be written.
    virtual bool replace(const std::string& path, std::string_view bytes) = 0;
};

struct WriterServices {
    platform::MessageBoxService& messages;
    platform::TickCounter& ticks;
    FileSink* sink = nullptr;  // nullptr: the file system, through replaceFile
};

// The HEDR file type for a target: 1 for *.ESM, 32 for *.ESS, 0 otherwise (letter case ignored).
std::uint32_t fileTypeForPath(std::string_view path);

// The whole file image of the store, in the writer's order. total: the records read, header
// included; HEDR's record count becomes total - 1. Sets CurrentTopic as each topic is written.
// Throws WriteError when a record cannot be written.
Bytes buildImage(RecordStore& store, std::uint32_t total, std::uint32_t fileType);

// Writes bytes to path through a temporary file beside it that replaces the target only once it
// is complete. failAfter: for tests, the number of bytes after which writing fails. Returns false
// (the target untouched, the temporary file removed) when anything fails.
bool replaceFile(const std::string& path, std::string_view bytes, std::size_t failAfter = std::string::npos);

// Writes the store to path. Returns the milliseconds taken, or -1 when nothing was written: the
// user declined the savegame warning, the target cannot be replaced, or a record could not be
// written. The target is then exactly as it was.
std::int64_t writeFile(const std::string& path, RecordStore& store, std::uint32_t total, WriterServices services);

}  // namespace vornik
