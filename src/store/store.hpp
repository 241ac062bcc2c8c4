#pragma once
// The record store: the whole in-memory model of the one data file loaded, one array per tag in
// store order.

#include <array>
#include <bitset>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/families.hpp"
#include "store/record_array.hpp"
#include "store/tags.hpp"

namespace vornik {

// The arrays, in store order: one per tag of the tag table, and the unknown array.
enum class ArrayId : std::uint8_t {
#define VORNIK_ENUM(tag, type, ...) tag,
    VORNIK_TAGGED_ARRAYS_BEFORE_UNKNOWN(VORNIK_ENUM) Unknown,
    VORNIK_SAVEGAME_ARRAYS(VORNIK_ENUM)
#undef VORNIK_ENUM
};
#define VORNIK_ONE(...) +1
inline constexpr std::size_t kArrayCount = 1 VORNIK_TAGGED_ARRAYS(VORNIK_ONE);
#undef VORNIK_ONE

// Every array in store order.
std::array<ArrayId, kArrayCount> storeOrder();
// "ACTI", …; "Unknown" for the unknown array.
std::string_view arrayName(ArrayId id);
// The tag of an array's records; 0 for the unknown array, whose records keep their own.
Tag arrayTag(ArrayId id);
// The array that holds records of a tag: its own, or the unknown array.
ArrayId arrayForTag(Tag tag);
// Whether an array's records are decoded into typed structures (LAND, the savegame-only tags and
// the unknown array are kept raw).
bool isDecodedArray(ArrayId id);
// A set of arrays, by ArrayId.
using ArraySet = std::bitset<kArrayCount>;
inline ArraySet everyArray() { return ArraySet().set(); }

// The writer's order of the arrays: TES3 first, the unknown array last. INFO is not in it: each
// topic's responses follow its DIAL record.
inline constexpr std::size_t kWrittenArrays = kArrayCount - 1;
const std::array<ArrayId, kWrittenArrays>& writerOrder();

// The count panel: 57 count labels, addressed by index. 0 to 42 are the tags of the first three
// columns and WEAP, 43 the unknown count, 44 the Total, 45 to 56 the savegame-only tags.
inline constexpr std::size_t kCountLabels = 57;
inline constexpr std::size_t kUnknownLabel = 43;
inline constexpr std::size_t kTotalLabel = 44;
// The count label that shows an array's count.
std::size_t panelSlot(ArrayId id);

// The array of a tag: typed records kept as read until needed, undecoded ones as they are.
template <class T>
using ArrayOf = std::conditional_t<std::is_same_v<T, RawRecord>, std::vector<RawRecord>, RecordArray<T>>;

class RecordStore {
public:
#define VORNIK_MEMBER(tag, type, ...) ArrayOf<type> tag;
    VORNIK_TAGGED_ARRAYS_BEFORE_UNKNOWN(VORNIK_MEMBER)
    std::vector<RawRecord> Unknown;
    VORNIK_SAVEGAME_ARRAYS(VORNIK_MEMBER)
#undef VORNIK_MEMBER

    // Every array back to its spare slot alone (no records). The reader uses it before reading;
    // Close uses it.
    void clearAll();
    // Drops the spare slots after a read.
    void trim();
    // Whether the arrays hold their spare slots (between clear-all and trim). The slot itself
    // holds no record, so it is not kept as an element: counts are the same either way.
    bool hasSpareSlots() const { return spareSlots_; }

    // The number of records an array holds, with those a read only counted.
    std::size_t count(ArrayId id) const;
    // A record the reader passed over without decoding it: counted, not held.
    void countOnly(ArrayId id) { ++counted_[static_cast<std::size_t>(id)]; }

    // Calls f(id, vector) for one array, or for every array in store order.
    template <class F>
    void visit(ArrayId id, F&& f);
    template <class F>
    void visit(ArrayId id, F&& f) const;
    template <class F>
    void forEachArray(F&& f) {
        for (ArrayId id : storeOrder()) visit(id, [&](auto& v) { f(id, v); });
    }

    // Keeps a file image alive for as long as the store holds records read from it: their texts
    // and tails are views into it. Clear-all lets go of it.
    void keepImage(std::shared_ptr<const char[]> image) { images_.held.push_back(std::move(image)); }

    bool operator==(const RecordStore&) const = default;

private:
    // The images records point into; not part of what the store holds, so stores compare equal
    // whatever files their records were read from.
    struct Images {
        std::vector<std::shared_ptr<const char[]>> held;
        bool operator==(const Images&) const { return true; }
    };
    Images images_;
    bool spareSlots_ = false;
    std::array<std::size_t, kArrayCount> counted_{};
};

template <class F>
void RecordStore::visit(ArrayId id, F&& f) {
    switch (id) {
#define VORNIK_CASE(tag, type, ...) \
    case ArrayId::tag: f(tag); return;
        VORNIK_TAGGED_ARRAYS(VORNIK_CASE)
#undef VORNIK_CASE
        case ArrayId::Unknown: f(Unknown); return;
    }
}

template <class F>
void RecordStore::visit(ArrayId id, F&& f) const {
    const_cast<RecordStore*>(this)->visit(id, [&](const auto& v) { f(v); });
}

}  // namespace vornik
