// Scripts (SCPT): the variable names split by the header's counts, the source text by the kind of
// file written, the savegame values, and a script that cannot be written.

#include "app/file_writing.hpp"
#include "app/messages.hpp"
#include "record_io.hpp"

namespace vornik {
namespace {
using namespace test;

// The kind of file written decides about the source text: a plugin gets an empty SCTX if the
// script has none, while a savegame leaves an empty one out.
constexpr std::uint32_t kPlugin = 0, kSavegame = 32;

// The value takes 52 bytes: a name field of 32 and five integers. The three counts decide how the
// names in SCVR are shared out, so their sum must match the number of names there.
Bytes schd(std::string_view name, std::int32_t shorts, std::int32_t longs, std::int32_t floats) {
    return sub("SCHD", cat({fixed(name, 32), i32(shorts), i32(longs), i32(floats), i32(100), i32(24)}));
}

TEST(ScriptRecords, RoundTrip) {
    // The compiled bytes are given with their length of 5, because a string built from the literal
    // alone would end at its first zero byte. The source text has no terminator. With counts of 2,
    // 1 and 0, "count" and "done" are shorts and "gold" is a long.
    Bytes head = schd("MyScript", 2, 1, 0), scvr = sub("SCVR", cat({z("count"), z("done"), z("gold")})),
          scdt = sub("SCDT", Bytes("\x01\x00\x02\x00\xff", 5)), sctx = sub("SCTX", "begin MyScript\r\nend"),
          slcs = sub("SLCS", Bytes(12, '\x01')), slsd = sub("SLSD", cat({u16(3), u16(0xFFFF), u16(7)})),
          slfd = sub("SLFD", f32(1.5f)), rnam = sub("RNAM", u32(0x0100002A)), noSource = sub("SCTX", "");
    // Scripts have no short deleted form: with the flag 0x20 set, the whole record is still
    // written and DELE stays in the tail.
    expectRoundTrips(
        {
            {"script", record("SCPT", {head, scvr, scdt, sctx}), record("SCPT", {head, scvr, scdt, sctx})},
            {"script without variables", record("SCPT", {schd("s", 0, 0, 0), scdt, sctx}),
             record("SCPT", {schd("s", 0, 0, 0), scdt, sctx})},
            {"script in another order", record("SCPT", {head, sctx, scdt, scvr}),
             record("SCPT", {head, scvr, scdt, sctx})},
            {"a plugin gets an empty source text", record("SCPT", {head, scvr, scdt}),
             record("SCPT", {head, scvr, scdt, noSource})},
            {"a deleted script keeps its DELE undecoded",
             record("SCPT", {head, scvr, scdt, sctx, sub("DELE", u32(0))}, 0x20),
             record("SCPT", {head, scvr, scdt, sctx, sub("DELE", u32(0))}, 0x20)},
        },
        kPlugin);
    // These rows have no SCTX in their output, which holds just for the savegame kind. The unknown
    // SLLD ends the decoding, so the SLFD behind it is kept verbatim too.
    expectRoundTrips(
        {
            {"savegame script", record("SCPT", {head, slcs, slsd, slfd, rnam}),
             record("SCPT", {head, slcs, slsd, slfd, rnam})},
            {"savegame script in another order", record("SCPT", {head, rnam, slfd, slsd, slcs}),
             record("SCPT", {head, slcs, slsd, slfd, rnam})},
            {"a savegame leaves out an empty source text", record("SCPT", {head, noSource, slcs}),
             record("SCPT", {head, slcs})},
            {"values the reader does not know stay undecoded",
             record("SCPT", {head, slcs, slsd, sub("SLLD", u32(5)), slfd}),
             record("SCPT", {head, slcs, slsd, sub("SLLD", u32(5)), slfd})},
        },
        kSavegame);
}

TEST(ScriptRecords, VariableNamesAreSplitByTheCounts) {
    // The header announces two shorts, but SLSD holds three values. The values are not checked
    // against the counts; the names are.
    RecordStore s = readRecords(record("SCPT", {schd("s", 2, 1, 0), sub("SCVR", cat({z("a"), z("b"), z("c")})),
                                                sub("SLSD", cat({u16(1), u16(2), u16(3)}))}));
    ASSERT_EQ(s.SCPT.size(), 1u);
    const SCPTRecord& rec = s.SCPT[0];
    // Names are dealt out in file order, shorts first, then longs, then floats, and are held
    // without their zero bytes.
    EXPECT_EQ(rec.shortNames, (std::vector<Bytes>{"a", "b"}));
    EXPECT_EQ(rec.longNames, (std::vector<Bytes>{"c"}));
    EXPECT_TRUE(rec.floatNames.empty());
    EXPECT_EQ(rec.shortValues, (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_TRUE(rec.tail.empty());
}

TEST(ScriptRecords, WhatTheReaderCannotHoldStaysUndecoded) {
    Bytes names = sub("SCVR", cat({z("a"), z("b")}));
    struct Case {
        const char* name;
        Bytes header;
        Bytes value;  // starts the tail
    };
    // Matching totals are not enough. Counts of -1 and 3 add up to the two names present and are
    // still refused, and so is a list of two names whose first is empty. An SCVR without any name
    // is refused even when the counts are all 0, since such a script is written without the
    // subrecord.
    Case cases[] = {
        {"more names than the counts", schd("s", 1, 0, 0), names},
        {"fewer names than the counts", schd("s", 2, 1, 0), names},
        {"names before the header", Bytes(), names},
        {"names without their last zero byte", schd("s", 1, 1, 0), sub("SCVR", z("a") + "b")},
        {"a list whose first name is empty", schd("s", 0, 2, 0), sub("SCVR", cat({z(""), z("b")}))},
        {"an empty SCVR", schd("s", 0, 0, 0), sub("SCVR", "")},
        {"negative counts", schd("s", -1, 3, 0), names},
        {"short values of an odd size", schd("s", 0, 0, 0), sub("SLSD", "abc")},
        {"no short values", schd("s", 0, 0, 0), sub("SLSD", "")},
        {"float values of a size that is no multiple of 4", schd("s", 0, 0, 0), sub("SLFD", "abcdef")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The SCDT at the end could be decoded by itself. It shows that everything behind the
        // refused subrecord stays in the tail.
        Bytes rec = record("SCPT", {c.header, c.value, sub("SCDT", "x")});
        RecordStore s = readRecords(rec);
        ASSERT_EQ(s.SCPT.size(), 1u);
        EXPECT_EQ(s.SCPT[0].tail, c.value + sub("SCDT", "x"));
        // Written as a savegame because a plugin would get an added empty SCTX, and the bytes
        // would no longer equal the input.
        EXPECT_EQ(writeBack(s, kSavegame), rec);
    }
}

TEST(ScriptRecords, AScriptThatCannotBeWrittenEndsTheSave) {
    TempDir dir;
    RecordStore store = readRecords(record("SCPT", {schd("Broken", 0, 0, 0), sub("SLSD", cat({u16(1), u16(2)}))}));
    ASSERT_EQ(store.SCPT.size(), 1u);
    // Clearing the list leaves the stored size at 4, and this mismatch is what the writer has to
    // detect.
    store.SCPT[0].shortValues.clear();  // the size says two values, the record holds none
    // The target must exist before the save, so that the last check can tell whether a failed save
    // touched it.
    std::string path = dir.write("keep.esp", "the old file");
    WriteResult r = writeFile(path, store, 2);
    // An ASSERT, since the lines below dereference the error.
    ASSERT_EQ(r.status, WriteResult::Status::RecordError);
    EXPECT_EQ(messages::writeErrorText(*r.error),
                 "The script \"Broken\" cannot be written: its SLSD subrecord has a size of 4 but no value.");
    EXPECT_EQ(r.error->kind(), WriteError::Kind::Warning);
    // The failed save must leave the old content whole, neither emptied nor partly overwritten.
    EXPECT_EQ(readBytes(path), "the old file");
}

}  // namespace
}  // namespace vornik
