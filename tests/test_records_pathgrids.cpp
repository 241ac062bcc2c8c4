// Path grids: points counted by DATA, connections by their size.

#include "record_fixture.hpp"

namespace vornik {
namespace {
using namespace test;

// The value takes 12 bytes, with the point count as a signed number in the last two. PGRP is
// decoded only if its length matches this count, so the argument must equal the n given to
// points().
Bytes gridData(std::int16_t points) { return sub("DATA", cat({i32(-3), i32(7), u16(256), le<std::int16_t>(points)})); }
// A point takes 16 bytes: three coordinates and four single bytes, the second of which is the
// connection count.
Bytes point(std::int32_t x, std::uint8_t connections) {
    return cat({i32(x), i32(x + 1), i32(x + 2), u8(1), u8(connections), u8(0), u8(0)});
}
Bytes points(int n) {
    Bytes b;
    // The x values step by 100, so the third point starts at 200 and a wrong stride in the reader
    // shows at once.
    for (int i = 0; i < n; ++i) b += point(i * 100, 1);
    return b;
}
Bytes connections(int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) b += u32(static_cast<std::uint32_t>(i));
    return b;
}
const Bytes kName = sub("NAME", z("Balmora"));

TEST(PathGrids, RoundTrip) {
    // Three points with one connection each stand beside a PGRC of five entries, so the per-point
    // counts and the length of PGRC are not held against each other.
    expectUnchanged({
        {"points and connections", record("PGRD", {gridData(3), kName, sub("PGRP", points(3)), sub("PGRC", connections(5))})},
        {"no connections", record("PGRD", {gridData(3), kName, sub("PGRP", points(3))})},
        {"no points", record("PGRD", {gridData(0), kName})},
        // No deleted form: the flags are not looked at.
        {"flags of a deleted record", record("PGRD", {gridData(1), kName, sub("PGRP", points(1))}, 0x20)},
    });
    // DATA is written before NAME, the reverse of this input.
    expectRoundTrips({{"NAME before DATA", record("PGRD", {kName, gridData(1), sub("PGRP", points(1))}),
                       record("PGRD", {gridData(1), kName, sub("PGRP", points(1))})}});
}

TEST(PathGrids, HoldsPointsAndConnections) {
    PGRDRecord g = readOne(record("PGRD", {gridData(3), kName, sub("PGRP", points(3)), sub("PGRC", connections(5))}),
                           &RecordStore::PGRD);
    EXPECT_EQ(g.data.value.gridX, -3);
    EXPECT_EQ(g.data.value.pointCount, 3);
    ASSERT_EQ(g.points.size(), 3u);
    EXPECT_EQ(g.points[2].position[0], 200);
    EXPECT_EQ(g.points[2].connectionCount, 1);
    EXPECT_EQ(g.connections, (RecordList<std::uint32_t>{0, 1, 2, 3, 4}));
    // Sizes are in bytes: 3 points of 16 here, and 5 entries of 4 below.
    EXPECT_EQ(g.pointsSize, 48u);
    EXPECT_EQ(g.connectionsSize, 20u);
}

TEST(PathGrids, WhatCannotBeHeldComesBackVerbatimAfterTheRest) {
    struct Case {
        const char* name;
        Bytes decoded;
        Bytes tail;
    };
    // Once a subrecord is refused, the later ones stay in the tail too. With PGRP first there is
    // no count to check it against, so the DATA behind it is left undecoded as well. The odd sizes
    // are 17 bytes for PGRP and 6 for PGRC.
    const Case cases[] = {
        {"a point count that disagrees with PGRP", gridData(3) + kName, sub("PGRP", points(2))},
        {"a negative point count", gridData(-1) + kName, sub("PGRP", points(1))},
        {"PGRP before DATA", kName, sub("PGRP", points(1)) + gridData(1)},
        {"PGRP not a multiple of a point", gridData(1) + kName, sub("PGRP", points(1) + "x")},
        {"PGRC not a multiple of an entry", gridData(0) + kName, sub("PGRC", connections(1) + "xy")},
        {"a DELE", gridData(0) + kName, sub("DELE", u32(0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rec = record("PGRD", {c.decoded, c.tail});
        PGRDRecord g = readOne(rec, &RecordStore::PGRD);
        // Compares the whole tail, so both the place where decoding stopped and the bytes after it
        // are checked.
        EXPECT_EQ(g.tail, c.tail);
        EXPECT_EQ(rewrite(rec), rec);
    }
}

}  // namespace
}  // namespace vornik
