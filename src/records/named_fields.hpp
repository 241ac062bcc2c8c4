#pragma once
// The fields of a record by name, in written order: what `dump` prints, what diff compares, what
// the strings export and the JSON form read. A record's fields are the subrecords its writer puts,
// each named through its family's field table (NAME, NPDT.level, NPCO[2].count), with the record's
// flags first and its undecoded tail last; a record kept undecoded shows each subrecord by its tag.
// Tools visit fields by name here and never reach into a family's structure for them.

#include <array>
#include <cstring>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "format/code_page.hpp"
#include "format/record.hpp"
#include "records/common.hpp"
#include "records/field_shapes.hpp"

namespace vornik {

// One step inside a subrecord's value: a member of its layout (name), an element of an array or a
// list (index), or both (FADT.ranks[3]).
struct MemberStep {
    std::string_view name;
    std::int32_t index = -1;
};

// Where a value stands in its record.
struct FieldName {
    enum class Of : std::uint8_t {
        Flags,       // the record's flags word
        HeaderWord,  // the header's second word, named only when it is not zero
        Subrecord,   // a subrecord's value, or a part of it
        Data,        // the data of an undecoded record that cannot be framed as subrecords
        Tail,        // the undecoded tail of a typed record
    };
    Of of = Of::Subrecord;
    std::string_view field = {};  // the field table's name of the entry ("fullName", "masters")
    Tag tag = 0;                // the subrecord's tag
    std::int32_t index = -1;    // its place in its list or group; -1 for a single subrecord
    std::span<const MemberStep> members = {};  // inside the value; empty for a value of one piece
};

// "flags", "hdr", "tail", "data"; for a subrecord its tag, "[i]" for its place in a list or
// group, then each member step as ".name" and "[j]": "NAME", "NPCO[2].count", "FADT.ranks[3].reputation".
std::string dumpName(const FieldName& name);
void appendDumpName(const FieldName& name, std::string& out);
// The same put at p, which has room for dumpNameRoom(name) characters; returns the end.
std::size_t dumpNameRoom(const FieldName& name);
char* putDumpName(const FieldName& name, char* p);

// One value: a text in the record's code page, a number, a float (kept as its bits) or raw bytes.
struct FieldValue {
    enum class Kind : std::uint8_t { Text, Integer, Float, Raw };
    // How a text is stored: a plain text (exactly its bytes), a terminated text with its zero byte
    // (bytes hold the text without it), one stored without that zero byte, or a fixed-width text
    // (bytes hold all of its width, zero padding included).
    enum class Form : std::uint8_t { Plain, Terminated, Unterminated, Fixed };
    Kind kind = Kind::Raw;
    Form form = Form::Plain;
    Scalar scalar = Scalar::U8;  // the width and sign of a number as stored
    std::string_view bytes;      // a text or bytes
    std::int64_t integer = 0;   // a u64 held by its bits
    std::uint32_t floatBits = 0;

    // The text as a reader sees it: a fixed text up to its trailing zero padding.
    std::string_view text() const;
};

// A value as one line of text: texts as escaped UTF-8 (format/text_out.hpp), a fixed text without
// its trailing zero padding, integers in decimal, floats as the shortest decimal that reads back,
// bytes as lower-case hex. Flags and the header word are shown by the caller, in hex.
std::string dumpValue(const FieldValue& value, CodePage page);
void appendDumpValue(const FieldValue& value, CodePage page, std::string& out);
// A value that is not a text put at p, which has room for dumpValueRoom(value) characters;
// returns the end.
std::size_t dumpValueRoom(const FieldValue& value);
char* putDumpValue(const FieldValue& value, char* p);

// What the walk hands its named values to. Names and values are valid during the call only.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void field(const FieldName& name, const FieldValue& value) = 0;
    // Called before the values of each written subrecord (name without member steps), so that a
    // visitor that rebuilds the subrecords can tell where one ends and the next of its tag begins,
    // and sees a subrecord whose value names nothing (an empty list of numbers).
    virtual void subrecord(const FieldName& name) { (void)name; }
};

// The written subrecords of one record, one after another, for the walk and the hand-written
// parts of it.
class SubrecordWalk {
public:
    explicit SubrecordWalk(std::string_view written) : rest_(written) {}
    // The tag of the next subrecord; 0 at the end.
    Tag peek() const;
    // Moves past the next subrecord, giving its tag and value; false at the end.
    bool next(Tag& tag, std::string_view& value);
    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

// Names the value of one subrecord through its shape.
void visitShaped(const FieldName& name, const Shape& shape, std::string_view value, FieldVisitor& v);

// Names a record's written subrecords through its family's specs, in written order.
void walkWritten(FieldSpecs specs, std::string_view written, FieldVisitor& v);

// The flags word, and the header word where it is not zero.
void visitHeaderWords(std::uint32_t flags, std::uint32_t headerWord, FieldVisitor& v);

// A record kept undecoded: flags, header word, then each subrecord by its tag ("TAG", or "TAG[i]"
// for a tag standing more than once), or all its data as one field when it cannot be framed.
void walkRawFields(const RawRecord& rec, FieldVisitor& v);

// A record's ID as its family holds it, in the code page, up to a zero byte (some IDs are plain
// texts that keep their terminator): NAME for most, INAM for a response, the name in SCHD for a
// script, INDX in decimal for a skill or a magic effect, which have no NAME; empty for the file
// header and for records kept undecoded.
template <class T>
Bytes recordId(const T& r) {
    auto untilZero = [](std::string_view s) { return Bytes(s.substr(0, s.find('\0'))); };
    if constexpr (requires { r->inam.text; }) return untilZero(r->inam.text);
    else if constexpr (requires { r.header.value.name; }) return Bytes(fixedTextView(r.header.value.name));
    else if constexpr (requires { r.name.text; }) return untilZero(r.name.text);
    else if constexpr (requires { r.index.value; }) return r.index.size != 0 ? std::to_string(r.index.value) : Bytes();
    else return {};
}

// The same from the decoded part of a record's data in its written form (the subrecords its writer
// would put): the value of the subrecord that holds the ID, up to a zero byte. A cell's ID is the
// NAME before its references.
template <class T>
Bytes recordIdOfWritten(std::type_identity<T>, std::string_view written) {
    auto untilZero = [](std::string_view s) { return Bytes(s.substr(0, s.find('\0'))); };
    SubrecordWalk walk(written);
    Tag tag = 0;
    std::string_view value;
    while (walk.next(tag, value)) {
        if constexpr (requires(const T& r) { r->inam; }) {
            if (tag == fourcc("INAM")) return untilZero(value);
        } else if constexpr (requires(const T& r) { r.header.value.name; }) {
            if (tag == fourcc("SCHD")) return untilZero(value.substr(0, 32));
        } else if constexpr (requires(const T& r) { r.name.text; }) {
            if (tag == fourcc("FRMR") || tag == fourcc("MVRF") || tag == fourcc("NAM0")) break;
            if (tag == fourcc("NAME")) return untilZero(value);
        } else if constexpr (requires(const T& r) { r.index.value; }) {
            if (tag == fourcc("INDX") && value.size() == 4) {
                std::int32_t index = 0;
                std::memcpy(&index, value.data(), 4);
                return std::to_string(index);
            }
        }
    }
    return {};
}

// The subrecords a typed record's writer puts (given ctx), into out, which is cleared first: what
// walkFields names. Throws WriteError when the record cannot be written.
template <class T>
void writeSubrecords(const T& rec, const WriteContext& ctx, Bytes& out) {
    out.clear();
    RecordWriter w(out);
    writeRecord(w, rec, ctx);
}

// A typed record's fields from its parts as Save writes them: the flags word and header word, the
// subrecords its writer puts named through specs, then its undecoded tail (none when empty). The
// values view written and tail.
void walkFieldsOf(std::uint32_t flags, std::uint32_t headerWord, FieldSpecs specs, std::string_view written,
                  std::string_view tail, FieldVisitor& v);

// A typed record: flags and header word, the subrecords its writer puts (given ctx) named
// through its family's table, then its tail. Throws WriteError when the record cannot be written.
template <class T>
void walkFields(const T& rec, const WriteContext& ctx, FieldVisitor& v) {
    Bytes written;
    writeSubrecords(rec, ctx, written);
    walkFieldsOf(rec.flags, rec.headerWord, fieldSpecs(rec), written, rec.tail.str(), v);
}

}  // namespace vornik
