// Leveled lists: LEVI and LEVC.

#include "record_tails.hpp"

namespace vornik {
namespace {
using namespace test;

// A deleted list is written as its NAME and this marker, so the deleted rows use it in the input
// and in the expected output.
const Bytes kDele = sub("DELE", u32(0));
const Bytes kName = sub("NAME", z("list"));
// The writer keeps the lowest byte of this word: 0x01020303 comes back as 3. Rows that expect
// their input back need a word below 256.
Bytes data(std::uint32_t word = 1) { return sub("DATA", u32(word)); }
const Bytes kNnam = sub("NNAM", u8(25));
Bytes indx(std::uint32_t count) { return sub("INDX", u32(count)); }
// le takes its width from the parameter type, which makes this a two-byte value. The tail test
// passes a u32 instead to get an INTV of the wrong size.
Bytes intv(std::int16_t level) { return sub("INTV", le(level)); }
// An entry: the ID under the list's entry tag, then its INTV.
Bytes entry(std::string_view tag, std::string_view id, std::int16_t level) { return sub(tag, z(id)) + intv(level); }

TEST(LeveledLists, ComeBackInTheWritersOrder) {
    for (std::string_view tag : {"LEVI", "LEVC"}) {
        SCOPED_TRACE(tag);
        // The two lists differ in their entry tag, and one list does not accept the other's, so
        // the tag has to follow the list type.
        const std::string_view e = tag == "LEVI" ? "INAM" : "CNAM";
        const Bytes three = entry(e, "a", 1) + entry(e, "b", 5) + entry(e, "c", 10);
        // The entries keep their own order when the subrecords around them are moved. The stated
        // count is written as read, 5 over 3 entries included, and a list read without INDX gets
        // none. In the last row the lone INTV would start the tail of a live list; in a deleted
        // one it is dropped along with the entry after it.
        expectRoundTrips({
            unchanged("three entries in writer order", record(tag, {kName, data(), kNnam, indx(3), three})),
            {"other order", record(tag, {three, indx(3), kNnam, data(), kName}),
             record(tag, {kName, data(), kNnam, indx(3), three})},
            unchanged("a count of 5 over 3 entries", record(tag, {kName, data(), kNnam, indx(5), three})),
            unchanged("no entries", record(tag, {kName, data(), kNnam})),
            {"the DATA word keeps its lowest byte", record(tag, {kName, data(0x01020303), kNnam}),
             record(tag, {kName, data(3), kNnam})},
            {"deleted: NAME and DELE", record(tag, {kName, data(), kNnam, kDele}, 0x20),
             record(tag, {kName, kDele}, 0x20)},
            {"deleted: a level away from its ID is not written either",
             record(tag, {kName, kDele, intv(3), entry(e, "a", 1)}, 0x20), record(tag, {kName, kDele}, 0x20)},
        });
    }
}

TEST(LeveledLists, KeepTheStatedCountAndEveryEntry) {
    // The stated count of 5 disagrees with the three entries on purpose: entryCount must hold the
    // 5 and must not be derived from entries.size().
    RecordStore s = readRecords(record("LEVC", {kName, data(), kNnam, indx(5), entry("CNAM", "rat", 1),
                                                entry("CNAM", "kagouti", 4), entry("CNAM", "alit", 8)}));
    ASSERT_EQ(s.LEVC.size(), 1u);
    const LEVCRecord& l = s.LEVC[0];
    EXPECT_EQ(l.entryCount.value, 5u);
    ASSERT_EQ(l.entries.size(), 3u);
    EXPECT_EQ(l.entries[1].id.text, "kagouti");
    // The text is held without its zero byte, while the size includes it: 7 letters and the
    // terminator make 8.
    EXPECT_EQ(l.entries[1].id.size, 8u);
    EXPECT_EQ(l.entries[2].level.value, 8);
    EXPECT_EQ(l.chanceNone.value, 25);
}

// An entry ID the list cannot pair with its level ends the decoded part, with the ID.
TEST(LeveledLists, WhatTheyCannotHoldStaysInTheTail) {
    struct Case {
        const char* name;
        Bytes in;
        std::string_view tailStart;
        // Entries decoded before the tail starts. The first row expects 1, as "a" is complete
        // before the ID "b" lacks its level.
        std::size_t entries;
    };
    // An ID and its INTV are taken together or not at all. With a four-byte INTV the tail
    // therefore begins at the INAM before it, not at the INTV.
    const Case cases[] = {
        {"an ID without INTV", record("LEVI", {kName, entry("INAM", "a", 1), sub("INAM", z("b")), kNnam}), "INAM", 1},
        {"an INTV of another size", record("LEVI", {kName, sub("INAM", z("a")), sub("INTV", u32(1))}), "INAM", 0},
        {"an ID of size 0", record("LEVC", {kName, sub("CNAM", ""), intv(1)}), "CNAM", 0},
        {"the other list's entry tag", record("LEVC", {kName, entry("INAM", "a", 1)}), "INAM", 0},
        {"an INTV alone", record("LEVI", {kName, intv(1)}), "INTV", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordStore s = readRecords(c.in);
        EXPECT_EQ(writeBack(s), c.in);
        EXPECT_EQ(undecodedTails(s).substr(0, 4), c.tailStart);
        // Each row holds one record, so if it is not in LEVI it has to be in LEVC. A row with two
        // records would break this choice.
        EXPECT_EQ(s.LEVI.size() == 1 ? s.LEVI[0].entries.size() : s.LEVC[0].entries.size(), c.entries);
    }
}

}  // namespace
}  // namespace vornik
