#pragma once
// Reading a data file from disk: the name check, the file's image from the platform, then the
// record reader over it.

#include <optional>
#include <string>

#include "platform/file_image.hpp"
#include "store/file_reader.hpp"

namespace vornik {

struct FileRead {
    ReadResult result;
    // The file changed under the read (another program wrote or cut it): the result is then
    // CannotRead, with that reason.
    bool changed = false;
    // The image the store's records were read from, for the check before anything made from them
    // is put in place (FileImage::changed).
    platform::FileImage image;
};

// Reads the file at path into the store: checks the name (InvalidName leaves the store as it
// was), clears the store, loads the file's image and reads every record. On any other failure
// the store is left cleared. image: how the file is held (mapped or read, and where a file that
// is read is kept).
FileRead readFile(const std::string& path, RecordStore& store, const ReadOptions& options = {},
                  const platform::ImageOptions& image = {});

// Loads the image of the file at path for a read (options as for readFile); when it could not be
// loaded, or changed while it was, the read that failed, saying why.
std::optional<FileRead> loadForReading(const std::string& path, platform::FileImage& image,
                                       const platform::ImageOptions& options);

// The read of a file that another program changed while it was read.
FileRead changedWhileRead(const std::string& path);

}  // namespace vornik
