#pragma once
// Reading records of typed tags through the file reader and writing them back through the file
// writer, for the round trips of the record families.

#include <gtest/gtest.h>

#include "fixture.hpp"
#include "store/file_reader.hpp"
#include "store/file_writer.hpp"

namespace vornik::test {

struct LoadedStore {
    RecordStore store;
    std::uint32_t count = 0;
};

// Reads a file of a TES3 header and the given records. Any unknown-record prompt fails the
// test: the scripted message box has no answer for it.
inline void readRecords(const Bytes& records, LoadedStore& l) {
    platform::ScriptedMessageBox messages;
    platform::ScriptedTicks ticks;
    std::uint32_t promptTicks = 0;
    l.store.clearAll();
    ASSERT_TRUE(readImage(tes3(1) + records, l.store, l.count, {messages, ticks}, promptTicks));
    l.store.trim();
}

// The records of a written file, the TES3 header left out.
inline Bytes writeRecords(LoadedStore& l) {
    Bytes image = buildImage(l.store, l.count, 0);
    std::uint32_t headerSize = 0;
    std::memcpy(&headerSize, image.data() + 4, 4);
    return image.substr(16 + headerSize);
}

// Reads the records and writes them back.
inline Bytes roundTrip(const Bytes& records) {
    LoadedStore l;
    readRecords(records, l);
    return writeRecords(l);
}

// The first record of a tag's array after reading one record.
template <class T>
T readOne(const Bytes& record, std::vector<T> RecordStore::*array) {
    LoadedStore l;
    readRecords(record, l);
    const std::vector<T>& v = l.store.*array;
    EXPECT_EQ(v.size(), 1u);
    return v.empty() ? T{} : v.front();
}

// A record whose subrecords stand in the writer's order and come back byte for byte, or one that
// comes back as another.
struct RoundTripCase {
    const char* name;
    Bytes read;
    Bytes written{};  // empty: the record read
};

inline void expectRoundTrips(std::initializer_list<RoundTripCase> cases) {
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes& expected = c.written.empty() ? c.read : c.written;
        EXPECT_EQ(roundTrip(c.read), expected);
    }
}

}  // namespace vornik::test
