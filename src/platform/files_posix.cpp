// The files interface on POSIX systems (Linux first: unnamed temporaries through O_TMPFILE).

#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

struct ReplacingFileSink::State {
    int folder = -1;         // the destination's folder, open
    int fd = -1;             // the temporary
    std::string folderPath;  // for messages
    std::string name;        // the destination's name in its folder
    std::string destination; // the full path written
    std::string tempName;    // the temporary's name once it has one
    bool direct = false;     // fd is the destination itself: a device or a pipe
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
    if (!followLinks(path, s->destination, error_)) return false;
    s->folderPath = folderPart(s->destination);
    s->name = namePart(s->destination);
    s->folder = ::open(s->folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (s->folder < 0) {
        error_ = failure(errno, s->folderPath);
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
            // A device or a pipe cannot be replaced, only written into (a list sent to
            // /dev/stdout); opened without waiting for a reader, then written as usual.
            s->fd = ::openat(s->folder, s->name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (s->fd < 0 || ::fcntl(s->fd, F_SETFL, 0) != 0) {
                error_ = failure(errno, s->destination);
                return false;
            }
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

    const mode_t mode = existed ? (old.st_mode & 07777) : 0666;  // a new file: 0666 less the umask
#if defined(O_TMPFILE)
    s->fd = ::openat(s->folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#endif
    if (s->fd < 0) {
        // No unnamed temporaries here: a named one, created exclusively, never through a link.
        for (int attempt = 0; attempt < 100 && s->fd < 0; ++attempt) {
            std::string name = temporaryName(static_cast<std::uint64_t>(::getpid()));
            s->fd = ::openat(s->folder, name.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, mode);
            if (s->fd >= 0) s->tempName = std::move(name);
            else if (errno != EEXIST) break;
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
    while (!piece.empty()) {
        const ssize_t n = ::write(state_->fd, piece.data(), piece.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = failure(errno, state_->destination);
            return false;
        }
        piece.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool ReplacingFileSink::writePieces(std::span<const std::string_view> pieces) {
    if (!state_) return false;
    constexpr std::size_t kBatch = 512;  // well under the system's limit of pieces per call
    iovec vec[kBatch];
    while (!pieces.empty()) {
        std::size_t n = 0;
        for (; n < pieces.size() && n < kBatch; ++n)
            vec[n] = {const_cast<char*>(pieces[n].data()), pieces[n].size()};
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
