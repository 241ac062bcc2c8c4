#pragma once
// Writing the store to a data file on disk: the records through the platform's replacing writer.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_image.hpp"
#include "platform/files.hpp"
#include "store/file_writer.hpp"

namespace vornik {

struct WriteResult {
    enum class Status {
        Written,       // the target holds the store
        FileFailed,    // the file system refused or failed: see failure
        RecordError,   // a record could not be written: see error
        InputChanged,  // the file the records were read from changed under its image
    };
    Status status = Status::Written;
    FileError failure;      // with FileFailed: why, and the path concerned
    std::optional<WriteError> error;  // with RecordError
    bool ok() const { return status == Status::Written; }
};

// Writes the store to path, with the file type of its name (fileTypeForPath) unless fileType is
// given. Unless the result is Written the target is exactly as it was. sink: nullptr, the
// replacing writer. source: the image the store's records were read from; the target is put in
// place only while it is intact, since the records' texts are read from it as they are written.
WriteResult writeFile(const std::string& path, RecordStore& store, std::uint32_t total,
                      FileSink* sink = nullptr, std::optional<std::uint32_t> fileType = std::nullopt,
                      const platform::FileImage* source = nullptr);

}  // namespace vornik
