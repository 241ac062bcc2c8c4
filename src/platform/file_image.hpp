#pragma once
// The bytes of a whole file, in memory for as long as anything holds them. Large files are mapped
// read-only and private where the system can promise to tell us before anybody changes them under
// the mapping; elsewhere, and for small files, the bytes are read into memory.
//
// No change another program makes to a mapped file ends the program: where the system gives no
// warning (a file cut by an open for reading with O_TRUNC, a lease lost while the program was
// stopped), the pages that went missing read as zeros from then on and the image says it
// changed(). Every command checks that before it puts anything it made from the image in place.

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

    // Whether the image may no longer hold the bytes the file had when it was loaded: another
    // program changed the file under the mapping before its bytes could be copied. Always false
    // for an image read into memory, which is the program's own.
    bool changed() const;

    int slot = -1;  // the mapping's entry in the table the signal handlers see; -1 when read
};

enum class ImageStatus {
    Loaded,
    CannotOpen,
    CannotRead,
    Changed,  // another program changed the file while it was being read
};

struct ImageOptions {
    // Files smaller than this are read: a mapping costs more than copying a few megabytes.
    std::size_t smallestMapped = 4u << 20;
    // false: every file is read into memory, so that the image holds nothing of the file (the
    // window, which keeps a file's records for the length of a session).
    bool mayMap = true;
    // Where a file that is read is kept; nullptr: the heap.
    std::pmr::memory_resource* memory = nullptr;
};

// The failure of a file that another program changed while it was being read.
FileError changedWhileReadError(const std::string& path);

// Loads the file at path into image; the path "-" loads the standard input (read to its end).
// Only a regular file is loaded: a folder, a pipe or a device is refused at once, without
// waiting on it. Running out of memory is a failure (ENOMEM) like any other.
ImageStatus loadFileImage(const std::string& path, FileImage& image, const ImageOptions& options = {});

}  // namespace vornik::platform
