#pragma once
// The order in which Save writes the store's records: the arrays in the writer's order, each
// topic followed by its responses. The writer and everything that shows records "as Save would
// write them" (the record dump, diff, the strings export, the JSON form) walk the store this way.

#include <cstddef>
#include <cstdint>
#include <span>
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

// A record's place in save order: its array and its index there.
struct RecordPlace {
    ArrayId id;
    std::uint32_t index;
};
// Records in save order cut into batches, for work shared out on the machine's cores whose
// results are held until they are handed on in order: a batch ends at 16,384 records or at
// batchBytes of their bytes as read (a record already decoded counted as a small one), whichever
// comes first, so many small records go to the cores together and a master's large LAND records a
// few at a time.
struct SaveOrderBatches {
    std::vector<RecordPlace> order;  // the records taken
    std::vector<std::size_t> ends;   // where each batch ends in order; the last is order.size()
};
inline constexpr std::size_t kBatchBytes = std::size_t{4} << 20;
// The same batches handed to batch(places) one by one as the walk in save order makes them, so
// that no list of every record is made: take(id, index, records) says whether the record is one
// of those taken.
template <class Take, class Batch>
void forEachBatchInSaveOrder(const RecordStore& store, Responses responses, Take&& take, std::size_t batchBytes,
                             Batch&& batch) {
    constexpr std::size_t kBatchRecords = 16384, kDecodedBytes = 256;
    std::vector<RecordPlace> places;
    std::size_t bytes = 0;
    forEachIndexInSaveOrder(
        store,
        [&](ArrayId id, std::size_t index, const auto& records) {
            if (!take(id, index, records)) return;
            places.push_back({id, static_cast<std::uint32_t>(index)});
            if constexpr (requires { records.pending(); })
                bytes += records.pending() ? records.bytesAsRead(index).size() : kDecodedBytes;
            else bytes += records[index].data.size();
            if (bytes >= batchBytes || places.size() >= kBatchRecords) {
                batch(std::span<const RecordPlace>(places));
                places.clear();
                bytes = 0;
            }
        },
        responses);
    if (!places.empty()) batch(std::span<const RecordPlace>(places));
}
// Every batch at once.
template <class Take>
SaveOrderBatches batchesInSaveOrder(const RecordStore& store, Responses responses, Take&& take,
                                    std::size_t batchBytes = kBatchBytes) {
    SaveOrderBatches b;
    forEachBatchInSaveOrder(store, responses, take, batchBytes, [&](std::span<const RecordPlace> places) {
        b.order.insert(b.order.end(), places.begin(), places.end());
        b.ends.push_back(b.order.size());
    });
    if (b.ends.empty()) b.ends.push_back(0);
    return b;
}

// Checks the written forms of the records kept as read in the arrays of the set, each array's
// shared out on the machine's cores, before a walk in save order names or writes records as read
// one by one: Save, the JSON form, the strings and diff check first.
inline void checkWrittenForms(const RecordStore& store, const ArraySet& arrays = everyArray()) {
    for (ArrayId id : writerOrder())
        if (arrays[static_cast<std::size_t>(id)])
            store.visit(id, [](const auto& records) {
                if constexpr (requires { records.checkAll(); }) records.checkAll();
            });
}

// The same with each record decoded: f(id, index, record).
template <class F>
void forEachInSaveOrder(const RecordStore& store, F&& f, Responses responses = Responses::Written) {
    forEachIndexInSaveOrder(
        store, [&](ArrayId id, std::size_t i, const auto& records) { f(id, i, records[i]); }, responses);
}

// For each topic ID, the topic record after which Save writes the responses of that ID: the
// first topic of the ID, compared exactly. The IDs view the topics' texts.
inline std::unordered_map<std::string_view, std::size_t> topicsTakingResponses(const RecordStore& store) {
    std::unordered_map<std::string_view, std::size_t> first;
    for (std::size_t d = 0; d < store.DIAL.size(); ++d) first.try_emplace(store.DIAL[d].name.text.str(), d);
    return first;
}

}  // namespace vornik
