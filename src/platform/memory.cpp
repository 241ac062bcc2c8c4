/*
 * Hands out one shared memory resource for big buffers; on Linux it splits requests by size
 * between the heap and anonymous mappings, elsewhere it is the heap itself.
 */
#include "platform/memory.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <new>

namespace vornik::platform {
namespace {

#if defined(__linux__)
class HugePageResource : public std::pmr::memory_resource {
    static constexpr std::size_t kSmall = 1 << 20;  // below this the heap does better

    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        if (bytes < kSmall) return std::pmr::new_delete_resource()->allocate(bytes, alignment);
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        // Only a hint: the mapping works with ordinary pages too, so the result is not checked.
        madvise(p, bytes, MADV_HUGEPAGE);
        return p;
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
        // Has to make the same choice as do_allocate from the same size: 1048575 bytes go back to
        // the heap, 1048576 to munmap.
        if (bytes < kSmall) return std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
        munmap(p, bytes);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};
#endif

}  // namespace

std::pmr::memory_resource* largeBufferResource() {
#if defined(__linux__)
    static HugePageResource resource;
    return &resource;
#else
    return std::pmr::new_delete_resource();
#endif
}

}  // namespace vornik::platform
