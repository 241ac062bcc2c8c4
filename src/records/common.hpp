#pragma once
// What the record families share: the write context, fixed texts, and the list elements used by
// several families (SpellEntry, ContainerItem).

#include <array>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "format/record.hpp"
#include "records/field_shapes.hpp"

namespace vornik {

// A topic's ID as its responses hold it: one copy, shared by every response of the topic, so
// that a long ID does not stand once in memory for each of its responses.
class TopicId {
public:
    TopicId() = default;
    TopicId(std::string_view id) : id_(std::make_shared<const std::string>(id)) {}
    TopicId(const std::string& id) : TopicId(std::string_view(id)) {}
    TopicId(const char* id) : TopicId(std::string_view(id)) {}
    const std::string& str() const { return id_ ? *id_ : none(); }
    operator const std::string&() const { return str(); }
    std::size_t size() const { return str().size(); }
    bool empty() const { return str().empty(); }
    friend bool operator==(const TopicId& a, const TopicId& b) { return a.id_ == b.id_ || a.str() == b.str(); }
    friend bool operator==(const TopicId& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const TopicId& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const TopicId& a, const char* b) { return a.str() == b; }

private:
    static const std::string& none() {
        static const std::string none;
        return none;
    }
    std::shared_ptr<const std::string> id_;
};

// A value held on the heap and made only when first written to, for parts of a record that
// many records lack (the rarer subrecords of a reference, every subrecord of an empty
// response): an absent part costs one pointer. Copies copy the value; an empty box equals a box
// holding a default value.
//
// A record's reader makes the value in the arena its reader is given (when it is given one):
// the records decoded together then share a few large blocks. Such a value is never freed on its
// own. A copy and a later make() without an arena put the value on the heap, so a record copied
// out of its array holds nothing of the array's arena (records are only ever copied); a move
// takes the value where it stands, as parts move only among the records decoded together (a
// cell's list of references growing). The low bit of the pointer says where the value is.
template <class T>
class Boxed {
    static_assert(alignof(T) >= 2, "the pointer's low bit marks a value made in an arena");

public:
    Boxed() = default;
    Boxed(const Boxed& o) : bits_(o.empty() ? 0 : onHeap(new T(*o.get()))) {}
    Boxed(Boxed&& o) noexcept : bits_(std::exchange(o.bits_, 0)) {}
    Boxed& operator=(const Boxed& o) {
        if (this != &o) {
            Boxed copy(o);
            std::swap(bits_, copy.bits_);
        }
        return *this;
    }
    Boxed& operator=(Boxed&& o) noexcept {
        if (this != &o) {
            Boxed moved(std::move(o));
            std::swap(bits_, moved.bits_);
        }
        return *this;
    }
    ~Boxed() {
        if (inArena()) get()->~T();
        else delete get();
    }

    bool empty() const { return bits_ == 0; }
    // The value, or a default one when the box is empty.
    const T& operator*() const { return bits_ ? *get() : blank(); }
    const T* operator->() const { return &**this; }
    // The value, made on the heap when the box is empty.
    T& make() {
        if (!bits_) bits_ = onHeap(new T());
        return *get();
    }
    // The value, made in arena (from args) when the box is empty; arena nullptr: on the heap.
    template <class... Args>
    T& make(std::pmr::memory_resource* arena, Args&&... args) {
        if (!bits_) {
            if (!arena) return make();
            void* at = arena->allocate(sizeof(T), alignof(T));
            bits_ = reinterpret_cast<std::uintptr_t>(new (at) T(std::forward<Args>(args)...)) | 1;
        }
        return *get();
    }
    bool operator==(const Boxed& o) const { return **this == *o; }

private:
    static std::uintptr_t onHeap(T* p) { return reinterpret_cast<std::uintptr_t>(p); }
    bool inArena() const { return (bits_ & 1) != 0; }
    // The mark in the pointer's low bit leaves the value's address otherwise as it was.
    T* get() const { return reinterpret_cast<T*>(bits_ & ~std::uintptr_t{1}); }  // NOLINT(performance-no-int-to-ptr)
    static const T& blank() {
        static const T b{};
        return b;
    }
    std::uintptr_t bits_ = 0;
};

// A list that costs one pointer while empty, for the lists most records lack (the conditions and
// rarer subrecords of a response, those of a reference). Given an arena, a reader makes the list
// and its items there.
template <class T>
class CompactList {
public:
    bool empty() const { return items_->empty(); }
    std::size_t size() const { return items_->size(); }
    void push_back(T v) { items_.make().push_back(std::move(v)); }
    void push_back(T v, std::pmr::memory_resource* arena) {
        if (!arena) return push_back(std::move(v));
        List& list = items_.make(arena, arena);
        if (list.empty()) list.reserve(4);  // an arena's memory is not reused as a list grows
        list.push_back(std::move(v));
    }
    T& back() { return items_.make().back(); }
    const T& front() const { return items_->front(); }
    T& operator[](std::size_t i) { return items_.make()[i]; }
    const T& operator[](std::size_t i) const { return (*items_)[i]; }
    auto begin() const { return items_->begin(); }
    auto end() const { return items_->end(); }
    bool operator==(const CompactList&) const = default;

private:
    using List = std::pmr::vector<T>;
    Boxed<List> items_;
};

// A record's list of repeated subrecords: an inventory, spells, a cell's references, a leveled
// list's entries, a path grid's points. A reader given an arena makes the list there (listIn), so
// the records decoded together share a few large blocks; like a box's value, the list is copied
// onto the heap and moved where it stands.
template <class T>
using RecordList = std::pmr::vector<T>;

// How many subrecords of the tag stand after the current one, to the end of the record: counted
// ahead so that a list is allocated once.
inline std::size_t countAhead(const SubrecordReader& r, Tag tag) {
    SubrecordReader ahead = r;
    std::size_t n = 0;
    while (ahead.next())
        if (ahead.tag() == tag) ++n;
    return n;
}

// The list a reader adds to, with room for `expected` items in all. A list that holds no memory
// yet is moved into the reader's arena first (when it has one): memory given back to an arena is
// not reused, so such a list is made once at its size rather than grown.
template <class T>
RecordList<T>& listIn(RecordList<T>& list, const SubrecordReader& r, std::size_t expected) {
    if (list.capacity() != 0) return list;
    std::pmr::memory_resource* arena = r.arena();
    if (arena && list.get_allocator().resource() != arena) {
        std::destroy_at(&list);
        std::construct_at(&list, arena);
    }
    list.reserve(expected);
    return list;
}
// The same for a list read one subrecord at a time, its first subrecord the current one: room for
// every subrecord of that tag to the end of the record, counted once.
template <class T>
RecordList<T>& listIn(RecordList<T>& list, const SubrecordReader& r) {
    return list.capacity() != 0 ? list : listIn(list, r, 1 + countAhead(r, r.tag()));
}

// What a record reader may need to know while it reads a file: the topic read last, which the
// DIAL reader sets and the INFO reader gives each response (the same ID, shared). It lives for one
// read; the store keeps no current topic.
struct ReadContext {
    TopicId topic;
};

// What a record writer may need to know about the file being written.
struct WriteContext {
    bool savegame = false;         // the target's extension is ESS
    std::uint32_t fileType = 0;    // HEDR file type: 1 ESM, 32 ESS, 0 otherwise
    std::uint64_t total = 0;       // records read, header included; HEDR gets total - 1
};

// What a record family's written-form check says of a record's data: whether its writer would
// put exactly these bytes back (the record can then be written as read, without decoding it),
// and where its decoded part ends (its reader would keep the rest as the undecoded tail).
struct WrittenForm {
    bool asRead = false;
    std::uint32_t decodedSize = 0;
};

// A fixed-width text inside a data subrecord, zero padding included.
template <std::size_t N>
using FixedText = std::array<char, N>;

// A fixed text up to its first zero byte.
template <std::size_t N>
std::string_view fixedTextView(const FixedText<N>& t) {
    std::string_view v(t.data(), N);
    auto z = v.find('\0');
    return z == std::string_view::npos ? v : v.substr(0, z);
}

template <std::size_t N>
FixedText<N> makeFixedText(std::string_view s) {
    FixedText<N> t{};
    for (std::size_t i = 0; i < N && i < s.size(); ++i) t[i] = s[i];
    return t;
}

// One NPCS subrecord: a spell ID of 32 bytes, zero padded. Element of the spell lists of RACE,
// BSGN, NPC_ and CREA.
struct SpellEntry {
    std::uint32_t size = 0;
    FixedText<32> spell{};
    bool operator==(const SpellEntry&) const = default;
};

#pragma pack(push, 1)
struct ContainerItemValue {
    std::int32_t count = 0;
    FixedText<32> item{};
    bool operator==(const ContainerItemValue&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(ContainerItemValue) == 36);

// One NPCO subrecord: a count and an item ID of 32 bytes, zero padded. Element of the contents
// of CONT and of the inventories of NPC_ and CREA.
struct ContainerItem {
    std::uint32_t size = 0;
    std::int32_t count = 0;
    FixedText<32> item{};
    bool operator==(const ContainerItem&) const = default;
};

inline constexpr Member kContainerItemMembers[] = {number("count", &ContainerItemValue::count),
                                                  text("item", &ContainerItemValue::item)};
inline constexpr Layout kContainerItemLayout = describe<ContainerItemValue>(kContainerItemMembers);

// A value that is one fixed-width text (NPCS: a spell ID of 32 bytes), named by its subrecord.
struct IdValue {
    FixedText<32> id{};
};
inline constexpr Member kIdMembers[] = {text({}, &IdValue::id)};
inline constexpr Layout kIdLayout = describe<IdValue>(kIdMembers);

}  // namespace vornik
