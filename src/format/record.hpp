#pragma once
// The framing every record shares: the record and subrecord headers, the deleted test, the
// undecoded record, the fields typed records are built from, and the subrecord reader and
// record writer through which every typed reader and writer goes.

#include <cstdint>
#include <memory_resource>
#include <string>
#include <type_traits>
#include <vector>

#include "format/bytes.hpp"
#include "format/cursor.hpp"

namespace vornik {

#pragma pack(push, 1)
// The 16 bytes in front of every record.
struct RecordHeader {
    Tag tag = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t headerWord = 0;  // kept and written back unread
    std::uint32_t flags = 0;
    bool operator==(const RecordHeader&) const = default;
};
// The 8 bytes in front of every subrecord.
struct SubrecordHeader {
    Tag tag = 0;
    std::uint32_t size = 0;
    bool operator==(const SubrecordHeader&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(RecordHeader) == 16);
static_assert(sizeof(SubrecordHeader) == 8);

// A record counts as deleted when the low byte of its flags word is 20 (0x14) or more: a
// comparison of that byte, not a test of one bit.
constexpr bool isDeleted(std::uint32_t flags) { return (flags & 0xFF) >= 20; }

// How a record's reader treats DELE subrecords: most skip them (deletion is carried by the flags
// word); CELL keeps them as a marker of its own.
enum class DeleMode { Skip, Keep };

// What every typed record structure begins with: the header word and the flags, as read (the data
// size is the writer's to compute from what it writes), and what the reader could not hold: from the first subrecord it could not decode to the end of
// the record, written back verbatim after the decoded subrecords.
//
// A record is copied, never moved: its texts view the file image the store keeps, so a record
// taken out of the store by a move would outlive the bytes it views. With its moves deleted, a
// move copies it (its texts get bytes of their own), and so does an array that grows.
struct RecordBase {
    static constexpr DeleMode dele = DeleMode::Skip;

    RecordBase() = default;
    RecordBase(const RecordBase&) = default;
    RecordBase& operator=(const RecordBase&) = default;
    RecordBase(RecordBase&&) = delete;
    RecordBase& operator=(RecordBase&&) = delete;
    ~RecordBase() = default;

    std::uint32_t headerWord = 0;
    std::uint32_t flags = 0;
    Text tail;

    bool deleted() const { return isDeleted(flags); }
    bool operator==(const RecordBase&) const = default;
};

// A text subrecord: its stored size and its text. For a terminated text the size counts the
// zero byte that ends it in the file and the text does not hold it; for a plain text, and for a
// terminated text stored without its zero byte, the size is the text's length. Size 0: the
// subrecord was absent. 16 bytes: the size sits beside the text's 12.
struct TextField {
    TextField() = default;
    TextField(std::uint32_t storedSize, Text value) : text(std::move(value)), size(storedSize) {}
    [[no_unique_address]] Text text;
    std::uint32_t size = 0;
    bool operator==(const TextField& o) const { return size == o.size && text == o.text; }
};
#if !defined(_MSC_VER)
static_assert(sizeof(TextField) == 16);
#endif

// A fixed-layout subrecord: its stored size and its value. Size 0: the subrecord was absent.
template <class T>
struct Field {
    std::uint32_t size = 0;
    T value{};
    bool operator==(const Field&) const = default;
};

// A record kept undecoded: LAND, the savegame-only tags and records of unknown tags.
struct RawRecord {
    Tag tag = 0;
    std::uint32_t headerWord = 0;
    std::uint32_t flags = 0;
    SharedBytes data;  // exactly data size bytes, undecoded; the data size is its length
    bool operator==(const RawRecord&) const = default;
};

// Thrown by a value reader when the current subrecord is not what the record type can hold
// (a fixed layout whose stored size differs, a terminated text of size 0, a slot beyond the last
// one). It ends the decoded part of the record; the record's tail starts at that subrecord.
struct EndOfDecoded {};

// Walks the subrecords of one record's data. Each value is read through a check of its stored
// size, before any field of the record is assigned, so a record stops decoding cleanly.
class SubrecordReader {
public:
    // dele: Skip passes over DELE subrecords of size 4; Keep hands them to the record's reader
    // like any other subrecord.
    explicit SubrecordReader(Cursor data, DeleMode dele = DeleMode::Skip)
        : all_(data.peek(data.remaining())), data_(data), dele_(dele) {}

    // Where the record's reader makes its rarer parts (boxes and lists); nullptr: the heap.
    void useArena(std::pmr::memory_resource* arena) { arena_ = arena; }
    std::pmr::memory_resource* arena() const { return arena_; }

    // Moves to the next subrecord. False at the end of the record, or when what remains cannot be
    // framed as a subrecord (a header cut short, a size running past the record): that remainder
    // becomes the tail.
    bool next();
    Tag tag() const { return header_.tag; }
    std::uint32_t size() const { return header_.size; }
    // The header of the subrecord after the current one; tag 0 when there is none that can be
    // framed.
    SubrecordHeader peek() const;

    // Texts are views into the bytes being read, which must outlive them (the store keeps the
    // file image alive) and be no longer than Text::kMaxLength (the file reader sees to both).
    TextField terminated();  // size 1 or more; held whole when its last byte is not zero
    TextField plain();       // exactly size bytes
    // What is left unread of the current subrecord's value, as a text; the value is then read.
    Text restAsText();
    template <class T>
    Field<T> fixed() {  // a fixed layout: size must equal the layout's size
        expectSize(sizeof(T));
        return {header_.size, value_.pod<T>()};
    }
    // The current subrecord's whole value, for layouts decoded by hand. Call expectSize or check
    // size() before reading from it.
    Cursor& value() { return value_; }
    void expectSize(std::size_t n) const {
        if (header_.size != n) stop();
    }
    [[noreturn]] static void stop() { throw EndOfDecoded{}; }

    // From the start of the current subrecord (or the point where framing failed) to the end of
    // the record: the undecoded tail. Empty when every subrecord was read.
    Text rest() const;
    // The record's data before that point: the part that was decoded.
    Text decodedPart() const;

    // Runs a record's reader (read(*this)) and returns the record's tail. Decoding ends early, the
    // rest of the record from the current subrecord on kept as the tail, in three cases only:
    // next() cannot frame what remains (a header cut short, a size running past the record); the
    // reader stops at a subrecord it cannot hold (EndOfDecoded); or a read runs past the end of the
    // current subrecord's value (a FormatError naming that subrecord). A damaged record thus
    // reads calmly and is written back unchanged. Any other failure, a FormatError raised
    // anywhere else included, propagates.
    template <class Read>
    Text decode(Read&& read) {
        try {
            read(*this);
        } catch (const EndOfDecoded&) {
        } catch (const FormatError& e) {
            if (!inCurrentValue(e)) throw;
        }
        return rest();
    }

private:
    // Whether e was raised by a read of the current subrecord's value.
    bool inCurrentValue(const FormatError& e) const;

    std::string_view all_;
    Cursor data_;
    Cursor value_;
    SubrecordHeader header_{};
    std::size_t currentStart_ = 0;  // position in data_ of the current subrecord's header
    DeleMode dele_;
    std::pmr::memory_resource* arena_ = nullptr;
};

// Builds one record into an output buffer: the header's data size is filled in from the bytes
// actually written when the record ends, and every subrecord's size is the length of the value
// written, so a written file always frames.
class RecordWriter {
public:
    explicit RecordWriter(Bytes& out) : out_(out) {}

    void begin(Tag tag, std::uint32_t headerWord, std::uint32_t flags);
    void end();  // patches the data size of the record begun last

    // Raw subrecord: tag, the value's length, the value.
    void sub(Tag tag, std::string_view value);
    // A terminated text: the text and one zero byte, or the text alone when it was read without
    // one (its size equal to its length). Written only when the stored size is not 0.
    void terminated(Tag tag, const TextField& f);
    // A plain text: exactly its bytes. Written only when the stored size is not 0.
    void plain(Tag tag, const TextField& f);
    // A fixed layout: its bytes. Written only when the stored size is not 0. Only a layout whose
    // bytes are its value (trivially copyable) can be written this way; a string or byte buffer
    // would write its pointers.
    template <class T>
        requires std::is_trivially_copyable_v<T>
    void fixed(Tag tag, const Field<T>& f) {
        if (f.size != 0) put(tag, &f.value, sizeof(T));
    }
    // A fixed layout written whatever its size (for values the writer always puts).
    template <class T>
        requires std::is_trivially_copyable_v<T>
    void value(Tag tag, const T& v) {
        put(tag, &v, sizeof(T));
    }
    // Texts and byte buffers go through sub, terminated or plain.
    void value(Tag, std::string_view) = delete;
    void value(Tag, const char*) = delete;
    void value(Tag, const Bytes&) = delete;
    void value(Tag, const SharedBytes&) = delete;
    template <class T>
        requires(!std::is_trivially_copyable_v<T>)
    void value(Tag, const T&) = delete;
    template <class T>
        requires(!std::is_trivially_copyable_v<T>)
    void fixed(Tag, const Field<T>&) = delete;
    void dele();  // DELE, size 4, value 0
    // Bytes appended as they stand (a record's undecoded tail).
    void raw(std::string_view bytes) { out_.append(bytes); }

    Bytes& buffer() { return out_; }

private:
    void put(Tag tag, const void* value, std::size_t n);
    Bytes& out_;
    std::size_t recordStart_ = 0;
};

// Reads a raw record's data; the header has been read by the file reader. The data stays in the
// file image, which owner keeps alive.
RawRecord readRaw(const RecordHeader& h, Cursor data, const std::shared_ptr<const char[]>& owner);
void writeRaw(RecordWriter& w, const RawRecord& r);

}  // namespace vornik
