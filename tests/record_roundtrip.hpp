#pragma once
// Round trips of typed records through the real file reader and writer: a file of a header and
// the given records is read into a store and written back.

#include <gtest/gtest.h>

#include "fixture.hpp"
#include "store/file_reader.hpp"
#include "store/file_writer.hpp"

namespace vornik::test {

struct Rewritten {
    RecordStore store;
    Bytes records;  // what the writer put after the header
};

// Reads tes3 + records (no unknown-record prompt may come: the test fails on one) and writes
// the store back as a plugin.
inline Rewritten rewrite(std::initializer_list<Bytes> records) {
    Rewritten out;
    Bytes image = tes3(static_cast<std::uint32_t>(records.size())) + cat(records);
    platform::ScriptedMessageBox messages;
    platform::ScriptedTicks ticks;
    std::uint32_t count = 0, promptTicks = 0;
    out.store.clearAll();
    bool read = false;
    try {
        read = readImage(image, out.store, count, {messages, ticks}, promptTicks);
    } catch (const std::logic_error& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_TRUE(read);
    out.store.trim();
    Bytes written = buildImage(out.store, count, 0);
    Cursor c(written);
    RecordHeader h = c.pod<RecordHeader>();
    c.skip(h.dataSize);
    out.records = Bytes(c.rest());
    return out;
}

// The undecoded tail of the typed records of a store (the header aside), joined.
inline Bytes tails(RecordStore& store) {
    Bytes t;
    store.forEachArray([&](ArrayId, const auto& records) {
        if constexpr (requires { records.front().tail; })
            for (const auto& r : records) t += r.tail;
    });
    return t;
}

// The records and subrecords of some bytes as tags and sizes ("SPEL[NAME 4, SPDT 12]"), to
// show where two records differ.
inline std::string describe(std::string_view bytes) {
    std::string s;
    Cursor c(bytes);
    while (c.remaining() >= sizeof(RecordHeader)) {
        RecordHeader h = c.pod<RecordHeader>();
        if (h.dataSize > c.remaining()) break;
        Cursor data = c.sub(h.dataSize);
        s += tagText(h.tag) + "[";
        while (data.remaining() >= sizeof(SubrecordHeader)) {
            SubrecordHeader sh = data.pod<SubrecordHeader>();
            if (sh.size > data.remaining()) break;
            data.skip(sh.size);
            s += tagText(sh.tag) + " " + std::to_string(sh.size) + (data.atEnd() ? "" : ", ");
        }
        s += "] ";
    }
    return s;
}

// One row of a round-trip table: a record as read and the record the writer must put for it
// (empty: the same bytes). What is written must come back the same from a second round.
struct RoundTrip {
    const char* name;
    Bytes in;
    Bytes out = {};
};

inline void expectRoundTrips(std::initializer_list<RoundTrip> cases) {
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        Rewritten w = rewrite({c.in});
        EXPECT_EQ(w.store.Unknown.size(), 0u);
        const Bytes& expected = c.out.empty() ? c.in : c.out;
        EXPECT_TRUE(w.records == expected)
            << "written:  " << describe(w.records) << "\nexpected: " << describe(expected);
        // What was written reads back to the same record, which writes to the same bytes.
        EXPECT_TRUE(rewrite({w.records}).records == w.records) << "a second write differs";
    }
}

}  // namespace vornik::test
