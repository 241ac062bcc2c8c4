/*
 * Expands the tag list into lookups from an array to its name, tag, writer's place and count
 * label, and from a tag back to its array. The writer's order and the label slots are both drawn
 * from one constant table, so rows that clash stop the build. The store's methods at the end treat
 * held records and merely counted ones together: clearing resets both, and a count adds them.
 */
#include "store/store.hpp"

#include <iterator>
#include <type_traits>

namespace vornik {

std::array<ArrayId, kArrayCount> storeOrder() {
    std::array<ArrayId, kArrayCount> a{};
    for (std::size_t i = 0; i < kArrayCount; ++i) a[i] = static_cast<ArrayId>(i);
    return a;
}

std::string_view arrayName(ArrayId id) {
    switch (id) {
#define VORNIK_NAME(tag, type, ...) \
    case ArrayId::tag: return #tag;
        VORNIK_TAGGED_ARRAYS(VORNIK_NAME)
#undef VORNIK_NAME
        case ArrayId::Unknown: return "Unknown";
    }
    return "Unknown";
}

Tag arrayTag(ArrayId id) {
    switch (id) {
#define VORNIK_TAG_OF(tag, type, ...) \
    case ArrayId::tag: return fourcc(#tag);
        VORNIK_TAGGED_ARRAYS(VORNIK_TAG_OF)
#undef VORNIK_TAG_OF
        case ArrayId::Unknown: return 0;
    }
    return 0;
}

namespace {

struct Placed {
    ArrayId id;
    int writer;
    std::size_t panel;
};
constexpr Placed kPlaces[] = {
#define VORNIK_PLACE(tag, type, writer, panel) {ArrayId::tag, writer, panel},
    VORNIK_TAGGED_ARRAYS(VORNIK_PLACE)
#undef VORNIK_PLACE
};
static_assert(std::size(kPlaces) == kArrayCount - 1);

// Turns the table round, from place to array. With INFO skipped, 54 rows remain for places 0 to
// 53; as each must be in range and distinct, no place stays empty. A throw reached during constant
// evaluation is a compile error.
constexpr std::array<ArrayId, kWrittenArrays> makeWriterOrder() {
    std::array<ArrayId, kWrittenArrays> order{};
    std::array<bool, kWrittenArrays> taken{};
    for (const Placed& p : kPlaces) {
        if (p.writer == VORNIK_WITH_TOPIC) continue;
        // A negative place other than INFO's becomes huge in this cast and fails the range test
        // below.
        const auto at = static_cast<std::size_t>(p.writer);
        if (at >= kWrittenArrays - 1 || taken[at]) throw "two arrays share a place in the writer's order";
        order[at] = p.id;
        taken[at] = true;
    }
    order[kWrittenArrays - 1] = ArrayId::Unknown;
    return order;
}
constexpr std::array<ArrayId, kWrittenArrays> kWriterOrder = makeWriterOrder();

constexpr bool panelSlotsDistinct() {
    std::array<bool, kCountLabels> taken{};
    // The unknown count and the Total are taken beforehand, so a tagged array that claims 43 or 44
    // fails the check.
    taken[kUnknownLabel] = taken[kTotalLabel] = true;
    for (const Placed& p : kPlaces) {
        if (p.panel >= kCountLabels || taken[p.panel]) return false;
        taken[p.panel] = true;
    }
    return true;
}
static_assert(panelSlotsDistinct(), "every tagged array has a count label of its own");

}  // namespace

const std::array<ArrayId, kWrittenArrays>& writerOrder() { return kWriterOrder; }

std::size_t panelSlot(ArrayId id) {
    if (id == ArrayId::Unknown) return kUnknownLabel;
    for (const Placed& p : kPlaces)
        if (p.id == id) return p.panel;
    return kUnknownLabel;
}

ArrayId arrayForTag(Tag tag) {
    switch (tag) {
#define VORNIK_TAG(tag, type, ...) \
    case fourcc(#tag): return ArrayId::tag;
        VORNIK_TAGGED_ARRAYS(VORNIK_TAG)
#undef VORNIK_TAG
        default: return ArrayId::Unknown;
    }
}

bool isDecodedArray(ArrayId id) {
    switch (id) {
#define VORNIK_DECODED(tag, type, ...) \
    case ArrayId::tag: return !std::is_same_v<type, RawRecord>;
        VORNIK_TAGGED_ARRAYS(VORNIK_DECODED)
#undef VORNIK_DECODED
        case ArrayId::Unknown: return false;
    }
    return false;
}

void RecordStore::clearAll() {
    forEachArray([](ArrayId, auto& v) {
        v.clear();
        v.shrink_to_fit();
    });
    counted_.fill(0);
    // Let go only once the arrays are empty, since their records hold views into these images.
    images_.held.clear();
    spareSlots_ = true;
}

void RecordStore::trim() { spareSlots_ = false; }

std::size_t RecordStore::count(ArrayId id) const {
    std::size_t n = 0;
    visit(id, [&](const auto& v) { n = v.size(); });
    // Three records held and two only counted give 5.
    return n + counted_[static_cast<std::size_t>(id)];
}

}  // namespace vornik
