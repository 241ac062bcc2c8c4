#pragma once
// Where a file being written goes, piece by piece, and why writing it failed. The replacing
// writer of the platform layer is the sink every output goes through; tests put their own in its
// place.

#include <span>
#include <string>
#include <string_view>

namespace vornik {

// Why a file operation failed. number is a POSIX error number (errno); 0 means no failure.
struct FileError {
    int number = 0;
    std::string path;    // the file (or folder) concerned
    std::string reason;  // the system's error text, or a more precise one ("is a directory")
    explicit operator bool() const { return number != 0; }
    // "PATH: REASON"
    std::string describe() const { return path + ": " + reason; }
};

// Receives a file as it is built, piece by piece in file order, and puts it in place only when
// it is complete. Any false return ends the write; abort then leaves the target as it was. After
// a false return error() says why.
class FileSink {
public:
    virtual ~FileSink() = default;
    virtual bool open(const std::string& path) = 0;
    virtual bool write(std::string_view piece) = 0;
    // Several pieces in file order, in as few system calls as the sink can manage.
    virtual bool writePieces(std::span<const std::string_view> pieces) {
        for (std::string_view p : pieces)
            if (!write(p)) return false;
        return true;
    }
    virtual bool commit() = 0;
    virtual void abort() = 0;
    virtual FileError error() const { return {}; }
};

}  // namespace vornik
