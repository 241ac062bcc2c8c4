#pragma once
// Tags, byte strings and the one error type of the file codec.

#include <algorithm>
#include <bit>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vornik {

static_assert(std::endian::native == std::endian::little,
              "the game's files are little-endian and fixed layouts are copied as they stand");

// A record or subrecord tag: its four ASCII characters, first character in the low byte, so
// that the 32-bit value equals the four bytes read little-endian from the file.
using Tag = std::uint32_t;

constexpr Tag fourcc(const char (&s)[5]) {
    return static_cast<Tag>(static_cast<unsigned char>(s[0])) |
           static_cast<Tag>(static_cast<unsigned char>(s[1])) << 8 |
           static_cast<Tag>(static_cast<unsigned char>(s[2])) << 16 |
           static_cast<Tag>(static_cast<unsigned char>(s[3])) << 24;
}

// The four characters of a tag, as they stand in the file.
std::string tagText(Tag tag);
// The tag of four characters (the first four of a longer text; a shorter one padded with zeros).
Tag tagOf(std::string_view text);

// Texts and record data are byte strings: Windows-1252 bytes, one character per byte.
using Bytes = std::string;

// Bytes that stay in the buffer they were read into: an undecoded record's data points into the
// image of the file it came from, which lives as long as any record points into it. Never
// changed once read; compared by content.
class SharedBytes {
public:
    SharedBytes() = default;
    SharedBytes(std::shared_ptr<const char[]> owner, std::string_view view)
        : owner_(std::move(owner)), view_(view) {}
    // Bytes of its own, copied.
    explicit SharedBytes(std::string_view bytes) {
        auto copy = std::make_shared<char[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), copy.get());
        view_ = std::string_view(copy.get(), bytes.size());
        owner_ = std::move(copy);
    }
    std::string_view view() const { return view_; }
    operator std::string_view() const { return view_; }
    std::size_t size() const { return view_.size(); }
    bool empty() const { return view_.empty(); }
    friend bool operator==(const SharedBytes& a, const SharedBytes& b) { return a.view_ == b.view_; }
    friend bool operator==(const SharedBytes& a, std::string_view b) { return a.view_ == b; }

private:
    std::shared_ptr<const char[]> owner_;
    std::string_view view_;
};

// The bytes of a text subrecord in 12 bytes: a view into the file image the store keeps alive
// (as read; only the subrecord reader makes one), or bytes of its own (a text set by an edit). A
// copy always has bytes of its own, so a record copied out of the store outlives the file it came
// from; a move keeps the view, so texts handed from the reader into a record cost nothing. Records
// themselves cannot be moved (RecordBase): moving one copies it, texts included.
class Text {
public:
    // Texts longer than this cannot be held; the file reader refuses a decoded record longer
    // than this.
    static constexpr std::size_t kMaxLength = 0x7FFFFFFF;

    Text() = default;
    // Bytes of its own, copied.
    Text(std::string_view s) { assign(s); }
    Text(const std::string& s) : Text(std::string_view(s)) {}
    Text(const char* s) : Text(std::string_view(s)) {}
    Text(const Text& o) { assign(o.str()); }
    Text(Text&& o) noexcept : p_(o.p_), n_(o.n_) {
        o.p_ = nullptr;
        o.n_ = 0;
    }
    Text& operator=(const Text& o) {
        if (this != &o) {
            Text copy(o);
            swap(copy);
        }
        return *this;
    }
    Text& operator=(Text&& o) noexcept {
        Text moved(std::move(o));
        swap(moved);
        return *this;
    }
    ~Text() {
        if (n_ & kOwned) delete[] p_;
    }
    void swap(Text& o) noexcept {
        std::swap(p_, o.p_);
        std::swap(n_, o.n_);
    }

    std::string_view str() const { return std::string_view(p_, size()); }
    operator std::string_view() const { return str(); }
    const char* data() const { return p_; }
    std::size_t size() const { return n_ & ~kOwned; }
    bool empty() const { return size() == 0; }
    // Whether the bytes are a view rather than a copy of their own.
    bool isView() const { return (n_ & kOwned) == 0 && p_ != nullptr; }
    // The text from a position on: a view of the same bytes when this is a view, a copy otherwise.
    Text suffix(std::size_t from) const {
        if (!isView()) return Text(str().substr(from));
        return view(str().substr(from));
    }

    friend bool operator==(const Text& a, const Text& b) { return a.str() == b.str(); }
    friend bool operator==(const Text& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const Text& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const Text& a, const char* b) { return a.str() == b; }

private:
    // Views are made only by the subrecord reader, over the file image the store keeps alive.
    friend class SubrecordReader;
    static Text view(std::string_view s) {
        if (s.size() > kMaxLength) throw std::length_error("a text of more than 2 GB");
        Text t;
        t.p_ = s.data();
        t.n_ = static_cast<std::uint32_t>(s.size());
        return t;
    }

    static constexpr std::uint32_t kOwned = 0x80000000u;
    void assign(std::string_view s) {
        if (s.empty()) return;
        if (s.size() > kMaxLength) throw std::length_error("a text of more than 2 GB");
        char* copy = new char[s.size()];
        std::copy(s.begin(), s.end(), copy);
        p_ = copy;
        n_ = static_cast<std::uint32_t>(s.size()) | kOwned;
    }
    const char* p_ = nullptr;
    std::uint32_t n_ = 0;  // the length; the top bit set when the bytes are the text's own
};
std::ostream& operator<<(std::ostream& os, const Text& t);

// A file that cannot be framed: a size that points past the end of its record or file, a
// truncated header. Carries where it happened so the message can name it.
class FormatError : public std::runtime_error {
public:
    FormatError(const std::string& what, std::size_t offset, Tag recordTag, Tag subrecordTag)
        : std::runtime_error(what), offset_(offset), recordTag_(recordTag), subrecordTag_(subrecordTag) {}
    std::size_t offset() const { return offset_; }
    Tag recordTag() const { return recordTag_; }
    Tag subrecordTag() const { return subrecordTag_; }

private:
    std::size_t offset_;
    Tag recordTag_;
    Tag subrecordTag_;
};

[[noreturn]] void throwFormatError(const std::string& what, std::size_t offset, Tag recordTag = 0,
                                   Tag subrecordTag = 0);

// An error while writing a record that its writer cannot put into the file: why, and which record
// and subrecord. The app layer words it for the user. A record the file holds but cannot be
// written as it stands (a script whose sizes disagree with its values) is a warning; the rest are
// plain errors. How either is shown is the caller's decision.
class WriteError : public std::runtime_error {
public:
    enum class Kind { Plain, Warning };
    enum class Reason {
        RecordTooLarge,               // a record of more than 4 GB
        SubrecordTooLarge,            // a subrecord of more than 4 GB
        MovedReferenceWithoutTarget,  // a moved reference naming neither a grid nor a cell
        SizeWithoutValue,             // a subrecord whose size says it has a value the record does not hold
    };
    explicit WriteError(Reason reason, std::string record = {}, Tag subrecord = 0, std::uint32_t size = 0)
        : std::runtime_error("a record cannot be written"), reason_(reason), record_(std::move(record)),
          subrecord_(subrecord), size_(size) {}
    Reason reason() const { return reason_; }
    Kind kind() const { return reason_ == Reason::SizeWithoutValue ? Kind::Warning : Kind::Plain; }
    const std::string& record() const { return record_; }  // the record's ID, where the reason names it
    Tag subrecord() const { return subrecord_; }
    std::uint32_t size() const { return size_; }

private:
    Reason reason_;
    std::string record_;
    Tag subrecord_;
    std::uint32_t size_;
};

}  // namespace vornik
