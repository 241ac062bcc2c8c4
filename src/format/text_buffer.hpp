#pragma once
// A text written into room made for each piece beforehand: the writer asks for room for the most
// a piece can take, puts the piece there through a pointer and says where it ended. The room is
// not cleared first (a std::string clears every byte of the room it makes), and a buffer kept and
// written into again keeps its memory. The record dump and the JSON form write their texts so.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace vornik {

class TextBuffer {
public:
    // Room for n more bytes; where they go.
    char* room(std::size_t n) {
        if (capacity_ - size_ < n) {
            const std::size_t capacity = std::max({2 * capacity_, size_ + n, kFirstRoom});
            auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
            if (size_ != 0) std::memcpy(bytes.get(), bytes_.get(), size_);
            bytes_ = std::move(bytes);
            capacity_ = capacity;
        }
        return bytes_.get() + size_;
    }
    // The text now ends at p, within the room made last.
    void endAt(const char* p) { size_ = static_cast<std::size_t>(p - bytes_.get()); }

    std::size_t size() const { return size_; }
    std::string_view text() const { return {bytes_.get(), size_}; }
    // Back to an earlier size; clear() to none. The memory stays.
    void resize(std::size_t n) { size_ = n; }
    void clear() { size_ = 0; }

private:
    static constexpr std::size_t kFirstRoom = 4096;
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0, size_ = 0;
};

}  // namespace vornik
