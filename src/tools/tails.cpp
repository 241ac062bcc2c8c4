#include "tools/tails.hpp"

#include <type_traits>

namespace vornik {
namespace {

// A text up to its first zero byte: some IDs are plain texts that keep their terminator.
Bytes untilZero(std::string_view s) { return Bytes(s.substr(0, s.find('\0'))); }

template <class T>
Bytes recordId(const T& r) {
    if constexpr (std::is_same_v<T, INFORecord>) return untilZero(r->inam.text);
    else if constexpr (std::is_same_v<T, SCPTRecord>) return Bytes(fixedTextView(r.header.value.name));
    else if constexpr (requires { r.name.text; }) return untilZero(r.name.text);
    else if constexpr (requires { r.index.value; }) return r.index.size != 0 ? std::to_string(r.index.value) : Bytes();
    else return {};
}

}  // namespace

std::vector<UndecodedTail> undecodedTails(const RecordStore& store) {
    std::vector<UndecodedTail> tails;
    for (ArrayId id : storeOrder()) {
        store.visit(id, [&](const auto& records) {
            using T = typename std::decay_t<decltype(records)>::value_type;
            if constexpr (!std::is_same_v<T, RawRecord>) {
                for (std::size_t i = 0; i < records.size(); ++i) {
                    const Text& tail = records[i].tail;
                    if (tail.empty()) continue;
                    tails.push_back({id, i, recordId(records[i]), tail.size(),
                                     tail.size() >= 4 ? Bytes(tail.str().substr(0, 4)) : Bytes()});
                }
            }
        });
    }
    return tails;
}

}  // namespace vornik
