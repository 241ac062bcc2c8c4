#include "platform/file_image.hpp"

#include <algorithm>
#include <cerrno>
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
// A lease can only be taken on a file of one's own on a local file system; where it cannot be
// taken the file is read into memory instead.
struct Slot {
    enum : int { Free, Live, Busy, Copied };
    std::atomic<int> state{Free};
    int fd = -1;
    char* addr = nullptr;
    std::size_t length = 0;  // whole pages
};
constexpr std::size_t kSlots = 32;
Slot slots[kSlots];

std::size_t pageRound(std::size_t n) {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (n + page - 1) / page * page;
}

// Replaces the mapping with a copy of its bytes and gives up the lease; false when there was no
// memory for the copy (the lease then stays until the system breaks it after its timeout). Safe
// in a signal handler: system calls and memcpy only.
bool detach(Slot& s) {
    void* copy = mmap(nullptr, s.length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED) return false;
    std::memcpy(copy, s.addr, s.length);
    mprotect(copy, s.length, PROT_READ);
    if (mremap(copy, s.length, s.length, MREMAP_MAYMOVE | MREMAP_FIXED, s.addr) == MAP_FAILED) {
        munmap(copy, s.length);
        return false;
    }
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

// Installs the handler once; false when the program already handles SIGIO itself.
bool leaseSignalReady() {
    static const bool ready = [] {
        struct sigaction old {};
        if (sigaction(SIGIO, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL)
            return false;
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
    munmap(s.addr, s.length);
    s.addr = nullptr;
    s.fd = -1;
    s.state.store(Slot::Free);
}

// Maps an open file under a lease. On success the image owns fd and closes it when the last holder
// lets go; false, with nothing left behind and fd still the caller's, where that cannot be done.
bool mapLeased(int fd, std::size_t size, FileImage& image) {
    if (!leaseSignalReady() || fcntl(fd, F_SETSIG, SIGIO) != 0) return false;
    const std::size_t length = pageRound(size);
    void* addr = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    if (addr == MAP_FAILED) return false;
    Slot* slot = nullptr;
    for (Slot& s : slots) {
        int free = Slot::Free;
        if (s.state.compare_exchange_strong(free, Slot::Busy)) {
            slot = &s;
            break;
        }
    }
    if (slot == nullptr) {
        munmap(addr, length);
        return false;
    }
    slot->fd = fd;
    slot->addr = static_cast<char*>(addr);
    slot->length = length;
    slot->state.store(Slot::Live);
    // Taken after mapping, so a break arriving at once finds the mapping to copy; the size is
    // checked once the lease holds, since the file may have been cut before.
    struct stat st {};
    if (fcntl(fd, F_SETLEASE, F_RDLCK) != 0 || fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) != size) {
        unmap(*slot);
        return false;
    }
    image.bytes = std::shared_ptr<const char[]>(static_cast<const char*>(addr), [slot, fd](const char*) {
        unmap(*slot);
        close(fd);
    });
    image.size = size;
    image.mapped = true;
    return true;
}

ImageStatus readOpen(int fd, std::size_t size, FileImage& image, const ImageOptions& options) {
    std::shared_ptr<char[]> bytes = allocateImage(size, options.memory);
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, bytes.get() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            image.error.number = n < 0 ? errno : EIO;
            return ImageStatus::CannotRead;
        }
        got += static_cast<std::size_t>(n);
    }
    image.bytes = std::move(bytes);
    image.size = size;
    image.mapped = false;
    return ImageStatus::Loaded;
}

#endif

}  // namespace

namespace {

ImageStatus load(const std::string& path, FileImage& image, const ImageOptions& options) {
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
    if (size >= options.smallestMapped && size > 0 && mapLeased(fd, size, image)) return ImageStatus::Loaded;
    ImageStatus status;
    try {
        status = readOpen(fd, size, image, options);
    } catch (const std::bad_alloc&) {
        image.error.number = ENOMEM;
        status = ImageStatus::CannotRead;
    }
    close(fd);
    return status;
#else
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

ImageStatus loadFileImage(const std::string& path, FileImage& image, const ImageOptions& options) {
    image = {};
    const ImageStatus status = load(path, image, options);
    if (status != ImageStatus::Loaded) {
        if (image.error.number == 0) image.error.number = EIO;
        if (image.error.reason.empty()) image.error.reason = systemErrorText(image.error.number);
        image.error.path = path;
    }
    return status;
}

}  // namespace vornik::platform
