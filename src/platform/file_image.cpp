#include "platform/file_image.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

#if defined(__linux__)
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#endif

#include "platform/native.hpp"

namespace vornik::platform {
namespace {

std::shared_ptr<char[]> allocateImage(std::size_t size, std::pmr::memory_resource* memory) {
    return std::allocate_shared_for_overwrite<char[]>(
        std::pmr::polymorphic_allocator<char>(memory ? memory : std::pmr::new_delete_resource()), size);
}

#if defined(__linux__)

// A mapped file is kept safe by a read lease on it: before another program may open the file for
// writing or truncate it, the system signals us and holds that program back until we give the
// lease up. The signal handler copies the mapped bytes into memory of our own, puts the copy in
// the mapping's place (same address, same bytes, in one step, so a reader of the image never sees
// a gap) and then gives the lease up. From then on the image no longer depends on the file.
//
// The lease cannot hold back everything: an open for reading with O_TRUNC cuts the file without
// breaking it, and a lease that is not given up in time (the program stopped, the copy impossible
// for want of memory) is broken by the system, which then lets the other program go on. Pages
// of the mapping past the file's new end then raise SIGBUS when read. A second handler puts
// zero pages in their place (from the faulting page to the end of the mapping) and marks the
// image as changed, so the read goes on and the command can refuse what it read.
//
// A lease can only be taken on a file of one's own on a local file system; where it cannot be
// taken the file is read into memory instead.
struct Slot {
    enum : int { Free, Live, Busy, Copied };
    std::atomic<int> state{Free};
    int fd = -1;
    std::atomic<char*> addr{nullptr};
    std::size_t length = 0;  // whole pages
    off_t size = 0;          // the file's size when it was mapped
    timespec modified{};     // and its time of last change
    std::atomic<bool> lost{false};  // the image no longer holds the file's bytes as mapped
};
constexpr std::size_t kSlots = 32;
Slot slots[kSlots];
std::size_t gPage = 0;

std::size_t pageRound(std::size_t n) { return (n + gPage - 1) / gPage * gPage; }

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Replaces the mapping with a copy of its bytes and gives up the lease; false when there was no
// memory for the copy (the lease then stays until the system breaks it after its timeout). When
// the file had changed before the copy was made (the lease broken by its timeout while the
// program was stopped), the copy may hold the other program's bytes: the image is marked. Safe
// in a signal handler: system calls and memcpy only.
bool detach(Slot& s) {
    char* addr = s.addr.load();
    void* copy = mmap(nullptr, s.length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED) return false;
    std::memcpy(copy, addr, s.length);  // pages lost already come in as zeros (onBusError)
    mprotect(copy, s.length, PROT_READ);
    if (mremap(copy, s.length, s.length, MREMAP_MAYMOVE | MREMAP_FIXED, addr) == MAP_FAILED) {
        munmap(copy, s.length);
        return false;
    }
    struct stat st {};
    if (fstat(s.fd, &st) != 0 || st.st_size != s.size || !sameTime(st.st_mtim, s.modified)) s.lost.store(true);
    fcntl(s.fd, F_SETLEASE, F_UNLCK);
    return true;
}

void onLeaseBreak(int, siginfo_t* info, void*) {
    const int saved = errno;
    for (Slot& s : slots) {
        int live = Slot::Live;
        if (!s.state.compare_exchange_strong(live, Slot::Busy)) continue;
        s.state.store(s.fd == info->si_fd && detach(s) ? Slot::Copied : Slot::Live);
    }
    errno = saved;
}

struct sigaction gPreviousBusAction {};

// A page of a mapping gone with the end of its file: zero pages in its place and in the place of
// every page after it, and the image marked. Any other SIGBUS is handed on to what handled it
// before, or ends the program as it would have without us.
void onBusError(int sig, siginfo_t* info, void* context) {
    const int saved = errno;
    if (info->si_code > 0) {  // raised by a fault, not sent by a program
        auto* at = static_cast<char*>(info->si_addr);
        for (Slot& s : slots) {
            char* addr = s.addr.load();
            if (addr == nullptr || at < addr || at >= addr + s.length) continue;
            char* page = addr + static_cast<std::size_t>(at - addr) / gPage * gPage;
            const std::size_t rest = s.length - static_cast<std::size_t>(page - addr);
            if (mmap(page, rest, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
                s.lost.store(true);
                errno = saved;
                return;
            }
        }
    }
    if (gPreviousBusAction.sa_flags & SA_SIGINFO) {
        gPreviousBusAction.sa_sigaction(sig, info, context);
    } else if (gPreviousBusAction.sa_handler != SIG_DFL && gPreviousBusAction.sa_handler != SIG_IGN) {
        gPreviousBusAction.sa_handler(sig);
    } else {
        // Blocked until the handler returns; then the default action ends the program.
        signal(SIGBUS, SIG_DFL);
        raise(SIGBUS);
    }
    errno = saved;
}

// Installs the handlers once; false when the program already handles SIGIO itself, or a handler
// cannot be installed (nothing is mapped then).
bool signalsReady() {
    static const bool ready = [] {
        gPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        struct sigaction old {};
        if (sigaction(SIGIO, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL)
            return false;
        struct sigaction bus {};
        bus.sa_sigaction = onBusError;
        bus.sa_flags = SA_SIGINFO;
        sigemptyset(&bus.sa_mask);
        sigaddset(&bus.sa_mask, SIGIO);
        if (sigaction(SIGBUS, &bus, &gPreviousBusAction) != 0) return false;
        struct sigaction sa {};
        sa.sa_sigaction = onLeaseBreak;
        sa.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&sa.sa_mask);
        return sigaction(SIGIO, &sa, nullptr) == 0;
    }();
    return ready;
}

// Takes a slot from the handler's reach; returns the state it had (Live or Copied).
int claim(Slot& s) {
    for (;;) {
        int state = s.state.load();
        if (state == Slot::Busy) {
            std::this_thread::yield();
            continue;
        }
        if (s.state.compare_exchange_weak(state, Slot::Busy)) return state;
    }
}

// Unmaps a slot's image and frees the slot; the file descriptor is the caller's.
void unmap(Slot& s) {
    if (claim(s) == Slot::Live) fcntl(s.fd, F_SETLEASE, F_UNLCK);
    char* addr = s.addr.exchange(nullptr);
    munmap(addr, s.length);
    s.fd = -1;
    s.lost.store(false);
    s.state.store(Slot::Free);
}

// Maps an open file under a lease. On success the image owns fd and closes it when the last holder
// lets go; false, with nothing left behind and fd still the caller's, where that cannot be done.
bool mapLeased(int fd, const struct stat& st, FileImage& image) {
    if (!signalsReady() || fcntl(fd, F_SETSIG, SIGIO) != 0) return false;
    const auto size = static_cast<std::size_t>(st.st_size);
    const std::size_t length = pageRound(size);
    void* addr = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    if (addr == MAP_FAILED) return false;
    std::size_t index = kSlots;
    for (std::size_t i = 0; i < kSlots; ++i) {
        int free = Slot::Free;
        if (slots[i].state.compare_exchange_strong(free, Slot::Busy)) {
            index = i;
            break;
        }
    }
    if (index == kSlots) {
        munmap(addr, length);
        return false;
    }
    Slot* slot = &slots[index];
    slot->fd = fd;
    slot->length = length;
    slot->size = st.st_size;
    slot->modified = st.st_mtim;
    slot->lost.store(false);
    slot->addr.store(static_cast<char*>(addr));
    slot->state.store(Slot::Live);
    // Taken after mapping, so a break arriving at once finds the mapping to copy; the size is
    // checked once the lease holds, since the file may have been cut before.
    struct stat now {};
    if (fcntl(fd, F_SETLEASE, F_RDLCK) != 0 || fstat(fd, &now) != 0 || now.st_size != st.st_size) {
        unmap(*slot);
        return false;
    }
    image.bytes = std::shared_ptr<const char[]>(static_cast<const char*>(addr), [slot, fd](const char*) {
        unmap(*slot);
        close(fd);
    });
    image.size = size;
    image.mapped = true;
    image.slot = static_cast<int>(index);
    return true;
}

// Reads an open file whose status was st. A file that ends early, or whose size or time of last
// change differ once it has been read, was changed by another program while it was read.
ImageStatus readOpen(int fd, const struct stat& st, FileImage& image, const ImageOptions& options) {
    const auto size = static_cast<std::size_t>(st.st_size);
    std::shared_ptr<char[]> bytes = allocateImage(size, options.memory);
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, bytes.get() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) return ImageStatus::Changed;
        if (n < 0) {
            image.error.number = errno;
            return ImageStatus::CannotRead;
        }
        got += static_cast<std::size_t>(n);
    }
    struct stat after {};
    if (fstat(fd, &after) != 0 || after.st_size != st.st_size || !sameTime(after.st_mtim, st.st_mtim))
        return ImageStatus::Changed;
    image.bytes = std::move(bytes);
    image.size = size;
    image.mapped = false;
    return ImageStatus::Loaded;
}

#endif

}  // namespace

namespace {

// The standard input, read to its end (a pipe, a terminal, a file).
ImageStatus loadStandardInput(FileImage& image, const ImageOptions& options) {
    std::string in;
    char buffer[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        in.append(buffer, n);
        if (n < sizeof buffer) break;
    }
    if (std::ferror(stdin)) {
        image.error.number = errno ? errno : EIO;
        return ImageStatus::CannotRead;
    }
    std::shared_ptr<char[]> bytes = allocateImage(in.size(), options.memory);
    std::memcpy(bytes.get(), in.data(), in.size());
    image.bytes = std::move(bytes);
    image.size = in.size();
    return ImageStatus::Loaded;
}

ImageStatus load(const std::string& path, FileImage& image, const ImageOptions& options) {
    if (isStandardStream(path)) return loadStandardInput(image, options);
#if defined(__linux__)
    // Not blocking: a pipe is refused below, not waited on.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        image.error.number = errno;
        return ImageStatus::CannotOpen;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        image.error.number = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        if (!S_ISDIR(st.st_mode)) image.error.reason = "Not a regular file";
        close(fd);
        return ImageStatus::CannotRead;
    }
    fcntl(fd, F_SETFL, 0);
    const auto size = static_cast<std::size_t>(st.st_size);
    if (options.mayMap && size >= options.smallestMapped && size > 0 && mapLeased(fd, st, image))
        return ImageStatus::Loaded;
    ImageStatus status;
    try {
        status = readOpen(fd, st, image, options);
    } catch (const std::bad_alloc&) {
        image.error.number = ENOMEM;
        status = ImageStatus::CannotRead;
    }
    close(fd);
    return status;
#else
    std::error_code ec;
    if (std::filesystem::is_directory(nativePath(path), ec)) {
        image.error.number = EISDIR;
        return ImageStatus::CannotRead;
    }
    std::ifstream in(nativePath(path), std::ios::binary);
    if (!in) {
        image.error.number = ENOENT;
        return ImageStatus::CannotOpen;
    }
    in.seekg(0, std::ios::end);
    std::streamoff end = in.tellg();
    if (end < 0) return ImageStatus::CannotRead;
    in.seekg(0, std::ios::beg);
    const auto size = static_cast<std::size_t>(end);
    std::shared_ptr<char[]> bytes;
    try {
        bytes = allocateImage(size, options.memory);
    } catch (const std::bad_alloc&) {
        image.error.number = ENOMEM;
        return ImageStatus::CannotRead;
    }
    if (size > 0 && !in.read(bytes.get(), end)) return ImageStatus::CannotRead;
    image.bytes = std::move(bytes);
    image.size = size;
    return ImageStatus::Loaded;
#endif
}

}  // namespace

FileError changedWhileReadError(const std::string& path) {
    return {EAGAIN, path, "The file was changed by another program while being read"};
}

bool FileImage::changed() const {
#if defined(__linux__)
    if (!mapped || slot < 0 || !bytes) return false;
    const Slot& s = slots[slot];
    if (s.lost.load()) return true;
    // Still mapped from the file: cut by a program the lease does not hold back, with no page
    // past its new end read yet.
    struct stat st {};
    return s.state.load() == Slot::Live && (fstat(s.fd, &st) != 0 || st.st_size != s.size);
#else
    return false;
#endif
}

ImageStatus loadFileImage(const std::string& path, FileImage& image, const ImageOptions& options) {
    image = {};
    const ImageStatus status = load(path, image, options);
    if (status == ImageStatus::Changed) {
        image = {};
        image.error = changedWhileReadError(path);
    } else if (status != ImageStatus::Loaded) {
        if (image.error.number == 0) image.error.number = EIO;
        if (image.error.reason.empty()) image.error.reason = systemErrorText(image.error.number);
        image.error.path = path;
    }
    return status;
}

}  // namespace vornik::platform
