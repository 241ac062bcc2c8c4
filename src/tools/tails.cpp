/*
 * Visits the store's arrays one after another and gathers an entry for each typed record whose
 * tail is not empty.
 */
#include "tools/tails.hpp"

#include <type_traits>

#include "records/named_fields.hpp"

namespace vornik {

std::vector<UndecodedTail> undecodedTails(const RecordStore& store) {
    std::vector<UndecodedTail> tails;
    for (ArrayId id : storeOrder()) {
        store.visit(id, [&](const auto& records) {
            using T = typename std::decay_t<decltype(records)>::value_type;
            // Discarded at compile time for RawRecord, which therefore needs no tail member.
            if constexpr (!std::is_same_v<T, RawRecord>) {
                for (std::size_t i = 0; i < records.size(); ++i) {
                    const Text& tail = records[i].tail;
                    if (tail.empty()) continue;
                    // substr would shorten silently, so a tail of 3 bytes is given no tag.
                    tails.push_back({id, i, recordId(records[i]), tail.size(),
                                     tail.size() >= 4 ? Bytes(tail.str().substr(0, 4)) : Bytes()});
                }
            }
        });
    }
    return tails;
}

}  // namespace vornik
