#pragma once
// Reading a data file from disk: the name check, the file's image from the platform, then the
// record reader over it.

#include <memory_resource>
#include <optional>
#include <string>

#include "platform/file_image.hpp"
#include "store/file_reader.hpp"

namespace vornik {

// Reads the file at path into the store: checks the name (InvalidName leaves the store as it
// was), clears the store, loads the file's image and reads every record. On any other failure
// the store is left cleared. memory: where a file that is read rather than mapped is kept;
// nullptr, the heap.
ReadResult readFile(const std::string& path, RecordStore& store, const ReadOptions& options = {},
                    std::pmr::memory_resource* memory = nullptr);

// Loads the image of the file at path for a read (memory as for readFile); when it could not be
// loaded, the result of the read that failed, saying why.
std::optional<ReadResult> loadForReading(const std::string& path, platform::FileImage& image,
                                         std::pmr::memory_resource* memory);

}  // namespace vornik
