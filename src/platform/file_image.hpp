#pragma once
// The bytes of a whole file, in memory for as long as anything holds them. Large files are mapped
// read-only and private where the system can promise that nobody changes them under the mapping;
// elsewhere, and for small files, the bytes are read into memory. Either way the image holds
// exactly the bytes the file had when it was loaded, whatever another program does to the file
// afterwards.

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <string>

#include "platform/files.hpp"

namespace vornik::platform {

struct FileImage {
    std::shared_ptr<const char[]> bytes;  // nullptr for an empty file
    std::size_t size = 0;
    bool mapped = false;  // mapped rather than read
    FileError error;      // when not loaded: why, with the path
};

enum class ImageStatus { Loaded, CannotOpen, CannotRead };

struct ImageOptions {
    // Files smaller than this are read: a mapping costs more than copying a few megabytes.
    std::size_t smallestMapped = 4u << 20;
    // Where a file that is read is kept; nullptr: the heap.
    std::pmr::memory_resource* memory = nullptr;
};

// Loads the file at path into image. Only a regular file is loaded: a folder, a pipe or a device
// is refused at once, without waiting on it. Running out of memory is a failure (ENOMEM) like
// any other.
ImageStatus loadFileImage(const std::string& path, FileImage& image, const ImageOptions& options = {});

}  // namespace vornik::platform
