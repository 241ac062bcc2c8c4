#pragma once
// The order in which Save writes the store's records: the arrays in the writer's order, each
// topic followed by its responses. The writer and everything that shows records "as Save would
// write them" (the record dump, diff, the strings export, the JSON form) walk the store this way.

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/store.hpp"

namespace vornik {

// Which responses the walk gives.
enum class Responses {
    Written,      // those Save writes: each after the first topic of its ID
    WithDropped,  // and after the last topic's, in their array's order, those no topic takes
};

// Calls f(id, index, array) for every record in save order, without decoding any: index is the
// record's place in its array. Unknown records come last, each with ArrayId::Unknown.
template <class F>
void forEachIndexInSaveOrder(const RecordStore& store, F&& f, Responses responses = Responses::Written) {
    for (ArrayId id : writerOrder()) {
        if (id != ArrayId::DIAL) {
            store.visit(id, [&](const auto& records) {
                for (std::size_t i = 0; i < records.size(); ++i) f(id, i, records);
            });
            continue;
        }
        // Each topic's responses, found by the topic's ID compared exactly, in the order of the
        // INFO array. A topic ID that stands twice takes its responses once, after its first
        // record: written after each, they would gain a copy with every save.
        const auto& infos = store.INFO;
        std::unordered_map<std::string_view, std::vector<std::size_t>> byTopic;
        for (std::size_t i = 0; i < infos.size(); ++i) byTopic[infos.topicOf(i).str()].push_back(i);
        std::vector<bool> given(responses == Responses::WithDropped ? infos.size() : 0);
        for (std::size_t d = 0; d < store.DIAL.size(); ++d) {
            f(ArrayId::DIAL, d, store.DIAL);
            auto it = byTopic.find(store.DIAL[d].name.text.str());
            if (it == byTopic.end()) continue;
            for (std::size_t i : it->second) {
                f(ArrayId::INFO, i, infos);
                if (!given.empty()) given[i] = true;
            }
            byTopic.erase(it);
        }
        for (std::size_t i = 0; i < given.size(); ++i)
            if (!given[i]) f(ArrayId::INFO, i, infos);
    }
}

// The same with each record decoded: f(id, index, record).
template <class F>
void forEachInSaveOrder(const RecordStore& store, F&& f, Responses responses = Responses::Written) {
    forEachIndexInSaveOrder(
        store, [&](ArrayId id, std::size_t i, const auto& records) { f(id, i, records[i]); }, responses);
}

}  // namespace vornik
