#pragma once
// The file reader: loads one whole data file into the record store.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "format/sink.hpp"
#include "store/store.hpp"

namespace vornik {

// What the reader does with a record of a tag it does not know.
enum class UnknownRecord {
    Keep,     // keep it in the unknown array and read on; the next one is asked about again
    KeepAll,  // keep it and every later one of this read without asking
    Stop,     // stop reading: the store is cleared
};
// Asked at each record of an unknown tag (until it answers KeepAll): the zero-based byte offset
// of the record's first byte in the file, and its tag.
using UnknownRecordPolicy = std::function<UnknownRecord(std::size_t offset, Tag tag)>;

struct ReadOptions {
    UnknownRecordPolicy unknown;  // empty: every unknown record is kept
    // The arrays whose records are decoded and kept; the records of the others are only counted
    // (RecordStore::count includes them). Questions and results are the same either way.
    ArraySet decoded = everyArray();
};

struct ReadResult {
    enum class Status {
        Read,         // the whole file is in the store
        InvalidName,  // the name failed the check; the store is as it was
        Stopped,      // the policy stopped the read at an unknown record
        CannotOpen,   // the file could not be opened
        CannotRead,   // the file could not be read
        Damaged,      // the file cannot be framed: see damage
        OutOfMemory,  // the file does not fit in memory
        NotDataFile,  // the file does not begin with a TES3 record
        Refused,      // a file that holds a data file in another form does not describe one: see refusal
    };
    Status status = Status::Read;
    // The records read, the TES3 header and unknown records included; 0 unless the file was read.
    std::uint32_t records = 0;
    std::optional<FormatError> damage;  // with Damaged: what could not be framed, and where
    FileError fileError;  // with CannotOpen, CannotRead, OutOfMemory: the system's reason and the path
    std::string refusal;  // with Refused: where and why ("line 3, column 12: expected ...")
    // The Total the records count as, when the file names one of its own rather than the count read
    // (the JSON form names its header's record count: the responses Save leaves out are not in it).
    std::optional<std::uint32_t> total;

    static ReadResult of(Status s) {
        ReadResult r;
        r.status = s;
        return r;
    }
    bool ok() const { return status == Status::Read; }
    // Every failure but an invalid name leaves the store cleared.
    bool storeCleared() const { return status != Status::Read && status != Status::InvalidName; }
};

// Whether a path names a data file: the first two of its last three characters are "ES" in any
// letter case (x.esm, x.ESP, x.Ess, also x.esx), or it ends in ".omwaddon" or ".omwgame" in any
// letter case (the content files of the open-source engine, in the same format).
bool hasDataFileName(std::string_view path);
// Whether a path ends in suffix, letter case ignored (ASCII).
bool endsWithNoCase(std::string_view path, std::string_view suffix);

// Reads a file image already in memory (no name check, no file) into the store, which the caller
// has cleared. On Stopped or Damaged the store holds what was read before.
ReadResult readImage(std::string_view image, RecordStore& store, const ReadOptions& options = {});
// The same over an image the store may keep: undecoded records point into it instead of copying.
ReadResult readImage(const std::shared_ptr<const char[]>& image, std::size_t size, RecordStore& store,
                     const ReadOptions& options = {});

}  // namespace vornik
