#include "tools/json.hpp"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "format/base64.hpp"
#include "format/text_buffer.hpp"
#include "records/named_fields.hpp"
#include "store/parallel.hpp"
#include "store/record_fields.hpp"
#include "store/save_order.hpp"

namespace vornik {
namespace {

// ---------------------------------------------------------------------------------------------
// What the records are called.

struct TypeName {
    ArrayId id;
    std::string_view name;
};
// The record types by the names the field's converters know them by.
constexpr TypeName kTypeNames[] = {
    {ArrayId::TES3, "Header"},        {ArrayId::GMST, "GameSetting"},      {ArrayId::GLOB, "GlobalVariable"},
    {ArrayId::CLAS, "Class"},         {ArrayId::FACT, "Faction"},          {ArrayId::RACE, "Race"},
    {ArrayId::SOUN, "Sound"},         {ArrayId::SKIL, "Skill"},            {ArrayId::MGEF, "MagicEffect"},
    {ArrayId::SCPT, "Script"},        {ArrayId::REGN, "Region"},           {ArrayId::BSGN, "Birthsign"},
    {ArrayId::LTEX, "LandscapeTexture"}, {ArrayId::STAT, "Static"},        {ArrayId::DOOR, "Door"},
    {ArrayId::MISC, "MiscItem"},      {ArrayId::WEAP, "Weapon"},           {ArrayId::CONT, "Container"},
    {ArrayId::SPEL, "Spell"},         {ArrayId::CREA, "Creature"},         {ArrayId::BODY, "Bodypart"},
    {ArrayId::LIGH, "Light"},         {ArrayId::ENCH, "Enchanting"},       {ArrayId::NPC_, "Npc"},
    {ArrayId::ARMO, "Armor"},         {ArrayId::CLOT, "Clothing"},         {ArrayId::REPA, "RepairItem"},
    {ArrayId::ACTI, "Activator"},     {ArrayId::APPA, "Apparatus"},        {ArrayId::LOCK, "Lockpick"},
    {ArrayId::PROB, "Probe"},         {ArrayId::INGR, "Ingredient"},       {ArrayId::BOOK, "Book"},
    {ArrayId::ALCH, "Alchemy"},       {ArrayId::LEVI, "LeveledItem"},      {ArrayId::LEVC, "LeveledCreature"},
    {ArrayId::CELL, "Cell"},          {ArrayId::LAND, "Landscape"},        {ArrayId::PGRD, "PathGrid"},
    {ArrayId::SNDG, "SoundGen"},      {ArrayId::SSCR, "StartScript"},      {ArrayId::DIAL, "Dialogue"},
    {ArrayId::INFO, "DialogueInfo"},
};
// The type of the savegame-only and unknown records, kept undecoded.
constexpr std::string_view kRawType = "Raw";

std::string_view typeName(ArrayId id) {
    for (const TypeName& t : kTypeNames)
        if (t.id == id) return t.name;
    return kRawType;
}

// The field table of each decoded array, as the walk over fields sees it.
FieldSpecs specsOf(ArrayId id) {
    static const std::array<FieldSpecs, kArrayCount> specs = [] {
        std::array<FieldSpecs, kArrayCount> s{};
#define VORNIK_SPECS(tag, type, ...) \
    if constexpr (!std::is_same_v<type, RawRecord>) s[static_cast<std::size_t>(ArrayId::tag)] = fieldSpecsOf<type>();
        VORNIK_TAGGED_ARRAYS(VORNIK_SPECS)
#undef VORNIK_SPECS
        return s;
    }();
    return specs[static_cast<std::size_t>(id)];
}

std::string_view tagBytes(const Tag& tag) { return {reinterpret_cast<const char*>(&tag), sizeof tag}; }

// The form's own keys. A place is told from another by where its name stands (Level), so each is
// one object.
constexpr std::string_view kTypeKey = "type", kEncodingKey = "encoding", kTagKey = "tag", kFlagsKey = "flags",
                           kHeaderWordKey = "hdr", kTailKey = "tail", kSubrecordsKey = "subrecords",
                           kDataKey = "data", kBytesKey = "bytes";

// The quiet NaN that stands as "nan"; any other NaN is spelled by its bits.
constexpr std::uint32_t kQuietNan = 0x7FC00000;
constexpr std::uint32_t kInfinity = 0x7F800000;
constexpr std::uint32_t kMinusInfinity = 0xFF800000;
constexpr std::string_view kNanPrefix = "nan:0x";

// ---------------------------------------------------------------------------------------------
// Writing.

// JSON text: objects and arrays, one member or element per line, two spaces of indentation for
// each level; compact, every record on one line. A container opened inline keeps everything in it
// on its line. Written into a buffer of its own, each piece into room made for it beforehand.
class JsonText {
public:
    explicit JsonText(bool compact) : compact_(compact) {}

    using Buffer = TextBuffer;

    std::string_view text() const { return buf_.text(); }
    void clear() { buf_.clear(); }
    // Writes into a buffer handed over (one written into before), from its start.
    void adopt(Buffer buffer) {
        buf_ = std::move(buffer);
        buf_.clear();
    }
    // The text, handed over with its buffer.
    Buffer take() { return std::exchange(buf_, Buffer{}); }
    // Goes on inside the top-level array, after the records before (none, when empty).
    void continueArray(bool empty) {
        depth_ = 1;
        open_[0] = {false, empty, false};
        afterKey_ = false;
    }

    // A key that is one of the form's own names or a record's tag, which need no escapes.
    void key(std::string_view k) {
        char* p = separator(room(k.size() + 4 + kDeepestIndent + 2));
        *p++ = '"';
        for (const char c : k) *p++ = c;  // a few characters
        *p++ = '"';
        *p++ = ':';
        if (!compact_) *p++ = ' ';
        done(p);
        afterKey_ = true;
    }
    void beginObject(bool inlined = false) { begin('{', true, inlined); }
    void beginArray(bool inlined = false) { begin('[', false, inlined); }
    void end() {
        const Open o = open_[--depth_];
        char* p = room(kDeepestIndent + 2);
        if (!o.empty && !o.inlined && (!compact_ || depth_ == 0)) p = newline(p, depth_, false);
        *p++ = o.object ? '}' : ']';
        done(p);
    }
    // A number or a literal, as it is written.
    void literal(std::string_view s) {
        char* p = value(room(s.size() + kDeepestIndent + 2));
        for (const char c : s) *p++ = c;  // a number's few characters
        done(p);
    }
    // A text that is UTF-8 already.
    void string(std::string_view utf8) {
        // Every byte escaped takes six at most.
        char* p = value(room(utf8.size() * 6 + 2 + kDeepestIndent + 2));
        *p++ = '"';
        p = escaped(utf8, p);
        *p++ = '"';
        done(p);
    }
    // Bytes of a code page as a text.
    void text(CodePage page, std::string_view bytes) {
        if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            string(bytes);
            return;
        }
        scratch_.clear();
        appendUtf8(page, bytes, scratch_);
        string(scratch_);
    }
    void base64(std::string_view bytes) {
        const std::size_t n = base64Size(bytes.size());
        char* p = value(room(n + 2 + kDeepestIndent + 2));
        *p++ = '"';
        putBase64(bytes, p);
        p += n;
        *p++ = '"';
        done(p);
    }

    // Where the text stands, to go back to when a record is written again.
    struct Mark {
        std::size_t size, depth;
        bool empty;
    };
    Mark mark() const { return {buf_.size(), depth_, open_[depth_ - 1].empty}; }
    void rewind(const Mark& m) {
        buf_.resize(m.size);
        depth_ = m.depth;
        open_[depth_ - 1].empty = m.empty;
        afterKey_ = false;
    }

private:
    static constexpr std::size_t kDeepestIndent = 64;
    static constexpr std::string_view kBreaks =
        ",\n                                                                ";
    static_assert(kBreaks.size() == kDeepestIndent + 2);

    struct Open {
        bool object;
        bool empty;
        bool inlined;
    };
    char* room(std::size_t n) { return buf_.room(n); }
    void done(const char* p) { buf_.endAt(p); }

    void begin(char c, bool object, bool inlined) {
        char* p = value(room(kDeepestIndent + 3));
        *p++ = c;
        done(p);
        if (depth_ == open_.size()) throw std::length_error("a value nested too deep for the JSON form");
        open_[depth_] = {object, true, inlined || (depth_ != 0 && open_[depth_ - 1].inlined)};
        ++depth_;
    }
    // A line break and the indentation of depth, after a comma when comma is set. The room made
    // holds the deepest, which is copied whole (a copy of a size known here is a few moves).
    char* newline(char* p, std::size_t depth, bool comma) const {
        const std::size_t indent = compact_ ? 0 : std::min(kDeepestIndent, depth * 2);
        if (comma) {
            std::memcpy(p, kBreaks.data(), kBreaks.size());
            return p + 2 + indent;
        }
        std::memcpy(p, kBreaks.data() + 1, kBreaks.size() - 1);
        return p + 1 + indent;
    }
    // Before a member or an element: the comma after the one before, and its line. Room has been
    // made for them.
    char* separator(char* p) {
        Open& o = open_[depth_ - 1];
        const bool comma = !o.empty;
        o.empty = false;
        if (o.inlined) {
            if (comma) {
                *p++ = ',';
                if (!compact_) *p++ = ' ';
            }
        } else if (!compact_ || depth_ == 1) {
            p = newline(p, depth_, comma);
        } else if (comma) {
            *p++ = ',';
        }
        return p;
    }
    char* value(char* p) {
        if (afterKey_) {
            afterKey_ = false;
            return p;
        }
        return depth_ != 0 ? separator(p) : p;
    }
    static char* escaped(std::string_view s, char* p) {
        constexpr char hex[] = "0123456789abcdef";
        for (const char ch : s) {
            const auto c = static_cast<unsigned char>(ch);
            if (c >= 0x20 && c != '"' && c != '\\') {
                *p++ = ch;
                continue;
            }
            *p++ = '\\';
            switch (c) {
                case '"': *p++ = '"'; break;
                case '\\': *p++ = '\\'; break;
                case '\n': *p++ = 'n'; break;
                case '\r': *p++ = 'r'; break;
                case '\t': *p++ = 't'; break;
                default:
                    *p++ = 'u';
                    *p++ = '0';
                    *p++ = '0';
                    *p++ = hex[c >> 4];
                    *p++ = hex[c & 0xF];
            }
        }
        return p;
    }

    Buffer buf_;
    bool compact_;
    bool afterKey_ = false;
    std::array<Open, 64> open_{};
    std::size_t depth_ = 0;
    std::string scratch_;
};

// One step of the way from a record's object to a value: a member named by a field's or a
// layout's name, a member named by a subrecord's tag, or an element of an array.
struct Level {
    enum class Kind : std::uint8_t { Name, Tag, Index };
    std::uint64_t place = 0;     // the kind, and the tag or the index
    const char* name = nullptr;  // with Name
    std::uint32_t size = 0;
    bool inlined = false;  // the container opened here is written on one line

    Kind kind() const { return static_cast<Kind>(place >> 56); }
    Tag tag() const { return static_cast<Tag>(place); }
    std::string_view text() const { return {name, size}; }
    static Level named(std::string_view n) {
        return {std::uint64_t{static_cast<std::uint8_t>(Kind::Name)} << 56, n.data(),
                static_cast<std::uint32_t>(n.size()), false};
    }
    static Level tagged(Tag t) { return {std::uint64_t{static_cast<std::uint8_t>(Kind::Tag)} << 56 | t}; }
    static Level at(std::int32_t i, bool inl = false) {
        return {std::uint64_t{static_cast<std::uint8_t>(Kind::Index)} << 56 | static_cast<std::uint32_t>(i), nullptr, 0,
                inl};
    }
    // The same place: the names of one place are the same characters (a layout's member, the
    // form's own names), so they are compared by where they stand.
    bool operator==(const Level& o) const { return place == o.place && name == o.name; }
};

// The levels of one value: a few at most (references[3].DATA.position[0]).
class Path {
public:
    static constexpr std::size_t kDeepest = 16;
    void clear() { size_ = 0; }
    void push(const Level& l) {
        if (size_ == kDeepest) tooDeep();
        levels_[size_++] = l;
    }
    // The levels of another path, in place of these.
    void copy(const Path& o) {
        size_ = o.size_;
        std::copy_n(o.levels_.begin(), o.size_, levels_.begin());
    }
    void assign(std::initializer_list<Level> ls) {
        clear();
        for (const Level& l : ls) push(l);
    }
    void truncate(std::size_t n) { size_ = n; }
    std::size_t size() const { return size_; }
    Level& back() { return levels_[size_ - 1]; }
    std::span<const Level> view() const { return {levels_.data(), size_}; }

private:
    [[noreturn]] static void tooDeep() { throw std::length_error("a value named too deep for the JSON form"); }
    std::array<Level, kDeepest> levels_{};
    std::size_t size_ = 0;
};

// Writes values at their places: opens and closes the members and elements between the place of
// the value before and the place of the next, so that the values of one record, handed in their
// written order, make one object.
class Places {
public:
    explicit Places(JsonText& j) : j_(j) {}

    // Opens the way to path's last level, ready for its value.
    void go(std::span<const Level> path) {
        std::size_t p = 0;
        const std::size_t same = std::min(open_.size(), path.size() - 1);
        while (p < same && open_.view()[p] == path[p]) ++p;
        while (open_.size() > p) {
            j_.end();
            open_.truncate(open_.size() - 1);
        }
        for (std::size_t k = p; k < path.size(); ++k) {
            const Level& l = path[k];
            switch (l.kind()) {
                case Level::Kind::Name: j_.key(l.text()); break;
                case Level::Kind::Tag: {
                    const Tag tag = l.tag();
                    j_.key(tagBytes(tag));
                    break;
                }
                case Level::Kind::Index: break;
            }
            if (k + 1 == path.size()) break;
            if (path[k + 1].kind() == Level::Kind::Index) j_.beginArray(l.inlined);
            else j_.beginObject(l.inlined);
            open_.push(l);
        }
    }
    void closeAll() {
        while (open_.size() > 0) {
            j_.end();
            open_.truncate(open_.size() - 1);
        }
    }

private:
    JsonText& j_;
    Path open_;
};

// A float as JSON puts it, at out (room for 32 characters): the shortest decimal that reads back to
// the same bits, or the spelling of an infinity or a NaN (a string). Returns the length.
std::size_t floatJson(std::uint32_t bits, char* out, bool& isString) {
    const float f = std::bit_cast<float>(bits);
    isString = !std::isfinite(f);
    auto spelled = [&](std::string_view s) {
        std::memcpy(out, s.data(), s.size());
        return s.size();
    };
    if (bits == kInfinity) return spelled("inf");
    if (bits == kMinusInfinity) return spelled("-inf");
    if (bits == kQuietNan) return spelled("nan");
    if (isString) {
        constexpr char hex[] = "0123456789abcdef";
        std::size_t n = spelled(kNanPrefix);
        for (int i = 7; i >= 0; --i) out[n++] = hex[(bits >> (4 * i)) & 0xF];
        return n;
    }
    // A whole number (a position on the grid, a count) as its digits, as the general algorithm
    // would put it, at a fraction of its cost: below 2^24 every whole number is a float of its
    // own, so its shortest decimal is its digits; those are taken unless the exponent form is
    // shorter ("1e+05").
    if (std::fabs(f) < 16777216.0f && f == std::nearbyint(f) && !(f == 0 && std::signbit(f))) {
        const auto v = static_cast<std::int32_t>(f);
        const std::size_t n = static_cast<std::size_t>(std::to_chars(out, out + 32, v).ptr - out);
        const std::size_t digits = n - (v < 0 ? 1 : 0);
        std::size_t zeros = 0;
        for (std::int32_t a = v < 0 ? -v : v; a != 0 && a % 10 == 0; a /= 10) ++zeros;
        const std::size_t significant = digits - zeros;
        if (digits <= significant + (significant > 1 ? 1 : 0) + 4) return n;
    }
    return static_cast<std::size_t>(std::to_chars(out, out + 32, f).ptr - out);
}

// A text's JSON form: a string, or the object of the bytes it stores when a string would not give
// those bytes back: a terminated text without its zero byte or with a zero byte inside, a fixed
// text with bytes after its first zero (up to its zero padding). A plain text is exactly its bytes,
// so a string always gives them back.
bool bareText(const FieldValue& v, std::string_view& shown, std::string_view& stored) {
    switch (v.form) {
        case FieldValue::Form::Plain:  // exactly its bytes, zero bytes and all
            shown = v.bytes;
            return true;
        case FieldValue::Form::Terminated:
            stored = std::string_view(v.bytes.data(), v.bytes.size() + 1);  // the zero byte follows the text
            shown = v.bytes;
            return shown.find('\0') == std::string_view::npos;
        case FieldValue::Form::Unterminated:
            stored = v.bytes;
            return false;
        case FieldValue::Form::Fixed:  // up to its zero padding, which the reader puts back
            shown = v.text();
            stored = shown;
            return shown.find('\0') == std::string_view::npos;
    }
    return false;
}

// Writes the fields of one record, as the walk names them, into its object.
//
// The groups of a field named by hand (a cell's references) are objects keyed by tag. A tag that
// stands twice in a group (a savegame's second placement of a reference) cannot be a key twice:
// the group is then an array of [tag, value] pairs. Which groups need pairs is known only once
// they are named, so such a record is named twice: first to find them (retry()), then again with
// them given to begin().
class RecordJson final : public FieldVisitor {
public:
    RecordJson(JsonText& j, CodePage page) : j_(j), places_(j), page_(page) {}

    void begin(FieldSpecs specs, bool raw, std::vector<std::int32_t> pairGroups = {}) {
        specs_ = specs;
        raw_ = raw;
        byHand_ = nullptr;
        for (const FieldSpec& s : specs)
            if (s.count == FieldSpec::Count::ByHand) byHand_ = &s;
        last_ = nullptr;
        inSubrecord_ = false;
        rawSubrecords_ = 0;
        rawData_ = false;
        group_ = -1;
        groupField_ = {};
        groupIndex_ = -1;
        pairGroups_ = std::move(pairGroups);
        retry_ = false;
    }

    void finish() {
        endSubrecord();
        if (raw_ && rawSubrecords_ == 0 && !rawData_) {
            path_.assign({Level::named(kSubrecordsKey)});
            places_.go(path_.view());
            j_.beginArray();
            j_.end();
        }
        places_.closeAll();
    }

    // Whether the record must be named again, with pairGroups().
    bool retry() const { return retry_; }
    std::vector<std::int32_t> pairGroups() const { return pairGroups_; }

    void subrecord(const FieldName& name) override {
        endSubrecord();
        const FieldSpec* fieldSpec = specNamed(name.field);
        inSubrecord_ = true;
        values_ = 0;
        prefix_.clear();
        if (byHand_ && !name.field.empty() && (fieldSpec == nullptr || fieldSpec == byHand_)) {
            handSubrecord(name);
            return;
        }
        group_ = -1;
        const Shape* shape = nullptr;
        if (fieldSpec == nullptr) {
            prefix_.push(Level::tagged(name.tag));
        } else {
            switch (fieldSpec->count) {
                case FieldSpec::Count::Single: prefix_.push(Level::tagged(name.tag)); break;
                case FieldSpec::Count::List:
                    prefix_.push(Level::tagged(name.tag));
                    prefix_.push(Level::at(name.index));
                    break;
                case FieldSpec::Count::Group:
                case FieldSpec::Count::ByHand:
                    prefix_.push(Level::tagged(fieldSpec->first.tag));
                    prefix_.push(Level::at(name.index));
                    prefix_.push(Level::tagged(name.tag));
                    break;
            }
            if (name.tag == fieldSpec->first.tag) shape = &fieldSpec->first.shape;
            for (std::uint8_t k = 0; k < fieldSpec->moreCount; ++k)
                if (fieldSpec->more[k].tag == name.tag && name.tag != fieldSpec->first.tag)
                    shape = &fieldSpec->more[k].shape;
        }
        lookAtShape(shape);
    }

    void field(const FieldName& name, const FieldValue& value) override {
        switch (name.of) {
            case FieldName::Of::Flags: integerAt(kFlagsKey, value); return;
            case FieldName::Of::HeaderWord: integerAt(kHeaderWordKey, value); return;
            case FieldName::Of::Tail:
            case FieldName::Of::Data:
                endSubrecord();
                if (name.of == FieldName::Of::Data) rawData_ = true;
                path_.assign({Level::named(name.of == FieldName::Of::Tail ? kTailKey : kDataKey)});
                places_.go(path_.view());
                j_.base64(value.bytes);
                return;
            case FieldName::Of::Subrecord: break;
        }
        if (raw_) {
            // An undecoded subrecord: its tag and its bytes, on one line.
            path_.assign({Level::named(kSubrecordsKey), Level::at(rawSubrecords_++, true), Level::at(0)});
            places_.go(path_.view());
            j_.text(page_, tagBytes(name.tag));
            path_.back() = Level::at(1);
            places_.go(path_.view());
            j_.base64(value.bytes);
            return;
        }
        ++values_;
        path_.copy(prefix_);
        for (const MemberStep& s : name.members) {
            if (!s.name.empty()) {
                Level l = Level::named(s.name);
                l.inlined = s.index >= 0 && std::find(inlineNames_.begin(), inlineNames_.end(), s.name.data()) !=
                                                inlineNames_.end();
                path_.push(l);
            }
            if (s.index >= 0) path_.push(Level::at(s.index));
        }
        put(value, name.members.empty() || (name.members.size() == 1 && name.members[0].name.empty() &&
                                            name.members[0].index < 0));
    }

private:
    // The entry of the table a subrecord was named by: the walk names it by the entry's own name.
    const FieldSpec* specNamed(std::string_view field) {
        if (field.empty()) return nullptr;
        auto same = [&](const FieldSpec& s) { return s.name.data() == field.data() && s.name.size() == field.size(); };
        if (last_ && same(*last_)) return last_;
        for (const FieldSpec& s : specs_) {
            if (same(s)) return last_ = &s;
        }
        for (const FieldSpec& s : specs_) {
            if (s.name == field) return last_ = &s;
        }
        return nullptr;
    }

    // A subrecord of a group named by hand: the group is the field's element numbered in written
    // order, its subrecords keyed by tag, or pairs.
    void handSubrecord(const FieldName& name) {
        if (group_ < 0 || name.field != groupField_ || name.index != groupIndex_) {
            ++group_;
            groupField_ = name.field;
            groupIndex_ = name.index;
            groupTags_.clear();
            pairs_ = std::find(pairGroups_.begin(), pairGroups_.end(), group_) != pairGroups_.end();
        }
        Shape shape;
        const bool shaped = byHand_->shapeIn != nullptr && byHand_->shapeIn(groupTags_, name.tag, shape);
        if (!pairs_ && std::find(groupTags_.begin(), groupTags_.end(), name.tag) != groupTags_.end()) {
            pairGroups_.push_back(group_);
            retry_ = true;
            pairs_ = true;
        }
        const auto k = static_cast<std::int32_t>(groupTags_.size());
        groupTags_.push_back(name.tag);
        prefix_.assign({Level::named(byHand_->name), Level::at(group_)});
        if (pairs_) {
            prefix_.push(Level::at(k, true));
            prefix_.push(Level::at(0));
            places_.go(prefix_.view());
            j_.text(page_, tagBytes(name.tag));
            prefix_.back() = Level::at(1);
        } else {
            prefix_.push(Level::tagged(name.tag));
        }
        shapeCopy_ = shape;
        lookAtShape(shaped ? &shapeCopy_ : nullptr);
    }

    // What the shape of the subrecord begun says about how its values are written: short arrays of
    // numbers on one line, and a size variant whose first form is one number, which any other
    // form of one number must not be taken for.
    void lookAtShape(const Shape* shape) {
        // Most subrecords have the shape of the one before (a cell's references).
        const void* layouts = shape == nullptr ? nullptr
                              : shape->kind == Shape::Kind::Variant ? static_cast<const void*>(shape->variants.data())
                                                                    : static_cast<const void*>(shape->layout);
        if (shape != nullptr && layouts != nullptr && layouts == lookedAt_) return;
        lookedAt_ = layouts;
        inlineNames_.clear();
        variantScalar_.reset();
        if (shape == nullptr) return;
        auto look = [&](const Layout* l) {
            for (const Member& m : l->members)
                if (m.kind == Member::Kind::Number && m.count > 0 && m.count <= 4) inlineNames_.push_back(m.name.data());
        };
        switch (shape->kind) {
            case Shape::Kind::Fixed:
            case Shape::Kind::Elements: look(shape->layout); break;
            case Shape::Kind::Variant:
                for (const Layout* l : shape->variants) {
                    look(l);
                    if (!variantScalar_ && l->members.size() == 1 && l->members[0].name.empty() &&
                        l->members[0].kind == Member::Kind::Number && l->members[0].count == 0)
                        variantScalar_ = l->members[0].scalar;
                }
                break;
            default: break;
        }
    }

    void integerAt(std::string_view key, const FieldValue& value) {
        path_.assign({Level::named(key)});
        places_.go(path_.view());
        char buf[24];
        j_.literal({buf, static_cast<std::size_t>(
                             std::to_chars(buf, buf + sizeof buf, static_cast<std::uint32_t>(value.integer)).ptr - buf)});
    }

    // A subrecord whose value named nothing: an empty list.
    void endSubrecord() {
        if (!inSubrecord_) return;
        inSubrecord_ = false;
        if (values_ != 0) return;
        places_.go(prefix_.view());
        j_.beginArray();
        j_.end();
    }

    void put(const FieldValue& v, bool whole) {
        places_.go(path_.view());
        char buf[32];
        switch (v.kind) {
            case FieldValue::Kind::Integer: {
                if (whole && variantScalar_ && v.scalar != *variantScalar_) {
                    // A form of one number that the variant's first would be taken for: its bytes.
                    const auto bits = static_cast<std::uint64_t>(v.integer);
                    j_.base64(std::string_view(reinterpret_cast<const char*>(&bits), scalarWidth(v.scalar)));
                    return;
                }
                const char* end = v.scalar == Scalar::U64
                                      ? std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(v.integer)).ptr
                                      : std::to_chars(buf, buf + sizeof buf, v.integer).ptr;
                j_.literal({buf, static_cast<std::size_t>(end - buf)});
                return;
            }
            case FieldValue::Kind::Float: {
                bool isString = false;
                const std::string_view text(buf, floatJson(v.floatBits, buf, isString));
                if (isString) j_.string(text);
                else j_.literal(text);
                return;
            }
            case FieldValue::Kind::Text: {
                std::string_view shown, stored;
                if (bareText(v, shown, stored)) {
                    j_.text(page_, shown);
                    return;
                }
                j_.beginObject(true);
                j_.key(kBytesKey);
                j_.text(page_, stored);
                j_.end();
                return;
            }
            case FieldValue::Kind::Raw: j_.base64(v.bytes); return;
        }
    }

    JsonText& j_;
    Places places_;
    CodePage page_;
    FieldSpecs specs_;
    bool raw_ = false;
    const FieldSpec* byHand_ = nullptr;
    const FieldSpec* last_ = nullptr;
    bool inSubrecord_ = false;
    std::size_t values_ = 0;
    Path prefix_, path_;
    std::vector<const char*> inlineNames_;
    std::optional<Scalar> variantScalar_;
    const void* lookedAt_ = nullptr;  // the layouts inlineNames_ and variantScalar_ were found in
    Shape shapeCopy_;
    // The group named by hand being written.
    std::int32_t group_ = -1;
    std::string_view groupField_;
    std::int32_t groupIndex_ = -1;
    std::vector<Tag> groupTags_;
    bool pairs_ = false;
    std::vector<std::int32_t> pairGroups_;
    bool retry_ = false;
    std::int32_t rawSubrecords_ = 0;
    bool rawData_ = false;
};

}  // namespace

namespace {

// The JSON of one record, into j (an element of the top-level array).
template <class Records>
void writeRecordJson(JsonText& j, RecordJson& fields, ArrayId id, std::size_t index, const Records& records,
                     const WriteContext& ctx, CodePage page) {
    using T = typename Records::value_type;
    const JsonText::Mark start = j.mark();
    std::vector<std::int32_t> pairGroups;
    for (bool again = true; again;) {
        j.rewind(start);
        j.beginObject();
        j.key(kTypeKey);
        j.string(typeName(id));
        if constexpr (std::is_same_v<T, RawRecord>) {
            if (id != ArrayId::LAND) {
                j.key(kTagKey);
                j.text(page, tagBytes(records[index].tag));
            }
            fields.begin({}, true);
            walkRawFields(records[index], fields);
        } else {
            if (id == ArrayId::TES3) {
                j.key(kEncodingKey);
                j.string(codePageName(page));
            }
            fields.begin(specsOf(id), false, pairGroups);
            walkFieldsAt(records, index, ctx, fields);
        }
        fields.finish();
        j.end();
        again = fields.retry();
        if (again) pairGroups = fields.pairGroups();
    }
}

}  // namespace

std::optional<std::size_t> writeJson(const RecordStore& store, const WriteContext& ctx,
                                     const JsonWriteOptions& options,
                                     const std::function<bool(std::string_view)>& out) {
    // Records kept as read in their written form are named straight from their bytes.
    checkWrittenForms(store);
    // The records are independent of one another: each batch of them is written on the machine's
    // cores, each share into a text of its own, and the texts handed on in order.
    constexpr std::size_t kShare = 64;
    const SaveOrderBatches batches =
        batchesInSaveOrder(store, Responses::Written, [](ArrayId, std::size_t, const auto&) { return true; });
    const std::vector<RecordPlace>& order = batches.order;
    const std::vector<std::size_t>& batchEnds = batches.ends;
    JsonText head(options.compact);
    head.beginArray();
    if (!out(head.text())) return std::nullopt;
    struct Share {
        std::size_t begin;
        JsonText::Buffer text;
        std::exception_ptr failure;
    };
    std::vector<Share> shares;
    std::vector<JsonText::Buffer> buffers;  // the texts handed on, kept for the next batch to write into
    std::mutex held;
    for (std::size_t next = 0, batch = 0; batch < order.size(); batch = batchEnds[next++]) {
        const std::size_t n = batchEnds[next] - batch;
        shares.clear();
        parallelFor(n, kShare, [&](std::size_t begin, std::size_t end) {
            JsonText j(options.compact);
            {
                const std::lock_guard<std::mutex> lock(held);
                if (!buffers.empty()) {
                    j.adopt(std::move(buffers.back()));
                    buffers.pop_back();
                }
            }
            j.continueArray(batch + begin == 0);
            Share share{begin, {}, {}};
            try {
                RecordJson fields(j, options.page);
                for (std::size_t k = batch + begin; k < batch + end; ++k) {
                    const RecordPlace& at = order[k];
                    store.visit(at.id, [&](const auto& records) {
                        writeRecordJson(j, fields, at.id, at.index, records, ctx, options.page);
                    });
                }
                share.text = j.take();
            } catch (...) {
                share.failure = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(held);
            shares.push_back(std::move(share));
        });
        std::sort(shares.begin(), shares.end(), [](const Share& a, const Share& b) { return a.begin < b.begin; });
        for (Share& share : shares) {
            if (share.failure) std::rethrow_exception(share.failure);
            if (!out(share.text.text())) return std::nullopt;
            buffers.push_back(std::move(share.text));
        }
    }
    JsonText tail(options.compact);
    tail.continueArray(order.empty());
    tail.end();
    tail.literal("\n");
    if (!out(tail.text())) return std::nullopt;
    return order.size();
}

// ---------------------------------------------------------------------------------------------
// Reading.

namespace {

// Where a JSON text fails to describe a data file: the offset of the value and what was expected.
struct Refusal {
    std::size_t at;
    std::string message;
};

// A value of the record being read: the JSON of one record as a small tree, each value with its
// place in the text, so that what cannot be made of it can name its line.
struct Node {
    enum class Kind : std::uint8_t { Null, False, True, Number, String, Object, Array };
    Kind kind = Kind::Null;
    std::uint32_t next = 0;   // the next member or element of its container; 0: none
    std::uint32_t first = 0;  // its first member or element; 0: none
    std::uint32_t count = 0;  // its members or elements
    std::uint32_t text = 0, size = 0;        // a number's or a string's text, in the arena
    std::uint32_t key = 0, keySize = 0;      // a member's key, in the arena
    std::size_t at = 0;       // the offset of the value's first character in the JSON text
    std::size_t keyAt = 0;    // of its key
};

std::string_view kindName(const Node& n) {
    switch (n.kind) {
        case Node::Kind::Null: return "null";
        case Node::Kind::False: return "false";
        case Node::Kind::True: return "true";
        case Node::Kind::Number: return "a number";
        case Node::Kind::String: return "a string";
        case Node::Kind::Object: return "an object";
        case Node::Kind::Array: return "an array";
    }
    return "a value";
}

// A text as a message shows it: quoted, a long one cut short (at a character's start).
std::string quoted(std::string_view s) {
    constexpr std::size_t kShown = 40;
    std::string q = "\"";
    if (s.size() > kShown) {
        std::size_t cut = kShown;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        q += s.substr(0, cut);
        q += "...";
    } else {
        q += s;
    }
    q += '"';
    return q;
}

bool isFloatSpelling(std::string_view s) {
    return s == "inf" || s == "-inf" || s == "nan" || s.starts_with(kNanPrefix);
}

// Turns one record's JSON into the record as its writer puts it, appended to the image.
class Encoder {
public:
    Encoder(const std::vector<Node>& nodes, const std::string& arena, const JsonReadOptions& options, Bytes& image)
        : nodes_(nodes), arena_(arena), page_(options.page), pageChosen_(options.pageChosen), image_(image) {}

    CodePage page() const { return page_; }

    void record() {
        const Node& root = nodes_[0];
        const Node* type = child(root);
        if (type == nullptr || key(*type) != kTypeKey)
            refuse(type ? type->keyAt : root.at, "expected \"type\" first in each record");
        if (type->kind != Node::Kind::String) refuse(*type, "expected the record's type as a string");
        const std::string_view name = text(*type);
        bool raw = name == kRawType;
        ArrayId id = ArrayId::Unknown;
        for (const TypeName& t : kTypeNames)
            if (t.name == name) id = t.id;
        if (id == ArrayId::Unknown && !raw)
            refuse(*type, "expected a record type (such as \"Header\", \"Npc\", \"Cell\", \"Landscape\" or \"Raw\"), "
                          "found " + quoted(name));
        if (records_++ == 0 && id != ArrayId::TES3)
            refuse(*type, "expected the \"Header\" first: a data file begins with its header");
        const bool undecoded = raw || id == ArrayId::LAND;
        const FieldSpecs specs = undecoded ? FieldSpecs{} : specsOf(id);
        if (id == ArrayId::TES3) takeEncoding(root);

        Tag tag = undecoded ? fourcc("LAND") : arrayTag(id);
        bool tagGiven = false;
        std::uint32_t flags = 0, headerWord = 0;
        // The record goes straight into the image: its header, filled in at the end, then its data.
        const std::size_t headerAt = image_.size();
        image_.append(sizeof(RecordHeader), '\0');
        const std::size_t dataAt = image_.size();
        segments_.clear();
        tail_.clear();
        bool tailGiven = false, subrecordsGiven = false, dataGiven = false, flagsGiven = false, hdrGiven = false;
        const std::string_view typeShown = name;
        for (const Node* m = next(*type); m != nullptr; m = next(*m)) {
            const std::string_view k = key(*m);
            auto once = [&](bool& given) {
                if (given) refuse(m->keyAt, quoted(k) + " stands twice in this record");
                given = true;
            };
            if (k == kFlagsKey) {
                once(flagsGiven);
                flags = static_cast<std::uint32_t>(wholeNumber(*m, Scalar::U32));
            } else if (k == "hdr") {
                once(hdrGiven);
                headerWord = static_cast<std::uint32_t>(wholeNumber(*m, Scalar::U32));
            } else if (k == "encoding" && id == ArrayId::TES3) {
                // Taken above.
            } else if (k == "tag" && raw) {
                once(tagGiven);
                tag = tagOf(*m);
                const ArrayId held = arrayForTag(tag);
                if (isDecodedArray(held) || held == ArrayId::LAND || held == ArrayId::TES3)
                    refuse(*m, "expected the tag of a record kept undecoded, found " + quoted(text(*m)) +
                                   ", a record of type \"" + std::string(typeName(held)) + "\"");
            } else if (undecoded && (k == "subrecords" || k == "data")) {
                once(k == "data" ? dataGiven : subrecordsGiven);
                if (dataGiven && subrecordsGiven)
                    refuse(m->keyAt, "expected \"subrecords\" or \"data\", not both");
                if (k == "data") base64(*m, image_);
                else rawSubrecords(*m);
            } else if (!undecoded && k == kTailKey) {
                once(tailGiven);
                base64(*m, tail_);
            } else if (!undecoded) {
                field(specs, typeShown, *m);
            } else {
                refuse(m->keyAt, "expected a field of a " + std::string(typeShown) +
                                     " record (\"flags\", \"hdr\", " + (raw ? "\"tag\", " : "") +
                                     "\"subrecords\" or \"data\"), found " + quoted(k));
            }
        }
        if (raw && !tagGiven) refuse(root.at, "expected the \"tag\" of a Raw record");

        // The subrecords in the table's order, whatever the order of their keys.
        auto byEntry = [](const Segment& a, const Segment& b) { return a.fieldSpec < b.fieldSpec; };
        if (!std::is_sorted(segments_.begin(), segments_.end(), byEntry)) {
            std::stable_sort(segments_.begin(), segments_.end(), byEntry);
            scratch_.assign(image_, dataAt);
            image_.resize(dataAt);
            for (const Segment& s : segments_) image_.append(scratch_, s.begin - dataAt, s.end - s.begin);
        }
        image_ += tail_;
        const std::size_t size = image_.size() - dataAt;
        if (size > std::numeric_limits<std::uint32_t>::max())
            refuse(root.at, "a record of more than 4 GB cannot be written");
        const RecordHeader h{tag, static_cast<std::uint32_t>(size), headerWord, flags};
        std::memcpy(image_.data() + headerAt, &h, sizeof h);
    }

private:
    struct Segment {
        std::size_t fieldSpec;
        std::size_t begin, end;
    };

    [[noreturn]] static void refuse(std::size_t at, std::string message) { throw Refusal{at, std::move(message)}; }
    [[noreturn]] static void refuse(const Node& n, std::string message) { refuse(n.at, std::move(message)); }
    [[noreturn]] void expected(const Node& n, std::string_view what) const {
        std::string found;
        switch (n.kind) {
            case Node::Kind::String: found = "the string " + quoted(text(n)); break;
            case Node::Kind::Number: found = std::string(text(n)); break;
            default: found = kindName(n);
        }
        refuse(n, "expected " + std::string(what) + ", found " + found);
    }

    std::string_view text(const Node& n) const { return {arena_.data() + n.text, n.size}; }
    std::string_view key(const Node& n) const { return {arena_.data() + n.key, n.keySize}; }
    const Node* child(const Node& n) const { return n.first != 0 ? &nodes_[n.first] : nullptr; }
    const Node* next(const Node& n) const { return n.next != 0 ? &nodes_[n.next] : nullptr; }
    const Node* member(const Node& n, std::string_view k) const {
        for (const Node* c = child(n); c != nullptr; c = next(*c))
            if (key(*c) == k) return c;
        return nullptr;
    }

    void takeEncoding(const Node& root) {
        const Node* e = member(root, "encoding");
        if (e == nullptr) return;
        if (e->kind != Node::Kind::String) expected(*e, "a code page (\"win1250\", \"win1251\" or \"win1252\")");
        const std::optional<CodePage> named = codePageNamed(text(*e));
        if (!named) refuse(*e, "expected a code page (\"win1250\", \"win1251\" or \"win1252\"), found " + quoted(text(*e)));
        if (pageNamed_ && *pageNamed_ != *named)
            refuse(*e, "the texts were read as " + std::string(codePageName(*pageNamed_)) + " by the Header before");
        if (!pageNamed_ && pageChosen_ && page_ != *named)
            refuse(*e, "the Header's texts are in " + std::string(codePageName(*named)) + ", not in " +
                           std::string(codePageName(page_)) + " as chosen");
        pageNamed_ = named;
        page_ = *named;
    }

    // A field of a decoded record, by its tag (or, for a cell's references, its name).
    void field(FieldSpecs specs, std::string_view type, const Node& m) {
        const std::string_view k = key(m);
        const Tag tag = k.size() == 4 ? tagOf(k) : 0;
        std::size_t index = specs.size();
        for (std::size_t i = 0; i < specs.size(); ++i) {
            const FieldSpec& s = specs[i];
            if (s.count == FieldSpec::Count::ByHand ? s.name == k : (s.first.tag != 0 && tag == s.first.tag)) {
                index = i;
                break;
            }
        }
        if (index == specs.size())
            refuse(m.keyAt, "expected a field of a " + std::string(type) + " record (a subrecord's tag, \"flags\", " +
                                "\"hdr\" or \"tail\"), found " + quoted(k));
        for (const Segment& s : segments_)
            if (s.fieldSpec == index) refuse(m.keyAt, quoted(k) + " stands twice in this record");
        const FieldSpec& fieldSpec = specs[index];
        const std::size_t begin = image_.size();
        switch (fieldSpec.count) {
            case FieldSpec::Count::Single: subrecord(fieldSpec.first.tag, fieldSpec.first.shape, m, image_); break;
            case FieldSpec::Count::List:
                if (m.kind != Node::Kind::Array) expected(m, "an array of " + tagText(fieldSpec.first.tag) + " values");
                for (const Node* e = child(m); e != nullptr; e = next(*e))
                    subrecord(fieldSpec.first.tag, fieldSpec.first.shape, *e, image_);
                break;
            case FieldSpec::Count::Group: group(fieldSpec, m); break;
            case FieldSpec::Count::ByHand: byHand(fieldSpec, m); break;
        }
        segments_.push_back({index, begin, image_.size()});
    }

    void array(const Node& n, std::string_view what) const {
        if (n.kind != Node::Kind::Array) expected(n, what);
    }

    // A group: each element an object of the group's first subrecord and those that go with it.
    void group(const FieldSpec& fieldSpec, const Node& m) {
        const Tag firstTag = fieldSpec.first.tag;
        const std::string_view first = tagBytes(firstTag);
        if (m.kind != Node::Kind::Array) expected(m, "an array of objects, each with its " + quoted(first));
        for (const Node* e = child(m); e != nullptr; e = next(*e)) {
            if (e->kind != Node::Kind::Object) expected(*e, "an object with its " + quoted(first));
            const Node* head = member(*e, first);
            if (head == nullptr) refuse(*e, "expected " + quoted(first) + " in each element of " + quoted(first));
            subrecord(fieldSpec.first.tag, fieldSpec.first.shape, *head, image_);
            Tag seen[4] = {};
            std::size_t n = 0;
            for (const Node* c = child(*e); c != nullptr; c = next(*c)) {
                if (c == head) continue;
                const std::string_view k = key(*c);
                const SubrecordShape* s = nullptr;
                for (std::uint8_t i = 0; i < fieldSpec.moreCount; ++i)
                    if (k.size() == 4 && tagOf(k) == fieldSpec.more[i].tag &&
                        fieldSpec.more[i].tag != fieldSpec.first.tag)
                        s = &fieldSpec.more[i];
                if (s == nullptr || std::find(seen, seen + n, s->tag) != seen + n) {
                    std::string may = quoted(first);
                    for (std::uint8_t i = 0; i < fieldSpec.moreCount; ++i)
                        may += ", \"" + tagText(fieldSpec.more[i].tag) + "\"";
                    refuse(c->keyAt, "expected one each of " + may + " in this group, found " + quoted(k));
                }
                if (n < std::size(seen)) seen[n++] = s->tag;
                subrecord(s->tag, s->shape, *c, image_);
            }
        }
    }

    // A field named by hand (a cell's references): groups of subrecords, each an object keyed by
    // tag or an array of [tag, value] pairs, shaped as the family says.
    void byHand(const FieldSpec& fieldSpec, const Node& m) {
        array(m, "an array of objects keyed by tag");
        std::vector<Tag>& before = before_;
        for (const Node* e = child(m); e != nullptr; e = next(*e)) {
            before.clear();
            auto one = [&](Tag tag, const Node& value, std::size_t at, std::string_view shown) {
                Shape shape;
                if (fieldSpec.shapeIn == nullptr || !fieldSpec.shapeIn(before, tag, shape))
                    refuse(at, quoted(shown) + " cannot stand here in " + quoted(fieldSpec.name));
                subrecord(tag, shape, value, image_);
                before.push_back(tag);
            };
            if (e->kind == Node::Kind::Object) {
                for (const Node* c = child(*e); c != nullptr; c = next(*c)) {
                    const std::string_view k = key(*c);
                    if (k.size() != 4) refuse(c->keyAt, "expected a subrecord's tag, found " + quoted(k));
                    one(tagOf(k), *c, c->keyAt, k);
                }
            } else if (e->kind == Node::Kind::Array) {
                for (const Node* p = child(*e); p != nullptr; p = next(*p)) {
                    const Node* t = child(*p);
                    if (p->kind != Node::Kind::Array || p->count != 2 || t->kind != Node::Kind::String)
                        expected(*p, "a [tag, value] pair");
                    one(tagOf(*t), *next(*t), t->at, text(*t));
                }
            } else {
                expected(*e, "an object keyed by tag, or an array of [tag, value] pairs");
            }
            if (e->count == 0) refuse(*e, "expected the subrecords of one group, found none");
        }
    }

    void rawSubrecords(const Node& m) {
        array(m, "an array of [tag, base64] pairs");
        for (const Node* p = child(m); p != nullptr; p = next(*p)) {
            const Node* t = child(*p);
            if (p->kind != Node::Kind::Array || p->count != 2 || t->kind != Node::Kind::String)
                expected(*p, "a [tag, base64] pair");
            const Tag tag = tagOf(*t);
            const std::size_t at = image_.size();
            image_.append(sizeof(SubrecordHeader), '\0');
            base64(*next(*t), image_);
            header(tag, at, *p);
        }
    }

    // A tag: four bytes in the code page.
    Tag tagOf(const Node& n) {
        if (n.kind != Node::Kind::String) expected(n, "a tag of four characters");
        scratch_.clear();
        convert(n, scratch_);
        if (scratch_.size() != 4) refuse(n, "expected a tag of four characters, found " + quoted(text(n)));
        return vornik::tagOf(scratch_);
    }
    static Tag tagOf(std::string_view k) { return vornik::tagOf(k); }

    // One subrecord: its header and its value, appended to out.
    void subrecord(Tag tag, const Shape& shape, const Node& n, Bytes& out) {
        const std::size_t at = out.size();
        out.append(sizeof(SubrecordHeader), '\0');
        value(shape, n, out);
        header(tag, at, n, out);
    }
    static void header(Tag tag, std::size_t at, const Node& n, Bytes& out) {
        const std::size_t size = out.size() - at - sizeof(SubrecordHeader);
        if (size > std::numeric_limits<std::uint32_t>::max()) refuse(n, "a subrecord of more than 4 GB cannot be written");
        const SubrecordHeader h{tag, static_cast<std::uint32_t>(size)};
        std::memcpy(out.data() + at, &h, sizeof h);
    }
    void header(Tag tag, std::size_t at, const Node& n) { header(tag, at, n, image_); }

    void value(const Shape& shape, const Node& n, Bytes& out) {
        switch (shape.kind) {
            case Shape::Kind::Text:
                if (n.kind == Node::Kind::String) {
                    convert(n, out);
                    out += '\0';
                } else {
                    storedBytes(n, out);
                }
                return;
            case Shape::Kind::Plain:
                if (n.kind == Node::Kind::String) convert(n, out);
                else storedBytes(n, out);
                return;
            case Shape::Kind::Binary: base64(n, out); return;
            case Shape::Kind::Number:
                if (n.kind == Node::Kind::String && shape.scalar != Scalar::Char &&
                    !(shape.scalar == Scalar::F32 && isFloatSpelling(text(n)))) {
                    base64(n, out);
                    return;
                }
                appendNumber(shape.scalar, n, out);
                return;
            case Shape::Kind::Fixed:
                if (n.kind == Node::Kind::String && !isBare(*shape.layout)) {
                    base64(n, out);
                    return;
                }
                appendLayout(*shape.layout, n, out);
                return;
            case Shape::Kind::Variant: variant(shape, n, out); return;
            case Shape::Kind::Names:
                list(n, "an array of names", out, [&](const Node& e) {
                    if (e.kind != Node::Kind::String) expected(e, "a name");
                    convert(e, out);
                    out += '\0';
                });
                return;
            case Shape::Kind::Numbers:
                list(n, "an array of numbers", out, [&](const Node& e) { appendNumber(shape.scalar, e, out); });
                return;
            case Shape::Kind::Elements:
                list(n, "an array of objects", out, [&](const Node& e) { appendLayout(*shape.layout, e, out); });
                return;
        }
    }

    // A value of several of one kind: an array, each element through each, or bytes in base64 (a
    // value of a size the kind does not fill).
    template <class Each>
    void list(const Node& n, std::string_view what, Bytes& out, Each&& each) {
        if (n.kind == Node::Kind::String) {
            base64(n, out);
            return;
        }
        array(n, what);
        for (const Node* e = child(n); e != nullptr; e = next(*e)) each(*e);
    }

    // A size variant: a number for the first form of one number, an object for the form whose
    // members it names, base64 for any other size.
    void variant(const Shape& shape, const Node& n, Bytes& out) {
        if (n.kind == Node::Kind::String) {
            base64(n, out);
            return;
        }
        for (const Layout* l : shape.variants) {
            if (n.kind == Node::Kind::Object ? isBare(*l) || !namesAll(*l, n) : !isBare(*l)) continue;
            appendLayout(*l, n, out);
            return;
        }
        if (n.kind != Node::Kind::Object) expected(n, "an object");
        std::string forms;
        for (const Layout* l : shape.variants) {
            if (isBare(*l)) continue;
            if (!forms.empty()) forms += "; or ";
            forms += memberList(*l);
        }
        refuse(n, "expected the members of one form of this subrecord: " + forms);
    }

    // Whether a layout is named by its one member alone (a spell's ID, a topic's type).
    static bool isBare(const Layout& l) {
        std::size_t named = 0, unnamed = 0;
        for (const Member& m : l.members) {
            if (m.kind == Member::Kind::Padding) continue;
            (m.name.empty() ? unnamed : named)++;
        }
        return named == 0 && unnamed == 1;
    }
    bool namesAll(const Layout& l, const Node& n) const {
        std::size_t members = 0;
        for (const Member& m : l.members) {
            if (m.kind == Member::Kind::Padding) continue;
            ++members;
            if (member(n, m.name) == nullptr) return false;
        }
        return members == n.count;
    }
    static std::string memberList(const Layout& l) {
        std::string s;
        for (const Member& m : l.members) {
            if (m.kind == Member::Kind::Padding) continue;
            if (!s.empty()) s += ", ";
            s += "\"" + std::string(m.name) + "\"";
        }
        return s;
    }

    void appendLayout(const Layout& l, const Node& n, Bytes& out) {
        const std::size_t at = out.size();
        out.append(l.size, '\0');
        fill(l, n, out.data() + at);
    }

    // A fixed layout into its bytes at dst, member by member; padding stays zero.
    void fill(const Layout& l, const Node& n, char* dst) {
        if (isBare(l)) {
            std::size_t offset = 0;
            for (const Member& m : l.members) {
                if (m.kind != Member::Kind::Padding) memberValue(m, n, dst + offset);
                offset += m.size();
            }
            return;
        }
        if (n.kind != Node::Kind::Object) expected(n, "an object of " + memberList(l));
        // Every key must be a member, once.
        for (const Node* c = child(n); c != nullptr; c = next(*c)) {
            const std::string_view k = key(*c);
            bool known = false;
            for (const Member& m : l.members) known = known || (m.kind != Member::Kind::Padding && m.name == k);
            if (!known) refuse(c->keyAt, "expected one of " + memberList(l) + ", found " + quoted(k));
            for (const Node* d = child(n); d != c; d = next(*d))
                if (key(*d) == k) refuse(c->keyAt, quoted(k) + " stands twice in this value");
        }
        std::size_t offset = 0;
        for (const Member& m : l.members) {
            if (m.kind != Member::Kind::Padding) {
                const Node* c = member(n, m.name);
                if (c == nullptr) refuse(n, "expected \"" + std::string(m.name) + "\" in this value (" + memberList(l) + ")");
                memberValue(m, *c, dst + offset);
            }
            offset += m.size();
        }
    }

    void memberValue(const Member& m, const Node& n, char* dst) {
        if (m.count == 0) {
            memberElement(m, n, dst);
            return;
        }
        if (n.kind != Node::Kind::Array || n.count != m.count)
            expected(n, "an array of " + std::to_string(m.count) + " values");
        std::size_t i = 0;
        for (const Node* e = child(n); e != nullptr; e = next(*e)) memberElement(m, *e, dst + m.width * i++);
    }

    void memberElement(const Member& m, const Node& n, char* dst) {
        switch (m.kind) {
            case Member::Kind::Number: number(m.scalar, n, dst); return;
            case Member::Kind::Text: fixedText(n, m.width, dst); return;
            case Member::Kind::Raw: {
                scratch_.clear();
                base64(n, scratch_);
                if (scratch_.size() != m.width)
                    refuse(n, "expected " + std::to_string(m.width) + " bytes in base64, found " +
                                  std::to_string(scratch_.size()));
                std::memcpy(dst, scratch_.data(), m.width);
                return;
            }
            case Member::Kind::Nested: fill(*m.nested, n, dst); return;
            case Member::Kind::Padding: return;
        }
    }

    void appendNumber(Scalar s, const Node& n, Bytes& out) {
        const std::size_t at = out.size();
        out.append(scalarWidth(s), '\0');
        number(s, n, out.data() + at);
    }

    // One number of the width and sign the file stores, little-endian, at dst.
    void number(Scalar s, const Node& n, char* dst) {
        switch (s) {
            case Scalar::Char: fixedText(n, 1, dst); return;
            case Scalar::F32: {
                const std::uint32_t bits = floatBits(n);
                std::memcpy(dst, &bits, 4);
                return;
            }
            case Scalar::U64: {
                const std::uint64_t v = wholeNumber(n, s);
                std::memcpy(dst, &v, 8);
                return;
            }
            default: {
                const auto v = static_cast<std::uint64_t>(wholeNumber(n, s));
                std::memcpy(dst, &v, scalarWidth(s));  // the low bytes, little-endian
                return;
            }
        }
    }

    // A whole number within the range of its width and sign.
    std::uint64_t wholeNumber(const Node& n, Scalar s) const {
        std::int64_t lo = 0;
        std::uint64_t hi = 0;
        switch (s) {
            case Scalar::I8: lo = -128, hi = 127; break;
            case Scalar::U8: hi = 255; break;
            case Scalar::I16: lo = -32768, hi = 32767; break;
            case Scalar::U16: hi = 65535; break;
            case Scalar::I32: lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max(); break;
            case Scalar::U32: hi = std::numeric_limits<std::uint32_t>::max(); break;
            default: hi = std::numeric_limits<std::uint64_t>::max(); break;
        }
        auto range = [&] { return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi); };
        if (n.kind != Node::Kind::Number) expected(n, range());
        const std::string_view t = text(n);
        const char* end = t.data() + t.size();
        if (!t.empty() && t.front() == '-') {
            std::int64_t v = 0;
            const auto r = std::from_chars(t.data(), end, v);
            if (r.ptr != end || r.ec != std::errc() || v < lo) refuse(n, "expected " + range() + ", found " + std::string(t));
            return static_cast<std::uint64_t>(v);
        }
        std::uint64_t v = 0;
        const auto r = std::from_chars(t.data(), end, v);
        if (r.ptr != end || r.ec != std::errc() || v > hi) refuse(n, "expected " + range() + ", found " + std::string(t));
        return v;
    }

    // A float: the number read back to the nearest float, or its spelling.
    std::uint32_t floatBits(const Node& n) const {
        constexpr std::string_view what = "a number, or \"inf\", \"-inf\", \"nan\" or \"nan:0x\" and the bits of a NaN";
        if (n.kind == Node::Kind::String) {
            const std::string_view t = text(n);
            if (t == "inf") return kInfinity;
            if (t == "-inf") return kMinusInfinity;
            if (t == "nan") return kQuietNan;
            if (t.starts_with(kNanPrefix) && t.size() == kNanPrefix.size() + 8) {
                std::uint32_t bits = 0;
                const char* end = t.data() + t.size();
                const auto r = std::from_chars(t.data() + kNanPrefix.size(), end, bits, 16);
                if (r.ptr == end && std::isnan(std::bit_cast<float>(bits))) return bits;
            }
            refuse(n, "expected " + std::string(what) + ", found " + quoted(t));
        }
        if (n.kind != Node::Kind::Number) expected(n, what);
        const std::string_view t = text(n);
        float f = 0;
        const char* end = t.data() + t.size();
        const auto r = std::from_chars(t.data(), end, f);
        if (r.ptr != end || r.ec != std::errc()) refuse(n, "expected a number a float can hold, found " + std::string(t));
        return std::bit_cast<std::uint32_t>(f);
    }

    // A fixed-width text: a string, or the object of its bytes, of at most width bytes, zero padded.
    void fixedText(const Node& n, std::size_t width, char* dst) {
        scratch_.clear();
        if (n.kind == Node::Kind::String) {
            convert(n, scratch_);
            if (scratch_.size() > width)
                refuse(n, "expected a text of at most " + std::to_string(width) + " bytes, found " +
                              std::to_string(scratch_.size()));
        } else {
            storedBytes(n, scratch_);
            if (scratch_.size() > width)
                refuse(n, "expected at most " + std::to_string(width) + " bytes, found " + std::to_string(scratch_.size()));
        }
        std::memcpy(dst, scratch_.data(), scratch_.size());
    }

    // {"bytes": "..."}: every byte of a text as stored.
    void storedBytes(const Node& n, Bytes& out) {
        const Node* b = n.kind == Node::Kind::Object && n.count == 1 ? member(n, kBytesKey) : nullptr;
        if (b == nullptr || b->kind != Node::Kind::String) expected(n, "a text, or an object of its \"bytes\"");
        convert(*b, out);
    }

    // A string converted to the code page, appended to out.
    void convert(const Node& n, Bytes& out) const {
        if (n.kind != Node::Kind::String) expected(n, "a text");
        const std::optional<Utf8Failure> failure = appendFromUtf8(page_, text(n), out);
        if (!failure) return;
        if (failure->invalid) refuse(n, "expected a text in UTF-8, found bytes that are not UTF-8");
        std::string shown;
        appendUtf8Character(failure->character, shown);
        refuse(n, "expected a text " + std::string(codePageName(page_)) + " can hold, found the character \"" + shown +
                      "\" (" + codePointName(failure->character) + ")");
    }

    void base64(const Node& n, Bytes& out) const {
        if (n.kind != Node::Kind::String) expected(n, "bytes in base64");
        if (const auto bad = appendFromBase64(text(n), out))
            refuse(n, "expected bytes in base64, found " + quoted(text(n)) + " (not base64 from its character " +
                          std::to_string(*bad + 1) + ")");
    }

    const std::vector<Node>& nodes_;
    const std::string& arena_;
    CodePage page_;
    bool pageChosen_;
    std::optional<CodePage> pageNamed_;
    Bytes& image_;
    std::size_t records_ = 0;
    Bytes tail_;
    std::vector<Segment> segments_;
    std::vector<Tag> before_;
    Bytes scratch_;
};

// The text as the parser reads it: ended by its zero byte, as a std::string's is.
using Stream = rapidjson::StringStream;

// Builds the tree of each record from the parser's events and hands it to the encoder.
class Builder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
public:
    Builder(std::string_view json, const Stream& in, const JsonReadOptions& options, Bytes& image)
        : json_(json), in_(in), encoder_(nodes_, arena_, options, image) {}

    std::optional<Refusal> refusal;
    CodePage page() const { return encoder_.page(); }

    bool Default() { return refuseHere("expected a value"); }
    bool Null() { return add(Node::Kind::Null, {}, after(4)); }
    bool Bool(bool b) { return add(b ? Node::Kind::True : Node::Kind::False, {}, after(b ? 4 : 5)); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        return add(Node::Kind::Number, {s, n}, token([](char c) { return c == '-' || (c >= '0' && c <= '9'); }));
    }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        return add(Node::Kind::String, {s, n}, token([](char c) { return c == '"'; }));
    }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        keyAt_ = token([](char c) { return c == '"'; });
        key_ = static_cast<std::uint32_t>(arena_.size());
        keySize_ = n;
        arena_.append(s, n);
        ended();
        return true;
    }
    bool StartObject() { return open(Node::Kind::Object); }
    bool StartArray() { return open(Node::Kind::Array); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    struct Open {
        std::uint32_t node;
        std::uint32_t last = 0;  // its last member or element so far
    };

    // Where the token the parser has just read began. The parser reads a string or a number on a
    // copy of the stream and hands it over before it moves the stream on: the stream then stands
    // at the token's first character. Failing that, the token begins past the separators after
    // the one before.
    template <class Starts>
    std::size_t token(Starts starts) const {
        const std::size_t at = in_.Tell();
        return at < json_.size() && starts(json_[at]) ? at : startHere();
    }
    // Where a token of n characters that the stream has moved past began.
    std::size_t after(std::size_t n) const { return in_.Tell() - n; }
    // The offset of the next token: past the separators after the one read before.
    std::size_t startHere() const {
        std::size_t i = end_;
        while (i < json_.size() && (json_[i] == ' ' || json_[i] == '\n' || json_[i] == '\r' || json_[i] == '\t' ||
                                    json_[i] == ':' || json_[i] == ','))
            ++i;
        return i;
    }
    void ended() { end_ = in_.Tell(); }
    bool refuseHere(std::string message) { return refuseAt(startHere(), std::move(message)); }
    bool refuseAt(std::size_t at, std::string message) {
        refusal = Refusal{at, std::move(message)};
        return false;
    }

    bool add(Node::Kind kind, std::string_view s, std::size_t at) {
        if (depth_ == 0) return refuseAt(at, "expected an array of records");
        if (depth_ == 1) return refuseAt(at, "expected a record: an object with its \"type\"");
        ended();
        const auto index = static_cast<std::uint32_t>(nodes_.size());
        Node& n = nodes_.emplace_back();
        n.kind = kind;
        n.at = at;
        n.text = static_cast<std::uint32_t>(arena_.size());
        n.size = static_cast<std::uint32_t>(s.size());
        arena_.append(s);
        Open& parent = open_.back();
        Node& p = nodes_[parent.node];
        if (p.kind == Node::Kind::Object) {
            n.key = key_;
            n.keySize = keySize_;
            n.keyAt = keyAt_;
        }
        if (parent.last != 0) nodes_[parent.last].next = index;
        else p.first = index;
        parent.last = index;
        ++p.count;
        return true;
    }

    bool open(Node::Kind kind) {
        const std::size_t at = after(1);
        if (depth_ == 0) {
            if (kind != Node::Kind::Array) return refuseAt(at, "expected an array of records");
            ended();
            depth_ = 1;
            return true;
        }
        if (depth_ == 1) {
            if (kind != Node::Kind::Object) return refuseAt(at, "expected a record: an object with its \"type\"");
            ended();
            nodes_.clear();
            arena_.clear();
            Node& root = nodes_.emplace_back();
            root.kind = Node::Kind::Object;
            root.at = at;
            open_.assign({Open{0}});
            depth_ = 2;
            return true;
        }
        if (!add(kind, {}, at)) return false;
        open_.push_back({static_cast<std::uint32_t>(nodes_.size() - 1)});
        ++depth_;
        return true;
    }

    bool close() {
        ended();
        if (depth_ == 1) {
            depth_ = 0;
            return true;
        }
        open_.pop_back();
        if (--depth_ > 1) return true;
        try {
            encoder_.record();
        } catch (const Refusal& r) {
            refusal = r;
            return false;
        }
        return true;
    }

    std::string_view json_;
    const Stream& in_;
    std::size_t end_ = 0;  // the offset after the last token read
    std::size_t depth_ = 0;
    std::vector<Node> nodes_;
    std::vector<Open> open_;
    std::string arena_;
    std::uint32_t key_ = 0, keySize_ = 0;
    std::size_t keyAt_ = 0;
    Encoder encoder_;
};

// The line and column (from 1, the column in characters) of an offset of a text.
JsonRefusal placeOf(std::string_view text, std::size_t offset, std::string message) {
    offset = std::min(offset, text.size());
    JsonRefusal r;
    r.message = std::move(message);
    const std::string_view before = text.substr(0, offset);
    r.line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    r.column = 1;
    for (std::size_t i = lineStart; i < offset; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++r.column;
    return r;
}

}  // namespace

std::string JsonRefusal::describe() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

JsonDataFile readJson(const std::string& text, const JsonReadOptions& options) {
    if (text.capacity() < text.size() + kJsonReadRoom) {
        std::string roomy;
        roomy.reserve(text.size() + kJsonReadRoom);
        roomy.assign(text);
        return readJson(roomy, options);
    }
    std::string_view json = text;
    if (json.starts_with(kUtf8ByteOrderMark)) json.remove_prefix(kUtf8ByteOrderMark.size());
    JsonDataFile result;
    result.page = options.page;
    // A data file takes less room than its JSON: room for that much is made once (what is not
    // written into is not taken from the system).
    result.image.reserve(json.size());
    // The strings' UTF-8 is checked where they are converted or compared, so the parser need not.
    Stream in(json.data());
    Builder builder(json, in, options, result.image);
    rapidjson::Reader reader;
    const rapidjson::ParseResult parsed = reader.Parse<rapidjson::kParseNumbersAsStringsFlag>(in, builder);
    if (!parsed.IsError()) {
        result.page = builder.page();
        return result;
    }
    result.image.clear();
    if (builder.refusal) {
        result.refusal = placeOf(json, builder.refusal->at, builder.refusal->message);
    } else {
        std::string message = rapidjson::GetParseError_En(parsed.Code());
        // The parser's sentences, as what was expected there.
        if (!message.empty() && message.back() == '.') message.pop_back();
        if (!message.empty()) message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
        result.refusal = placeOf(json, parsed.Offset(), "not valid JSON: " + message);
    }
    return result;
}

}  // namespace vornik
