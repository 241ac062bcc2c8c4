#pragma once
// Memory for records decoded together: taken in large blocks and given back all at once when
// the records that use it are gone, rather than one heap allocation per box and list.
//
// The decoding of an array's records on the machine's cores gives each share its own arena; a
// record's rarer parts (a response's fields and lists, a reference's details) are made in it.
// Blocks are a quarter megabyte, so threads decoding side by side take their memory a block at a
// time rather than each growing its heap a page at a time. Memory given back to an arena is not
// reused: a part replaced after decoding is made on the heap instead (see Boxed in
// records/common.hpp).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <vector>

namespace vornik {

class BlockArena : public std::pmr::memory_resource {
public:
    BlockArena() = default;
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;
    ~BlockArena() override = default;

private:
    static constexpr std::size_t kBlock = 256 * 1024;

    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        // Shared work gives each thread its own arena; the lock is for a list grown later, after
        // decoding, from whichever thread changes it.
        std::lock_guard lock(mutex_);
        std::size_t at = (used_ + alignment - 1) & ~(alignment - 1);
        if (blocks_.empty() || at + bytes > size_) {
            const std::size_t size = bytes + alignment > kBlock ? bytes + alignment : kBlock;
            blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
            const auto base = reinterpret_cast<std::uintptr_t>(blocks_.back().get());
            size_ = size;
            used_ = 0;
            at = ((base + alignment - 1) & ~(alignment - 1)) - base;
        }
        used_ = at + bytes;
        return blocks_.back().get() + at;
    }
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::mutex mutex_;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t size_ = 0;  // of the last block
    std::size_t used_ = 0;  // of the last block
};

// The arenas of one array of records: one per share of a decoding. Copying the array copies its
// records onto the heap, so a copy starts with no arenas; an array given another's records keeps
// its own arenas as well until it goes, since records it held may still have parts in them.
class ArenaSet {
public:
    ArenaSet() = default;
    ArenaSet(const ArenaSet&) {}
    ArenaSet(ArenaSet&& o) noexcept : arenas_(std::move(o.arenas_)) {}
    ArenaSet& operator=(const ArenaSet&) { return *this; }
    ArenaSet& operator=(ArenaSet&& o) noexcept {
        for (auto& a : o.arenas_) arenas_.push_back(std::move(a));
        o.arenas_.clear();
        return *this;
    }
    ~ArenaSet() = default;

    // A new arena; safe to call from several threads at once.
    BlockArena* add() {
        std::lock_guard lock(mutex_);
        arenas_.push_back(std::make_unique<BlockArena>());
        return arenas_.back().get();
    }
    // Only once nothing uses the arenas any more.
    void clear() { arenas_.clear(); }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<BlockArena>> arenas_;
};

}  // namespace vornik
