#pragma once
// Helpers of the magic, item, leveled-list and sound record tests, over those of record_io.hpp.

#include "record_io.hpp"

namespace vornik::test {

// A round trip whose record comes back byte for byte.
inline RoundTrip unchanged(const char* name, const Bytes& record) { return {name, record, record}; }

// The undecoded tails of a store's typed records (the header's among them), joined.
inline Bytes undecodedTails(RecordStore& store) {
    Bytes t;
    store.forEachArray([&](ArrayId, const auto& records) {
        if constexpr (requires { records.front().tail; })
            for (const auto& r : records) t += r.tail;
    });
    return t;
}

}  // namespace vornik::test
