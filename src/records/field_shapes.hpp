#pragma once
// How the value of a subrecord is named: the shape of its bytes as the writer puts them. A fixed
// layout is a list of named members (NPDT: level, disposition, ...); a text is a text; a list of
// numbers filling a subrecord is a list. The walk over a record's fields (records/named_fields.hpp)
// reads written subrecords through these shapes, and whatever turns named values back into
// subrecords writes them through the same shapes, so a value has one name and one width.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "format/bytes.hpp"

namespace vornik {

// A number of a fixed layout, as it stands in the file (little-endian).
enum class Scalar : std::uint8_t { I8, U8, I16, U16, I32, U32, F32, Char, U64 };

constexpr std::uint32_t scalarWidth(Scalar s) {
    switch (s) {
        case Scalar::I8:
        case Scalar::U8:
        case Scalar::Char: return 1;
        case Scalar::I16:
        case Scalar::U16: return 2;
        case Scalar::U64: return 8;
        default: return 4;
    }
}

struct Layout;

// One member of a fixed layout. Members stand in the layout's byte order, each directly after the
// one before; an array member repeats its element count times.
struct Member {
    enum class Kind : std::uint8_t {
        Number,   // a scalar
        Text,     // a fixed-width text, zero padded (an ID of 32 bytes)
        Raw,      // bytes kept as read, shown as hex
        Nested,   // a layout of its own
        Padding,  // bytes the writer always puts as zero: not named
    };
    std::string_view name;
    Kind kind = Kind::Number;
    Scalar scalar = Scalar::U8;
    std::uint32_t count = 0;    // 0: a single element; otherwise an array of count elements
    std::uint32_t width = 0;    // the width of one element
    const Layout* nested = nullptr;

    constexpr std::uint32_t size() const { return width * (count == 0 ? 1 : count); }
};

// A fixed layout: its members and its size in bytes.
struct Layout {
    std::span<const Member> members;
    std::uint32_t size = 0;
};

constexpr std::uint32_t membersSize(std::span<const Member> members) {
    std::uint32_t n = 0;
    for (const Member& m : members) n += m.size();
    return n;
}

// The layout of a structure T as its members describe it; they must cover it exactly.
template <class T>
consteval Layout describe(std::span<const Member> members) {
    if (membersSize(members) != sizeof(T)) throw "the members do not cover the layout";
    return {members, static_cast<std::uint32_t>(sizeof(T))};
}
// A layout described by the file's bytes alone.
consteval Layout describeBytes(std::span<const Member> members, std::uint32_t size) {
    if (membersSize(members) != size) throw "the members do not cover the layout";
    return {members, size};
}

namespace shape_detail {
template <class T>
struct Element {
    using type = T;
    static constexpr std::uint32_t count = 0;
};
template <class T, std::size_t N>
struct Element<std::array<T, N>> {
    using type = T;
    static constexpr std::uint32_t count = N;
};
template <class T>
constexpr Scalar scalarOf() {
    if constexpr (std::is_same_v<T, char>) return Scalar::Char;
    else if constexpr (std::is_same_v<T, float>) return Scalar::F32;
    else if constexpr (std::is_same_v<T, std::int8_t>) return Scalar::I8;
    else if constexpr (std::is_same_v<T, std::uint8_t>) return Scalar::U8;
    else if constexpr (std::is_same_v<T, std::int16_t>) return Scalar::I16;
    else if constexpr (std::is_same_v<T, std::uint16_t>) return Scalar::U16;
    else if constexpr (std::is_same_v<T, std::int32_t>) return Scalar::I32;
    else if constexpr (std::is_same_v<T, std::uint64_t>) return Scalar::U64;
    else {
        static_assert(std::is_same_v<T, std::uint32_t>, "a member of a fixed layout is a number of 1, 2, 4 or 8 bytes");
        return Scalar::U32;
    }
}
}  // namespace shape_detail

// A number, or an array of numbers, named after a member of the layout's structure; the member's
// type gives its width and sign.
template <class S, class M>
constexpr Member number(std::string_view name, M S::*) {
    using E = typename shape_detail::Element<M>::type;
    return {name, Member::Kind::Number, shape_detail::scalarOf<E>(), shape_detail::Element<M>::count, sizeof(E)};
}
// The same for a member that holds a float as its 32-bit pattern.
template <class S, class M>
constexpr Member floats(std::string_view name, M S::*) {
    using E = typename shape_detail::Element<M>::type;
    static_assert(sizeof(E) == 4, "a float is 4 bytes");
    return {name, Member::Kind::Number, Scalar::F32, shape_detail::Element<M>::count, 4};
}
// A fixed-width text: a character array, zero padded.
template <class S, std::size_t N>
constexpr Member text(std::string_view name, std::array<char, N> S::*) {
    return {name, Member::Kind::Text, Scalar::Char, 0, N};
}
// Bytes kept as read.
template <class S, class M>
constexpr Member bytes(std::string_view name, M S::*) {
    return {name, Member::Kind::Raw, Scalar::U8, 0, sizeof(M)};
}
// A layout of its own, or an array of them.
template <class S, class M>
constexpr Member nested(std::string_view name, M S::*, const Layout& layout) {
    using E = typename shape_detail::Element<M>::type;
    return {name, Member::Kind::Nested, Scalar::U8, shape_detail::Element<M>::count, sizeof(E), &layout};
}
// Padding the writer puts as zero.
template <class S, class M>
constexpr Member padding(M S::*) {
    return {{}, Member::Kind::Padding, Scalar::U8, 0, sizeof(M)};
}
// A member given by its width alone, for layouts described by the file's bytes rather than by a
// structure in memory.
constexpr Member numberAt(std::string_view name, Scalar s, std::uint32_t count = 0) {
    return {name, Member::Kind::Number, s, count, scalarWidth(s)};
}
constexpr Member textAt(std::string_view name, std::uint32_t width) {
    return {name, Member::Kind::Text, Scalar::Char, 0, width};
}
constexpr Member bytesAt(std::string_view name, std::uint32_t width) {
    return {name, Member::Kind::Raw, Scalar::U8, 0, width};
}
constexpr Member paddingOf(std::uint32_t width) { return {{}, Member::Kind::Padding, Scalar::U8, 0, width}; }

// The shape of one subrecord's value.
struct Shape {
    enum class Kind : std::uint8_t {
        Text,        // a terminated text
        Plain,       // a plain text
        Binary,      // bytes kept as read (compiled script, map data), shown as hex
        Number,      // one number filling the subrecord
        Fixed,       // a fixed layout
        Variant,     // one of several fixed layouts, told apart by size; other sizes as bytes
        Names,       // names, each followed by a zero byte (a script's variables)
        Numbers,     // numbers of one width filling the subrecord
        Elements,    // fixed layouts, one after another, filling the subrecord
    };
    Kind kind = Kind::Binary;
    Scalar scalar = Scalar::U8;
    const Layout* layout = nullptr;
    std::span<const Layout* const> variants = {};
};

constexpr Shape shapeOf(Shape::Kind kind, Scalar scalar = Scalar::U8, const Layout* layout = nullptr,
                       std::span<const Layout* const> variants = {}) {
    Shape s;
    s.kind = kind;
    s.scalar = scalar;
    s.layout = layout;
    s.variants = variants;
    return s;
}
constexpr Shape textShape() { return shapeOf(Shape::Kind::Text); }
constexpr Shape plainShape() { return shapeOf(Shape::Kind::Plain); }
constexpr Shape binaryShape() { return shapeOf(Shape::Kind::Binary); }
constexpr Shape numberShape(Scalar s) { return shapeOf(Shape::Kind::Number, s); }
constexpr Shape fixedShape(const Layout& l) { return shapeOf(Shape::Kind::Fixed, Scalar::U8, &l); }
constexpr Shape variantShape(std::span<const Layout* const> v) {
    return shapeOf(Shape::Kind::Variant, Scalar::U8, nullptr, v);
}
constexpr Shape namesShape() { return shapeOf(Shape::Kind::Names); }
constexpr Shape numbersShape(Scalar s) { return shapeOf(Shape::Kind::Numbers, s); }
constexpr Shape elementsShape(const Layout& l) { return shapeOf(Shape::Kind::Elements, Scalar::U8, &l); }

// One subrecord of a field: its tag and the shape of its value.
struct SubrecordShape {
    Tag tag = 0;
    Shape shape;
};

class SubrecordWalk;
class FieldVisitor;

// One entry of a family's field table as the walk over a record's fields sees it: how many
// subrecords it puts and how each is named.
struct FieldSpec {
    enum class Count : std::uint8_t {
        Single,  // at most one subrecord: TAG
        List,    // a run of subrecords of one tag: TAG[0], TAG[1], ...
        Group,   // a run of groups, each its first subrecord and those of `more` that follow: TAG[i]
        ByHand,  // named by a walk of its own (a cell's references)
    };
    std::string_view name;  // the field's name in its record ("fullName", "masters")
    Count count = Count::Single;
    SubrecordShape first;
    std::array<SubrecordShape, 2> more{};
    std::uint8_t moreCount = 0;
    void (*walk)(SubrecordWalk&, FieldVisitor&) = nullptr;  // with ByHand
    // With ByHand, the counterpart of walk for whatever turns named values back into subrecords:
    // the shape of a subrecord of tag `tag` in a group whose subrecords before it have the tags
    // `before` (the walk names the subrecords of one group by one index). False for a subrecord
    // that cannot stand there.
    bool (*shapeIn)(std::span<const Tag> before, Tag tag, Shape& shape) = nullptr;
};

// The subrecords a family's table puts, in written order, with their names and shapes.
using FieldSpecs = std::span<const FieldSpec>;

}  // namespace vornik
