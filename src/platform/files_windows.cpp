// The files interface on Windows: a temporary beside the target, written through the wide-character
// functions (any file name) and moved over the target when it is complete.

#if defined(_WIN32)

#include "platform/windows_api.hpp"

#include <algorithm>
#include <cerrno>

#include "platform/files.hpp"
#include "platform/native.hpp"

namespace vornik::platform {
namespace {

// The POSIX error number closest to a Windows error code, so that failures read alike everywhere.
int errorNumber(DWORD code) {
    // Several codes fold into one number: a file held open by another program
    // (ERROR_SHARING_VIOLATION) reads as EACCES, just like a refused permission. A code not
    // listed, 0 included, becomes EIO, so the result is never 0.
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EACCES;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW: return ENAMETOOLONG;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        default: return EIO;
    }
}

FileError failure(int number, const std::string& path, std::string reason = {}) {
    if (number == 0) number = EIO;
    return {number, path, reason.empty() ? systemErrorText(number) : std::move(reason)};
}

FileError lastFailure(const std::string& path) { return failure(errorNumber(GetLastError()), path); }

// Splits at the last separator of either kind and drops it; open puts a backslash back. "C:\x.txt"
// gives "C:", so the temporary lands in "C:\", and a bare "x.txt" gives ".".
std::string folderPart(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash);
}

}  // namespace

// Exists from a successful open until commit, abort or the sink's destructor, so a null state_
// means that no save is under way. Whatever is still set when it is destroyed is what remains to
// be undone.
struct ReplacingFileSink::State {
    HANDLE file = INVALID_HANDLE_VALUE;  // the temporary
    std::wstring target, temp;
    std::string destination;  // the target, for messages
    bool direct = false;      // file is the standard output, written into and left open
    ~State() {
        // Closed before the deletion: the temporary is opened without sharing, and Windows would
        // refuse to delete it while this handle is open.
        if (file != INVALID_HANDLE_VALUE && !direct) CloseHandle(file);
        if (!temp.empty()) DeleteFileW(temp.c_str());
    }
};

ReplacingFileSink::ReplacingFileSink() = default;
ReplacingFileSink::~ReplacingFileSink() { abort(); }

bool ReplacingFileSink::open(const std::string& path) {
    abort();
    error_ = {};
    auto s = std::make_unique<State>();
    s->destination = path;
    if (isStandardStream(path)) {
        s->file = GetStdHandle(STD_OUTPUT_HANDLE);
        if (s->file == INVALID_HANDLE_VALUE || s->file == nullptr) {
            error_ = failure(EBADF, path);
            return false;
        }
        s->direct = true;
        state_ = std::move(s);
        return true;
    }
    s->target = nativePath(path).wstring();
    const DWORD attributes = GetFileAttributesW(s->target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            error_ = failure(EISDIR, path);
            return false;
        }
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            error_ = failure(EACCES, path, "The file is read-only");
            return false;
        }
    }
    const std::string folder = folderPart(path);
    // CREATE_NEW fails on a name already taken, so an existing file is never overwritten. Only
    // that failure draws another name, up to 100 in all; a different one ends the loop at once.
    for (int attempt = 0; attempt < 100 && s->file == INVALID_HANDLE_VALUE; ++attempt) {
        std::wstring temp = nativePath(folder + "\\" + temporaryName(GetCurrentProcessId())).wstring();
        s->file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (s->file != INVALID_HANDLE_VALUE) s->temp = std::move(temp);
        else if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (s->file == INVALID_HANDLE_VALUE) {
        error_ = lastFailure(folder);
        return false;
    }
    state_ = std::move(s);
    return true;
}

bool ReplacingFileSink::write(std::string_view piece) {
    if (!state_) return false;
    while (!piece.empty()) {
        // WriteFile counts in 32 bits, so a piece goes out in chunks of at most 1 GiB: 2.5 GiB
        // takes 1, 1 and 0.5. The loop advances by put, what was really written, not by chunk.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(piece.size(), 1u << 30));
        DWORD put = 0;
        if (!WriteFile(state_->file, piece.data(), chunk, &put, nullptr)) {
            error_ = lastFailure(state_->destination);
            return false;
        }
        piece.remove_prefix(put);
    }
    return true;
}

bool ReplacingFileSink::writePieces(std::span<const std::string_view> pieces) {
    for (std::string_view p : pieces)
        if (!write(p)) return false;
    return true;
}

bool ReplacingFileSink::commit() {
    if (!state_) return false;
    State& s = *state_;
    // The error is taken first: the reset makes system calls that may change the last error, and
    // it destroys the State that s refers to.
    auto fail = [&] {
        error_ = lastFailure(s.destination);
        state_.reset();  // closes and removes the temporary
        return false;
    };
    if (s.direct) {
        state_.reset();
        return true;
    }
    if (!FlushFileBuffers(s.file)) return fail();
    HANDLE file = s.file;
    // Cleared before the close so that ~State cannot close the handle twice. The close has to
    // precede the move, which an unshared open handle would block.
    s.file = INVALID_HANDLE_VALUE;
    if (!CloseHandle(file)) return fail();
    // The temporary is hidden while it is being written; the file in place is not.
    SetFileAttributesW(s.temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Another program (a virus scanner, an indexer, a second save) may hold the target for a
    // moment: the move is tried again for a while before it counts as failed.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(s.temp.c_str(), s.target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) break;
        const DWORD code = GetLastError();
        // Only the two codes that a held target gives are retried, with 100 pauses of 10 ms, so
        // about a second or somewhat more passes before giving up.
        if (attempt == 100 || (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION)) {
            SetLastError(code);
            return fail();
        }
        Sleep(10);
    }
    // The temporary's name is gone after the move; cleared, it leaves ~State nothing to delete.
    s.temp.clear();
    state_.reset();
    return true;
}

void ReplacingFileSink::abort() { state_.reset(); }

bool sameFile(const std::string& a, const std::string& b) {
    auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        // Access 0 asks for neither reading nor writing, and all sharing is granted, so a file in
        // use can still be identified. FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened.
        HANDLE h = CreateFileW(nativePath(path).wstring().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        const bool ok = GetFileInformationByHandle(h, &info) != 0;
        CloseHandle(h);
        return ok;
    };
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    if (!identify(a, ia) || !identify(b, ib)) return false;
    // The file index is 64 bits in two halves and tells files apart only within one volume, hence
    // the serial number as well.
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
}

}  // namespace vornik::platform

#endif
