/*
 * Breaks a record's stored bytes into named values and hands them to a FieldVisitor, then turns
 * such names and values into text. walkWritten moves one SubrecordWalk forward in step with the
 * family's specs; visitShaped passes a subrecord's value to a Namer, which splits it by its Shape
 * and keeps the path to the current part in Steps. Texts and raw bytes are views into the caller's
 * data, so that data must outlive the visit. For output, a Room function gives an upper bound, a
 * put function writes without checking it, and an append function grows the string, writes and
 * trims.
 */
#include "records/named_fields.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <map>

#include "format/text_out.hpp"

namespace vornik {
namespace {

// The member steps of the value being named: a few levels at most (FADT.ranks[3].reputation).
class Steps {
public:
    // push does not test this bound, so a layout needing more than six nested steps needs a larger
    // value here. FADT.ranks[3].reputation takes two: ranks with index 3, then reputation.
    static constexpr std::size_t kDepth = 6;
    void push(MemberStep s) { steps_[n_++] = s; }
    void pop() { --n_; }
    std::span<const MemberStep> view() const { return {steps_.data(), n_}; }

private:
    std::array<MemberStep, kDepth> steps_{};
    std::size_t n_ = 0;
};

// memcpy allows any alignment but keeps the host's byte order, so the result is little-endian only
// on a little-endian host. The caller must have made sure that sizeof(T) bytes stand at that
// offset.
template <class T>
T readLe(std::string_view b, std::size_t at) {
    T v{};
    std::memcpy(&v, b.data() + at, sizeof(T));
    return v;
}

// One number of a layout or a list.
FieldValue numberValue(Scalar s, std::string_view b, std::size_t at) {
    FieldValue v;
    v.scalar = s;
    v.kind = FieldValue::Kind::Integer;
    switch (s) {
        case Scalar::I8: {
            // The sign is worked out by hand: byte 0xFE is 254, which gives 254 - 256 = -2.
            const std::int64_t byte = readLe<std::uint8_t>(b, at);
            v.integer = byte < 128 ? byte : byte - 256;
            break;
        }
        case Scalar::U8: v.integer = readLe<std::uint8_t>(b, at); break;
        case Scalar::I16: v.integer = readLe<std::int16_t>(b, at); break;
        case Scalar::U16: v.integer = readLe<std::uint16_t>(b, at); break;
        case Scalar::I32: v.integer = readLe<std::int32_t>(b, at); break;
        case Scalar::U32: v.integer = readLe<std::uint32_t>(b, at); break;
        // The top bit may land in the sign: the largest u64 is held as -1. The scalar kept beside
        // it tells putDumpValue to cast it back.
        case Scalar::U64: v.integer = static_cast<std::int64_t>(readLe<std::uint64_t>(b, at)); break;
        case Scalar::F32:
            v.kind = FieldValue::Kind::Float;
            v.floatBits = readLe<std::uint32_t>(b, at);
            break;
        case Scalar::Char:
            v.kind = FieldValue::Kind::Text;
            v.form = FieldValue::Form::Fixed;
            v.bytes = b.substr(at, 1);
            break;
    }
    return v;
}

FieldValue bytesValue(std::string_view b) {
    FieldValue v;
    v.kind = FieldValue::Kind::Raw;
    v.bytes = b;
    return v;
}

FieldValue textValue(std::string_view b, FieldValue::Form form) {
    FieldValue v;
    v.kind = FieldValue::Kind::Text;
    v.form = form;
    v.bytes = b;
    return v;
}

class Namer {
public:
    Namer(FieldName name, FieldVisitor& v) : name_(name), v_(v) {}

    void value(const FieldValue& value) {
        // Taken anew for each value, because the span's length changes with every push and pop. It
        // points into steps_, so a visitor must copy what it wants to keep.
        name_.members = steps_.view();
        v_.field(name_, value);
    }

    // b must be exactly l.size bytes; the callers compare sizes first, and nested members arrive
    // already cut to their width.
    void layout(const Layout& l, std::string_view b) {
        std::size_t at = 0;
        for (const Member& m : l.members) {
            if (m.kind != Member::Kind::Padding) {
                // A count of 0 is a lone member and gets no index; a count of 1 is an array of one
                // and shows as [0].
                if (m.count == 0) {
                    steps_.push({m.name});
                    member(m, b.substr(at, m.width));
                    steps_.pop();
                } else {
                    for (std::uint32_t i = 0; i < m.count; ++i) {
                        steps_.push({m.name, static_cast<std::int32_t>(i)});
                        member(m, b.substr(at + i * m.width, m.width));
                        steps_.pop();
                    }
                }
            }
            // Padding names nothing but still moves the offset, or the members after it would be
            // read from the wrong place.
            at += m.size();
        }
    }

    // Elements of one width filling the value, each named by its place.
    template <class F>
    void elements(std::string_view b, std::uint32_t width, F&& each) {
        // The width must be above zero, or the loop would not end on a non-empty value, and must
        // divide the size evenly. An empty value yields no elements.
        for (std::size_t i = 0; i * width < b.size(); ++i) {
            steps_.push({{}, static_cast<std::int32_t>(i)});
            each(b.substr(i * width, width));
            steps_.pop();
        }
    }

    // A case that fits the value returns; one that does not breaks out to the raw bytes at the
    // end, so a value of unexpected size is still shown whole.
    void shaped(const Shape& shape, std::string_view b) {
        switch (shape.kind) {
            case Shape::Kind::Text:
                // Just one zero byte is taken off, and the form records that it was there: "ab"
                // with two zeros keeps one of them in its bytes. An empty value counts as
                // unterminated.
                if (!b.empty() && b.back() == '\0') value(textValue(b.substr(0, b.size() - 1), FieldValue::Form::Terminated));
                else value(textValue(b, FieldValue::Form::Unterminated));
                return;
            case Shape::Kind::Plain: value(textValue(b, FieldValue::Form::Plain)); return;
            case Shape::Kind::Binary: break;
            case Shape::Kind::Number:
                if (b.size() != scalarWidth(shape.scalar)) break;
                value(numberValue(shape.scalar, b, 0));
                return;
            case Shape::Kind::Fixed:
                if (b.size() != shape.layout->size) break;
                layout(*shape.layout, b);
                return;
            case Shape::Kind::Variant:
                // Variants are told apart by size alone, and the first match wins, so of two
                // layouts with the same size the later one is not reached.
                for (const Layout* l : shape.variants) {
                    if (b.size() != l->size) continue;
                    layout(*l, b);
                    return;
                }
                break;
            case Shape::Kind::Names: {
                if (b.empty() || b.back() != '\0') break;
                // Each name is followed by a zero byte; the last zero byte ends them all.
                const std::string_view all = b.substr(0, b.size() - 1);
                // With "a", zero, "b", zero, the last zero is already cut, so this gives [0] "a"
                // and [1] "b". A value of a single zero byte gives one empty name, since the
                // search fails at once and z equals the size 0.
                for (std::size_t start = 0, i = 0;; ++i) {
                    std::size_t z = all.find('\0', start);
                    if (z == std::string_view::npos) z = all.size();
                    steps_.push({{}, static_cast<std::int32_t>(i)});
                    value(textValue(all.substr(start, z - start), FieldValue::Form::Plain));
                    steps_.pop();
                    if (z == all.size()) break;
                    start = z + 1;
                }
                return;
            }
            case Shape::Kind::Numbers: {
                const std::uint32_t width = scalarWidth(shape.scalar);
                if (b.size() % width != 0) break;
                elements(b, width, [&](std::string_view e) { value(numberValue(shape.scalar, e, 0)); });
                return;
            }
            case Shape::Kind::Elements: {
                const Layout& l = *shape.layout;
                // The zero test must come first, as it guards the division in the remainder.
                if (l.size == 0 || b.size() % l.size != 0) break;
                elements(b, l.size, [&](std::string_view e) { layout(l, e); });
                return;
            }
        }
        value(bytesValue(b));
    }

private:
    void member(const Member& m, std::string_view b) {
        switch (m.kind) {
            case Member::Kind::Number: value(numberValue(m.scalar, b, 0)); break;
            case Member::Kind::Text: value(textValue(b, FieldValue::Form::Fixed)); break;
            case Member::Kind::Raw: value(bytesValue(b)); break;
            case Member::Kind::Nested: layout(*m.nested, b); break;
            case Member::Kind::Padding: break;
        }
    }

    FieldName name_;
    FieldVisitor& v_;
    Steps steps_;
};

}  // namespace

// Zeros inside a fixed text stay; only the run at its end goes.
std::string_view FieldValue::text() const {
    if (form != Form::Fixed) return bytes;
    std::string_view t = bytes;
    while (!t.empty() && t.back() == '\0') t.remove_suffix(1);
    return t;
}

std::size_t dumpNameRoom(const FieldName& name) {
    // A tag or a word of four letters at most, "[index]" after it and after each member step.
    constexpr std::size_t kIndexRoom = 2 + 10;
    // An index needs two brackets and at most ten digits. FADT.ranks[3].reputation reserves 16 +
    // 18 + 23 = 57 characters and uses 24. The base of 16 also covers the fixed words such as
    // "flags".
    std::size_t room = 4 + kIndexRoom;
    for (const MemberStep& s : name.members) room += 1 + s.name.size() + kIndexRoom;
    return room;
}

char* putDumpName(const FieldName& name, char* p) {
    auto put = [&p](std::string_view word) { p = std::copy(word.begin(), word.end(), p); };
    switch (name.of) {
        case FieldName::Of::Flags: put("flags"); return p;
        case FieldName::Of::HeaderWord: put("hdr"); return p;
        case FieldName::Of::Data: put("data"); return p;
        case FieldName::Of::Tail: put("tail"); return p;
        case FieldName::Of::Subrecord: break;
    }
    // The tag's first letter is in its lowest byte, so the letters come out in the order they have
    // in the data.
    for (int i = 0; i < 4; ++i) *p++ = static_cast<char>((name.tag >> (8 * i)) & 0xFF);
    auto index = [&p](std::int32_t i) {
        if (i < 0) return;
        *p++ = '[';
        if (i < 10) *p++ = static_cast<char>('0' + i);  // most places are in the first ten
        else p = std::to_chars(p, p + 10, i).ptr;
        *p++ = ']';
    };
    index(name.index);
    for (const MemberStep& s : name.members) {
        // List elements have an index but no name, so they add "[2]" without a dot.
        if (!s.name.empty()) {
            *p++ = '.';
            put(s.name);
        }
        index(s.index);
    }
    return p;
}

void appendDumpName(const FieldName& name, std::string& out) {
    // What out already holds is kept. The pointer is taken only after the resize, which may move
    // the buffer.
    const std::size_t at = out.size();
    out.resize(at + dumpNameRoom(name));
    out.resize(static_cast<std::size_t>(putDumpName(name, out.data() + at) - out.data()));
}

std::string dumpName(const FieldName& name) {
    std::string out;
    appendDumpName(name, out);
    return out;
}

// Texts get no room here, and putDumpValue writes nothing for them: their length depends on the
// code page and escaping, which appendDumpValue leaves to appendEscaped.
std::size_t dumpValueRoom(const FieldValue& value) {
    switch (value.kind) {
        case FieldValue::Kind::Text: break;
        case FieldValue::Kind::Integer: return 20;  // the digits of any 64-bit number, or its sign and 19
        case FieldValue::Kind::Float: return kFloatTextRoom;
        case FieldValue::Kind::Raw: return 2 * value.bytes.size();
    }
    return 0;
}

char* putDumpValue(const FieldValue& value, char* p) {
    switch (value.kind) {
        case FieldValue::Kind::Text: break;
        case FieldValue::Kind::Integer:
            if (value.scalar == Scalar::U64) return std::to_chars(p, p + 20, static_cast<std::uint64_t>(value.integer)).ptr;
            return std::to_chars(p, p + 20, value.integer).ptr;
        case FieldValue::Kind::Float: return putFloatText(std::bit_cast<float>(value.floatBits), p);
        case FieldValue::Kind::Raw: return putHex(value.bytes, p);
    }
    return p;
}

void appendDumpValue(const FieldValue& value, CodePage page, std::string& out) {
    if (value.kind == FieldValue::Kind::Text) {
        appendEscaped(page, value.text(), out);
        return;
    }
    const std::size_t at = out.size();
    out.resize(at + dumpValueRoom(value));
    out.resize(static_cast<std::size_t>(putDumpValue(value, out.data() + at) - out.data()));
}

std::string dumpValue(const FieldValue& value, CodePage page) {
    std::string out;
    appendDumpValue(value, page, out);
    return out;
}

// Looks at the header only: a tag can be returned even though next then refuses a value that is
// cut short.
Tag SubrecordWalk::peek() const {
    if (rest_.size() < sizeof(SubrecordHeader)) return 0;
    return readLe<Tag>(rest_, 0);
}

bool SubrecordWalk::next(Tag& tag, std::string_view& value) {
    if (rest_.size() < sizeof(SubrecordHeader)) return false;
    tag = readLe<Tag>(rest_, 0);
    const auto size = readLe<std::uint32_t>(rest_, 4);
    // Subtracting from the rest, known to hold a header, cannot wrap, while adding the header to a
    // huge size could. On failure rest_ stays put, which lets walkRawFields detect data that does
    // not frame.
    if (size > rest_.size() - sizeof(SubrecordHeader)) return false;
    value = rest_.substr(sizeof(SubrecordHeader), size);
    rest_.remove_prefix(sizeof(SubrecordHeader) + size);
    return true;
}

void visitShaped(const FieldName& name, const Shape& shape, std::string_view value, FieldVisitor& v) {
    v.subrecord(name);
    Namer(name, v).shaped(shape, value);
}

// Goes through specs once without turning back, so their order must match the writer's. A
// subrecord no entry takes stays in front, and it and all after it fall to the last loop.
void walkWritten(FieldSpecs specs, std::string_view written, FieldVisitor& v) {
    SubrecordWalk walk(written);
    Tag tag = 0;
    std::string_view value;
    auto one = [&](const FieldSpec& fieldSpec, const SubrecordShape& s, std::int32_t index) {
        // The result is not looked at, since peek has just matched the tag; written must therefore
        // consist of whole subrecords.
        walk.next(tag, value);
        visitShaped({FieldName::Of::Subrecord, fieldSpec.name, s.tag, index}, s.shape, value, v);
    };
    for (const FieldSpec& fieldSpec : specs) {
        // peek also gives 0 at the end, so a list entry with tag 0 would match there forever.
        if (fieldSpec.first.tag == 0 && fieldSpec.count != FieldSpec::Count::ByHand) continue;
        switch (fieldSpec.count) {
            case FieldSpec::Count::Single:
                if (walk.peek() == fieldSpec.first.tag) one(fieldSpec, fieldSpec.first, -1);
                break;
            case FieldSpec::Count::List:
                for (std::int32_t i = 0; walk.peek() == fieldSpec.first.tag; ++i) one(fieldSpec, fieldSpec.first, i);
                break;
            case FieldSpec::Count::Group:
                // The first tag opens a new element and its followers share the index: tags A B C
                // A B, with B and C as followers, become A[0] B[0] C[0] A[1] B[1].
                for (std::int32_t i = 0; walk.peek() == fieldSpec.first.tag; ++i) {
                    one(fieldSpec, fieldSpec.first, i);
                    // The search restarts after each match, so followers may come in any order and
                    // repeat; the element ends when a full pass matches nothing.
                    for (bool more = true; more;) {
                        more = false;
                        for (std::uint8_t k = 0; k < fieldSpec.moreCount; ++k) {
                            const SubrecordShape& m = fieldSpec.more[k];
                            if (m.tag == fieldSpec.first.tag || walk.peek() != m.tag) continue;
                            one(fieldSpec, m, i);
                            more = true;
                            break;
                        }
                    }
                }
                break;
            case FieldSpec::Count::ByHand: fieldSpec.walk(walk, v); break;
        }
    }
    // Whatever no entry named (none, for a record its own writer wrote) shows by its tag.
    while (walk.next(tag, value)) visitShaped({FieldName::Of::Subrecord, {}, tag}, binaryShape(), value, v);
}

void visitHeaderWords(std::uint32_t flags, std::uint32_t headerWord, FieldVisitor& v) {
    FieldValue f;
    f.kind = FieldValue::Kind::Integer;
    f.scalar = Scalar::U32;
    f.integer = flags;
    v.field({FieldName::Of::Flags}, f);
    if (headerWord == 0) return;
    f.integer = headerWord;
    v.field({FieldName::Of::HeaderWord}, f);
}

void walkFieldsOf(std::uint32_t flags, std::uint32_t headerWord, FieldSpecs specs, std::string_view written,
                  std::string_view tail, FieldVisitor& v) {
    visitHeaderWords(flags, headerWord, v);
    walkWritten(specs, written, v);
    if (tail.empty()) return;
    // A new FieldValue is of kind Raw, so setting the bytes is enough.
    FieldValue value;
    value.bytes = tail;
    v.field({FieldName::Of::Tail}, value);
}

// Takes two passes, because whether a tag needs an index depends on how often it occurs in the
// whole record.
void walkRawFields(const RawRecord& rec, FieldVisitor& v) {
    visitHeaderWords(rec.flags, rec.headerWord, v);
    const std::string_view data = rec.data;
    // Framed whole, or shown as one piece.
    std::map<Tag, int> seen;
    SubrecordWalk count(data);
    Tag tag = 0;
    std::string_view value;
    while (count.next(tag, value)) ++seen[tag];
    // Leftover bytes mean the framing broke somewhere, so even the subrecords read before that
    // point are given up and the data goes out as one field.
    if (!count.rest().empty()) {
        v.field({FieldName::Of::Data}, bytesValue(data));
        return;
    }
    std::map<Tag, std::int32_t> next;
    SubrecordWalk walk(data);
    while (walk.next(tag, value)) {
        // Tags NAME, NPCO, NPCO give NAME, NPCO[0] and NPCO[1]; places are counted per tag, even
        // when other tags stand between.
        const std::int32_t index = seen[tag] > 1 ? next[tag]++ : -1;
        v.field({FieldName::Of::Subrecord, {}, tag, index}, bytesValue(value));
    }
}

}  // namespace vornik
