#pragma once
// Writing the store to a data file on disk: the records through the platform's replacing writer.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/files.hpp"
#include "store/file_writer.hpp"

namespace vornik {

struct WriteResult {
    enum class Status {
        Written,      // the target holds the store
        FileFailed,   // the file system refused or failed: see failure
        RecordError,  // a record could not be written: see error
    };
    Status status = Status::Written;
    FileError failure;      // with FileFailed: why, and the path concerned
    std::optional<WriteError> error;  // with RecordError
    bool ok() const { return status == Status::Written; }
};

// Writes the store to path, with the file type of its name (fileTypeForPath) unless fileType is
// given. Unless the result is Written the target is exactly as it was. sink: nullptr, the
// replacing writer.
WriteResult writeFile(const std::string& path, RecordStore& store, std::uint32_t total,
                      FileSink* sink = nullptr, std::optional<std::uint32_t> fileType = std::nullopt);

}  // namespace vornik
