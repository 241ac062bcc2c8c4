#pragma once
// A bounded, forward-only view over bytes of a file. Every read checks what remains first, so a
// size read from the file can never carry a read past its record or its subrecord.

#include <cstring>
#include <string_view>
#include <type_traits>

#include "format/bytes.hpp"

namespace vornik {

class Cursor {
public:
    Cursor() = default;
    // data: the bytes; base: the absolute file offset of data[0], for error messages;
    // subrecord: the tag of the subrecord whose value these bytes are (0 for none), named by a
    // read that runs past them.
    Cursor(std::string_view data, std::size_t base = 0, Tag subrecord = 0)
        : data_(data), base_(base), subrecord_(subrecord) {}

    std::size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ == data_.size(); }
    std::size_t position() const { return pos_; }
    std::size_t offset() const { return base_ + pos_; }  // absolute offset in the file
    Tag subrecord() const { return subrecord_; }

    std::uint8_t u8() { return take<std::uint8_t>(); }
    std::int8_t i8() { return take<std::int8_t>(); }
    std::uint16_t u16() { return take<std::uint16_t>(); }
    std::int16_t i16() { return take<std::int16_t>(); }
    std::uint32_t u32() { return take<std::uint32_t>(); }
    std::int32_t i32() { return take<std::int32_t>(); }
    float f32() { return take<float>(); }
    Tag tag() { return take<Tag>(); }

    // A fixed-layout value: a trivially copyable struct whose size is its wire size.
    template <class T>
    T pod() {
        return take<T>();
    }

    std::string_view bytes(std::size_t n) {
        need(n);
        std::string_view v = data_.substr(pos_, n);
        pos_ += n;
        return v;
    }
    void skip(std::size_t n) {
        need(n);
        pos_ += n;
    }
    // The next n bytes as a cursor of their own, of the same subrecord; this cursor moves past
    // them.
    Cursor sub(std::size_t n) {
        std::size_t at = offset();
        return Cursor(bytes(n), at, subrecord_);
    }
    // Everything that remains.
    std::string_view rest() { return bytes(remaining()); }
    // Peeks at the bytes at the current position without moving.
    std::string_view peek(std::size_t n) const {
        return data_.substr(pos_, n < remaining() ? n : remaining());
    }

private:
    template <class T>
    T take() {
        static_assert(std::is_trivially_copyable_v<T>);
        need(sizeof(T));
        T v;
        std::memcpy(&v, data_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    void need(std::size_t n) const {
        if (n > remaining()) overrun(n);
    }
    [[noreturn]] void overrun(std::size_t n) const;

    std::string_view data_;
    std::size_t base_ = 0;
    std::size_t pos_ = 0;
    Tag subrecord_ = 0;
};

}  // namespace vornik
