/*
 * Splits a record's data into subrecords and builds records in an output buffer. The reader frames
 * one subrecord per step and exposes its value through a bounded cursor; its start position
 * divides decoded data from the tail. The writer puts down a header with size 0, appends
 * subrecords and fills in the size at the end, so begin and end must be paired and records cannot
 * nest.
 */
#include "format/record.hpp"

#include <cstring>

namespace vornik {
namespace {
constexpr Tag kDELE = fourcc("DELE");
}

bool SubrecordReader::next() {
    for (;;) {
        // Set before the checks, so that after a false return rest() starts at the unframed
        // remainder, or is empty at the record's end.
        currentStart_ = data_.position();
        if (data_.remaining() < sizeof(SubrecordHeader)) return false;
        std::string_view h = data_.peek(sizeof(SubrecordHeader));
        std::memcpy(&header_, h.data(), sizeof(SubrecordHeader));
        // The subtraction cannot wrap, as eight bytes are known to remain. With 20 left, a size of
        // 13 exceeds 12 and framing fails before data_ moves.
        if (header_.size > data_.remaining() - sizeof(SubrecordHeader)) return false;
        data_.skip(sizeof(SubrecordHeader));
        std::size_t at = data_.offset();
        value_ = Cursor(data_.bytes(header_.size), at, header_.tag);
        // A DELE of another size is handed on even in Skip mode.
        if (dele_ == DeleMode::Skip && header_.tag == kDELE && header_.size == 4) continue;
        return true;
    }
}

SubrecordHeader SubrecordReader::peek() const {
    // Working on a copy leaves the reader where it is. DELE is not skipped here, so this may show
    // one that next() would pass over.
    Cursor c = data_;
    if (c.remaining() < sizeof(SubrecordHeader)) return {};
    SubrecordHeader h = c.pod<SubrecordHeader>();
    if (h.size > c.remaining()) return {};
    return h;
}

TextField SubrecordReader::terminated() {
    // Size 0 means absent in a TextField, and back() below needs at least one byte.
    if (header_.size == 0) stop();
    std::string_view v = value_.bytes(header_.size);
    // Some editors leave out the zero byte: the text is then held whole, its size equal to its
    // length, and written back the same way.
    if (v.back() != '\0') return {header_.size, Text::view(v)};
    // Only one zero is dropped: a value of "ab" and two zeros keeps the first of them in its text.
    return {header_.size, Text::view(v.substr(0, v.size() - 1))};
}

TextField SubrecordReader::plain() { return {header_.size, Text::view(value_.bytes(header_.size))}; }

bool SubrecordReader::inCurrentValue(const FormatError& e) const {
    // A read of the value (or of a part of it) reports an offset inside the value's bytes, its
    // end included.
    std::size_t start = value_.offset() - value_.position();
    return e.subrecordTag() == header_.tag && e.offset() >= start && e.offset() <= start + header_.size;
}

Text SubrecordReader::restAsText() { return Text::view(value_.rest()); }

// Positions in data_ index all_ directly, provided the reader was given a cursor at position 0.
Text SubrecordReader::rest() const { return Text::view(all_.substr(currentStart_)); }

Text SubrecordReader::decodedPart() const { return Text::view(all_.substr(0, currentStart_)); }

void RecordWriter::begin(Tag tag, std::uint32_t headerWord, std::uint32_t flags) {
    // An index, not a pointer, because appending may move the buffer.
    recordStart_ = out_.size();
    RecordHeader h{tag, 0, headerWord, flags};
    out_.append(reinterpret_cast<const char*>(&h), sizeof h);
}

void RecordWriter::end() {
    std::size_t size = out_.size() - recordStart_ - sizeof(RecordHeader);
    if (size > 0xFFFFFFFFu) throw WriteError(WriteError::Reason::RecordTooLarge);
    auto s = static_cast<std::uint32_t>(size);
    // The data size follows the four-byte tag in the header.
    std::memcpy(out_.data() + recordStart_ + 4, &s, sizeof s);
}

void RecordWriter::put(Tag tag, const void* value, std::size_t n) {
    if (n > 0xFFFFFFFFu) throw WriteError(WriteError::Reason::SubrecordTooLarge, {}, tag);
    SubrecordHeader h{tag, static_cast<std::uint32_t>(n)};
    out_.append(reinterpret_cast<const char*>(&h), sizeof h);
    out_.append(static_cast<const char*>(value), n);
}

void RecordWriter::sub(Tag tag, std::string_view value) { put(tag, value.data(), value.size()); }

void RecordWriter::terminated(Tag tag, const TextField& f) {
    if (f.size == 0) return;
    // The stored size only chooses the form; the size written comes from the text. "ab" with size
    // 3 gets a zero byte, with size 2 it does not.
    if (f.size == f.text.size()) {  // read without its zero byte
        plain(tag, f);
        return;
    }
    SubrecordHeader h{tag, static_cast<std::uint32_t>(f.text.size() + 1)};
    out_.append(reinterpret_cast<const char*>(&h), sizeof h);
    out_.append(f.text);
    out_.push_back('\0');
}

void RecordWriter::plain(Tag tag, const TextField& f) {
    if (f.size != 0) put(tag, f.text.data(), f.text.size());
}

void RecordWriter::dele() {
    std::uint32_t zero = 0;
    put(kDELE, &zero, sizeof zero);
}

RawRecord readRaw(const RecordHeader& h, Cursor data, const std::shared_ptr<const char[]>& owner) {
    // The header's data size is not kept, as the length of the data replaces it.
    return RawRecord{h.tag, h.headerWord, h.flags, SharedBytes(owner, data.rest())};
}

void writeRaw(RecordWriter& w, const RawRecord& r) {
    w.begin(r.tag, r.headerWord, r.flags);
    w.raw(r.data);
    w.end();
}

}  // namespace vornik
