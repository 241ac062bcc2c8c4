#pragma once
// Files as the core writes them: every file Vornik writes is replaced whole through one writer.
// Failures come back with the system's error number and text and the path concerned, never as an
// exception.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "format/sink.hpp"

namespace vornik::platform {

using vornik::FileError;
using vornik::FileSink;

// The path that stands for the standard output of the program where a file is written, and for
// its standard input where one is read: "-".
inline bool isStandardStream(std::string_view path) { return path == "-"; }

// A short name of our own for a temporary beside a target, for the systems' writers:
// ".vornik-PID-XXXXXXXX". The target's name plays no part, so any name that can be read can be
// saved; the process's ID says whose it is, so that a later save can tell a temporary left by a
// process that no longer runs (and remove it) from one still being written.
std::string temporaryName(std::uint64_t processId);

// The system's text for an error number ("No space left on device").
std::string systemErrorText(int number);

// The one replacing writer. open creates a temporary file in the target's folder (exclusively,
// never through a link; unnamed where the system allows it, so that a killed process leaves
// nothing behind); commit flushes it to the disk, renames it over the target and syncs the
// folder. A failure at any point leaves the target byte for byte as it was and no temporary
// behind.
//
// A target that is a symbolic link is written at the link's final destination, and the link
// stays (a dangling link gets its destination created). A folder, or a file whose permission bits
// allow no writing, is refused at open whoever runs the program: being allowed to replace the
// folder's entry is not leave to overwrite a read-only file. A device or a pipe cannot be
// replaced and is written into directly. The new file takes the old one's permission bits (and
// owner, where allowed).
class ReplacingFileSink : public FileSink {
public:
    ReplacingFileSink();
    ~ReplacingFileSink() override;
    ReplacingFileSink(const ReplacingFileSink&) = delete;
    ReplacingFileSink& operator=(const ReplacingFileSink&) = delete;
    bool open(const std::string& path) override;
    bool write(std::string_view piece) override;
    bool writePieces(std::span<const std::string_view> pieces) override;
    bool commit() override;
    void abort() override;
    FileError error() const override { return error_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    FileError error_;
};

// Writes bytes to path through a ReplacingFileSink. Returns no error when the file is in place;
// otherwise the target is untouched.
FileError replaceFile(const std::string& path, std::string_view bytes);

// The file-name part of a path as the file system stores it (on a file system that ignores letter
// case, the name as stored may differ from the one typed); empty when the file does not exist.
std::string fileNameOnDisk(const std::string& path);

// Whether a path names a folder (links followed).
bool isFolder(const std::string& path);

// Whether two paths name the same file: the same device and inode, or the same path once every
// link is resolved. False when either does not exist.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace vornik::platform
