#include "store/store.hpp"

#include <type_traits>

namespace vornik {

std::array<ArrayId, kArrayCount> storeOrder() {
    std::array<ArrayId, kArrayCount> a{};
    for (std::size_t i = 0; i < kArrayCount; ++i) a[i] = static_cast<ArrayId>(i);
    return a;
}

std::string_view arrayName(ArrayId id) {
    switch (id) {
#define VORNIK_NAME(tag, type) \
    case ArrayId::tag: return #tag;
        VORNIK_TAGGED_ARRAYS(VORNIK_NAME)
#undef VORNIK_NAME
        case ArrayId::Unknown: return "Unknown";
    }
    return "Unknown";
}

ArrayId arrayForTag(Tag tag) {
    switch (tag) {
#define VORNIK_TAG(tag, type) \
    case fourcc(#tag): return ArrayId::tag;
        VORNIK_TAGGED_ARRAYS(VORNIK_TAG)
#undef VORNIK_TAG
        default: return ArrayId::Unknown;
    }
}

bool isDecodedArray(ArrayId id) {
    switch (id) {
#define VORNIK_DECODED(tag, type) \
    case ArrayId::tag: return type::decoded;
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
    CurrentTopic.clear();
    counted_.fill(0);
    spareSlots_ = true;
}

void RecordStore::trim() {
    CurrentTopic.clear();
    spareSlots_ = false;
}

std::size_t RecordStore::count(ArrayId id) const {
    std::size_t n = 0;
    visit(id, [&](const auto& v) { n = v.size(); });
    return n + counted_[static_cast<std::size_t>(id)];
}

}  // namespace vornik
