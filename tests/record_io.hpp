#pragma once
// Typed records read from a small file image and written back, for the record family tests.

#include <gtest/gtest.h>

#include "fixture.hpp"
#include "store/file_reader.hpp"
#include "store/file_writer.hpp"

namespace vornik::test {

// A file of a TES3 header followed by records, read as Open reads it and trimmed.
inline RecordStore readRecords(const Bytes& records) {
    Loaded l = load(tes3(0) + records);
    EXPECT_TRUE(l.ok);
    return std::move(l.store);
}

// The bytes the writer puts after the TES3 header for a store, into a file of the given type.
inline Bytes writeBack(RecordStore& store, std::uint32_t fileType = 0) {
    Bytes image = buildImage(store, 1, fileType);
    return image.substr(tes3(0).size());
}

// The data size the writer puts in a record's header.
template <class Rec>
std::uint32_t writtenSize(const Rec& rec, const WriteContext& ctx = {}) {
    Bytes out;
    RecordWriter w(out);
    w.begin(0, rec.headerWord, rec.flags);
    writeRecord(w, rec, ctx);
    w.raw(rec.tail);
    w.end();
    return static_cast<std::uint32_t>(out.size() - sizeof(RecordHeader));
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
