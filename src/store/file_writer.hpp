#pragma once
// The file writer: puts the whole record store into one data file.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "store/store.hpp"

namespace vornik {

// Receives a file as it is built, piece by piece in file order, and puts it in place only when
// it is complete. Any false return ends the write; abort then leaves the target as it was.
class FileSink {
public:
    virtual ~FileSink() = default;
    virtual bool open(const std::string& path) = 0;
    virtual bool write(std::string_view piece) = 0;
    virtual bool commit() = 0;
    virtual void abort() = 0;
};

// Writes to a temporary file beside the target and renames it over the target on commit. A
// target we may not write (read-only, locked) is refused at open, not silently replaced.
class ReplacingFileSink : public FileSink {
public:
    // failAfter: for tests, the number of bytes after which writing fails.
    explicit ReplacingFileSink(std::size_t failAfter = std::string::npos);
    ~ReplacingFileSink() override;
    bool open(const std::string& path) override;
    bool write(std::string_view piece) override;
    bool commit() override;
    void abort() override;

private:
    struct State;
    std::unique_ptr<State> state_;
    std::size_t failAfter_;
    std::size_t written_ = 0;
};

struct WriteResult {
    enum class Status {
        Written,      // the target holds the store
        CannotOpen,   // the target cannot be replaced (read-only, locked, no such folder)
        CannotWrite,  // the output failed part way (a full disk)
        RecordError,  // a record could not be written: see error
        OutOfMemory,
    };
    Status status = Status::Written;
    std::optional<WriteError> error;  // with RecordError
    static WriteResult of(Status s, std::optional<WriteError> e = std::nullopt) {
        WriteResult r;
        r.status = s;
        r.error = std::move(e);
        return r;
    }
    bool ok() const { return status == Status::Written; }
};

// The HEDR file type for a target: 1 for *.ESM and *.omwgame, 32 for *.ESS, 0 otherwise (*.omwaddon
// among them); letter case ignored.
std::uint32_t fileTypeForPath(std::string_view path);

// The whole file image of the store, in the writer's order. total: the records read, header
// included; HEDR's record count becomes total - 1. Sets CurrentTopic as each topic is written.
// Throws WriteError when a record cannot be written.
Bytes buildImage(RecordStore& store, std::uint32_t total, std::uint32_t fileType);

// Puts the store's records into a sink in the writer's order, in pieces of a few megabytes so the
// output never needs a buffer the size of the file. Returns false when the sink failed; throws
// WriteError when a record cannot be written.
bool writeRecords(RecordStore& store, std::uint32_t total, std::uint32_t fileType, FileSink& sink);

// Writes bytes to path through a ReplacingFileSink. Returns false, the target untouched, on failure.
bool replaceFile(const std::string& path, std::string_view bytes, std::size_t failAfter = std::string::npos);

// Writes the store to path, with the file type of its name. Unless the result is Written the
// target is exactly as it was. sink: nullptr, a ReplacingFileSink.
WriteResult writeFile(const std::string& path, RecordStore& store, std::uint32_t total, FileSink* sink = nullptr);

}  // namespace vornik
