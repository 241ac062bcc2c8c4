// The files interface on POSIX systems (Linux first: unnamed temporaries through O_TMPFILE).

#if !defined(_WIN32)

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files.hpp"

namespace vornik::platform {
namespace {

FileError failure(int number, const std::string& path, std::string reason = {}) {
    if (number == 0) number = EIO;
    return {number, path, reason.empty() ? systemErrorText(number) : std::move(reason)};
}

std::string folderPart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string namePart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path a write to path lands on: symbolic links followed to their final destination, which
// need not exist yet (a dangling link). Folders on the way are left to the system.
bool followLinks(std::string path, std::string& destination, FileError& error) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            destination = path;
            return true;
        }
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            error = failure(errno, path);
            return false;
        }
        target.resize(static_cast<std::size_t>(n));
        if (target.front() != '/') target = folderPart(path).append("/").append(target);
        path = target;
    }
    error = failure(ELOOP, path);
    return false;
}

// The lock every save holds on its named temporary while it writes: whoever can take it knows no
// save of a running process is writing that file. Per open file where the system has such locks.
#if defined(F_OFD_SETLK)
constexpr int kSetLock = F_OFD_SETLK;
#else
constexpr int kSetLock = F_SETLK;
#endif

bool lockTemporary(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, kSetLock, &lock) == 0;
}

// The process that made a named temporary, from its name (".vornik-PID-XXXXXXXX"); 0 for a name of
// another form.
pid_t temporaryOwner(const char* name) {
    constexpr std::string_view prefix = ".vornik-";
    const std::string_view n(name);
    if (!n.starts_with(prefix)) return 0;
    const std::size_t dash = n.find('-', prefix.size());
    if (dash == std::string_view::npos || dash == prefix.size() || n.size() - dash - 1 != 8) return 0;
    pid_t pid = 0;
    for (char c : n.substr(prefix.size(), dash - prefix.size())) {
        if (c < '0' || c > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Removes the named temporaries that saves of Vornik processes no longer running left in a folder
// (killed on a file system without unnamed temporaries). One is removed only when its process
// is gone and nobody holds its lock: never the temporary of a save still running, also one of
// another machine sharing the folder where the file system keeps locks for all of them. A file
// whose lock cannot be tried is left.
void removeStaleTemporaries(int folder) {
    const int listing = ::dup(folder);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    while (const dirent* e = ::readdir(dir)) {
        const pid_t owner = temporaryOwner(e->d_name);
        if (owner == 0 || owner == ::getpid()) continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;  // running (EPERM: another user's)
        const int fd = ::openat(folder, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lockTemporary(fd, F_RDLCK))
            ::unlinkat(folder, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A device, a pipe or a terminal, written into directly (a list sent to /dev/stdout), links
// followed; opened without waiting for a reader, then written as usual.
bool openDirect(const std::string& path, int& fd, FileError& error) {
    fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
        error = failure(errno, path);
        return false;
    }
    return true;
}

}  // namespace

struct ReplacingFileSink::State {
    int folder = -1;         // the destination's folder, open
    int fd = -1;             // the temporary
    std::string folderPath;  // for messages
    std::string name;        // the destination's name in its folder
    std::string destination; // the full path written
    std::string tempName;    // the temporary's name once it has one
    bool direct = false;     // fd is the destination itself: a device or a pipe
    std::uint64_t written = 0;  // bytes written so far
    std::uint64_t started = 0;  // bytes whose writing to the disk has been started

    // Has the system start putting what was written on the disk, a megabyte or more at a time, so
    // that the sync at commit waits only for the last of it rather than for the whole file.
    void wrote(std::size_t n) {
        written += n;
#if defined(__linux__)
        constexpr std::uint64_t kStart = std::uint64_t{1} << 20;
        if (direct || written - started < kStart) return;
        (void)::sync_file_range(fd, static_cast<off_t>(started), static_cast<off_t>(written - started),
                                SYNC_FILE_RANGE_WRITE);
        started = written;  // a failure here shows again, and is reported, in the sync at commit
#endif
    }
    ~State() {
        if (fd >= 0) ::close(fd);
        if (!tempName.empty()) ::unlinkat(folder, tempName.c_str(), 0);
        if (folder >= 0) ::close(folder);
    }
};

ReplacingFileSink::ReplacingFileSink() = default;
ReplacingFileSink::~ReplacingFileSink() { abort(); }

bool ReplacingFileSink::open(const std::string& path) {
    abort();
    error_ = {};
    auto s = std::make_unique<State>();
    // The standard output, and any output that is not a file (a pipe, a terminal, a device),
    // cannot be replaced: it is written into directly.
    if (isStandardStream(path)) {
        s->destination = path;
        s->fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (s->fd < 0) {
            error_ = failure(errno, path);
            return false;
        }
        s->direct = true;
        state_ = std::move(s);
        return true;
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
        s->destination = path;
        if (!openDirect(path, s->fd, error_)) return false;
        s->direct = true;
        state_ = std::move(s);
        return true;
    }
    if (!followLinks(path, s->destination, error_)) return false;
    s->folderPath = folderPart(s->destination);
    s->name = namePart(s->destination);
    s->folder = ::open(s->folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (s->folder < 0) {
        error_ = failure(errno, s->folderPath);
        return false;
    }
    // A folder whose permission bits allow no writing is refused as a read-only file is, also
    // for the superuser, whom the system would let through.
    struct stat folder {};
    if (::fstat(s->folder, &folder) == 0 && (folder.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        error_ = failure(EACCES, s->folderPath, "The folder is read-only");
        return false;
    }

    struct stat old {};
    const bool existed = ::fstatat(s->folder, s->name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed) {
        if (S_ISDIR(old.st_mode)) {
            error_ = failure(EISDIR, s->destination);
            return false;
        }
        if (!S_ISREG(old.st_mode)) {
            // Reached through a link the first look did not follow (a dangling one made since).
            if (!openDirect(s->destination, s->fd, error_)) return false;
            s->direct = true;
            state_ = std::move(s);
            return true;
        }
        // The permission bits decide, also for the superuser, whom the system would let through.
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            (::geteuid() != 0 && ::faccessat(s->folder, s->name.c_str(), W_OK, AT_EACCESS) != 0)) {
            error_ = failure(EACCES, s->destination, "The file is read-only");
            return false;
        }
    }

    removeStaleTemporaries(s->folder);
    const mode_t mode = existed ? (old.st_mode & 07777) : 0666;  // a new file: 0666 less the umask
#if defined(O_TMPFILE)
    s->fd = ::openat(s->folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#endif
    if (s->fd < 0) {
        // No unnamed temporaries here: a named one, created exclusively, never through a link.
        for (int attempt = 0; attempt < 100 && s->fd < 0; ++attempt) {
            std::string name = temporaryName(static_cast<std::uint64_t>(::getpid()));
            s->fd = ::openat(s->folder, name.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, mode);
            if (s->fd >= 0) {
                s->tempName = std::move(name);
                lockTemporary(s->fd, F_WRLCK);  // where the system keeps no locks, the name alone says
            } else if (errno != EEXIST) {
                break;
            }
        }
        if (s->fd < 0) {
            error_ = failure(errno, s->folderPath);
            return false;
        }
    }
    if (existed) {
        (void)!::fchown(s->fd, old.st_uid, old.st_gid);  // where allowed; the file is ours otherwise
        ::fchmod(s->fd, mode);
    }
    state_ = std::move(s);
    return true;
}

bool ReplacingFileSink::write(std::string_view piece) {
    if (!state_) return false;
    const std::size_t size = piece.size();
    while (!piece.empty()) {
        const ssize_t n = ::write(state_->fd, piece.data(), piece.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = failure(errno, state_->destination);
            return false;
        }
        piece.remove_prefix(static_cast<std::size_t>(n));
    }
    state_->wrote(size);
    return true;
}

bool ReplacingFileSink::writePieces(std::span<const std::string_view> pieces) {
    if (!state_) return false;
    constexpr std::size_t kBatch = 512;  // well under the system's limit of pieces per call
    iovec vec[kBatch];
    while (!pieces.empty()) {
        std::size_t n = 0, size = 0;
        for (; n < pieces.size() && n < kBatch; ++n) {
            vec[n] = {const_cast<char*>(pieces[n].data()), pieces[n].size()};
            size += pieces[n].size();
        }
        std::size_t first = 0;  // the first piece not yet written whole
        while (first < n) {
            const ssize_t put = ::writev(state_->fd, vec + first, static_cast<int>(n - first));
            if (put < 0) {
                if (errno == EINTR) continue;
                error_ = failure(errno, state_->destination);
                return false;
            }
            auto left = static_cast<std::size_t>(put);
            while (first < n && left >= vec[first].iov_len) left -= vec[first++].iov_len;
            if (first < n) {
                vec[first].iov_base = static_cast<char*>(vec[first].iov_base) + left;
                vec[first].iov_len -= left;
            }
        }
        state_->wrote(size);
        pieces = pieces.subspan(n);
    }
    return true;
}

bool ReplacingFileSink::commit() {
    if (!state_) return false;
    State& s = *state_;
    auto fail = [&](int number) {
        error_ = failure(number, s.destination);
        state_.reset();  // closes and removes the temporary
        return false;
    };
    if (s.direct) {
        const int fd = s.fd;
        s.fd = -1;
        if (::close(fd) != 0) return fail(errno);
        state_.reset();
        return true;
    }
    if (::fsync(s.fd) != 0) return fail(errno);
    if (s.tempName.empty()) {
        // Give the unnamed temporary a name beside the target, then rename that over it: a link
        // cannot replace an existing name.
        const std::string self = "/proc/self/fd/" + std::to_string(s.fd);
        for (int attempt = 0; attempt < 100 && s.tempName.empty(); ++attempt) {
            std::string name = temporaryName(static_cast<std::uint64_t>(::getpid()));
            int r = ::linkat(AT_FDCWD, self.c_str(), s.folder, name.c_str(), AT_SYMLINK_FOLLOW);
#if defined(AT_EMPTY_PATH)
            if (r != 0 && errno == ENOENT) r = ::linkat(s.fd, "", s.folder, name.c_str(), AT_EMPTY_PATH);
#endif
            if (r == 0) s.tempName = std::move(name);
            else if (errno != EEXIST) return fail(errno);
        }
        if (s.tempName.empty()) return fail(EEXIST);
    }
    const int fd = s.fd;
    s.fd = -1;
    if (::close(fd) != 0) return fail(errno);
    if (::renameat(s.folder, s.tempName.c_str(), s.folder, s.name.c_str()) != 0) return fail(errno);
    s.tempName.clear();
    ::fsync(s.folder);  // the rename on the disk; the file is in place either way
    state_.reset();
    return true;
}

void ReplacingFileSink::abort() { state_.reset(); }

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace vornik::platform

#endif
