#pragma once
// Typed records read from a small file image and written back, for the record family tests.

#include <gtest/gtest.h>

#include "fixture.hpp"
#include "store/file_reader.hpp"
#include "store/file_writer.hpp"

namespace vornik::test {

// A file of a TES3 header followed by records, read as Open reads it and trimmed. Any message
// box (an unknown-record prompt among them) fails the test.
inline RecordStore readRecords(const Bytes& records) {
    platform::ScriptedMessageBox messages;
    platform::ScriptedTicks ticks;
    RecordStore store;
    std::uint32_t count = 0, prompt = 0;
    store.clearAll();
    EXPECT_TRUE(readImage(tes3(0) + records, store, count, {messages, ticks}, prompt));
    EXPECT_TRUE(messages.shown.empty());
    store.trim();
    return store;
}

// The bytes the writer puts after the TES3 header for a store, into a file of the given type.
inline Bytes writeBack(RecordStore& store, std::uint32_t fileType = 0) {
    Bytes image = buildImage(store, 1, fileType);
    return image.substr(tes3(0).size());
}

// Records read from a file and written back to one of the given type.
inline Bytes rewrite(const Bytes& records, std::uint32_t fileType = 0) {
    RecordStore store = readRecords(records);
    return writeBack(store, fileType);
}

// A round trip case: records as they stand in a file, and as the writer puts them back.
struct RoundTrip {
    const char* name;
    Bytes in;
    Bytes out;
};

inline void expectRoundTrips(std::initializer_list<RoundTrip> cases, std::uint32_t fileType = 0) {
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes once = rewrite(c.in, fileType);
        EXPECT_EQ(once, c.out);
        EXPECT_EQ(rewrite(once, fileType), once) << "writing is not stable";
    }
}

}  // namespace vornik::test
