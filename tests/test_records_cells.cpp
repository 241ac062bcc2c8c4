// Cell records: the cell's own subrecords, its references, moved references and the state a
// savegame keeps with them.

#include "app/file_writing.hpp"
#include "app/messages.hpp"
#include "record_fixture.hpp"

namespace vornik {
namespace {
using namespace test;

// Six consecutive values, 24 bytes: six(10) is 10 to 15. Different bases make two placements in
// one record distinguishable.
Bytes six(float base) {
    Bytes b;
    for (int i = 0; i < 6; ++i) b += f32(base + static_cast<float>(i));
    return b;
}
// The grid coordinates are signed; cells west or south of the origin have negative ones.
Bytes cellData(std::uint32_t flags, std::int32_t x, std::int32_t y) { return sub("DATA", cat({u32(flags), i32(x), i32(y)})); }
// A reference starts at its FRMR, and the subrecords after it belong to that reference until the
// next one starts or NAM0 comes.
Bytes frmr(std::uint32_t index) { return sub("FRMR", u32(index)); }
Bytes placement(float base) { return sub("DATA", six(base)); }
// A plain reference: FRMR, NAME, DATA.
Bytes ref(std::uint32_t index, std::string_view id) { return cat({frmr(index), sub("NAME", z(id)), placement(1)}); }
// The value the writer gives a reference's DELE, whatever was read; the cell's own DELE gets zero
// instead. The explicit length 4 is needed because the last byte is zero: without it the string
// would end after three bytes.
const Bytes kRefDele = sub("DELE", Bytes("\x64\x2C\x48\x00", 4));

TEST(CellRecords, RoundTripInTheWritersOrder) {
    const Bytes interior = cat({sub("NAME", z("Balmora, Guild of Mages")), cellData(1, 0, 0)});
    // Several tags serve both the cell and its references, and their place tells them apart: INTV
    // 7 stands before the first FRMR and is the cell's, INTV 3 after it is the reference's. A
    // moved reference has its MVRF and its target, CNDT for a grid or CNAM for a cell name, in
    // front of its FRMR. Unlike a deleted actor, a deleted cell keeps its DATA.
    expectUnchanged({
        {"an interior with lighting and every reference subrecord",
         record("CELL", {interior, sub("NAM5", Bytes("\x10\x20\x30\x00", 4)), sub("WHGT", f32(-5)),
                         sub("AMBI", cat({u32(0x00112233), u32(0x00445566), u32(0x00778899), f32(0.5f)})),
                         sub("INTV", u32(7)),
                         frmr(0x01000001), sub("NAME", z("door_01")), sub("XSCL", f32(1.25f)), sub("DODT", six(10)),
                         sub("DNAM", z("Balmora")), sub("FLTV", u32(50)), sub("KNAM", z("key_01")),
                         sub("TNAM", z("trap_fire")), sub("ANAM", z("ranis")), sub("CNAM", z("Mages Guild")),
                         sub("UNAM", u8(0)), sub("BNAM", z("someGlobal")), sub("XCHG", f32(100)), sub("INTV", u32(3)),
                         sub("NAM9", u32(4)), sub("INDX", u32(1)), sub("XSOL", z("ancestor_ghost")), placement(20),
                         sub("NAM0", u32(2)), ref(2, "chair"), cat({ref(3, "light"), kRefDele})})},
        {"an exterior with its region",
         record("CELL", {sub("NAME", z("")), cellData(2, -3, 4), sub("RGNN", z("Ascadian Isles Region")),
                         sub("NAM5", Bytes("\x01\x02\x03\x00", 4)), ref(1, "flora_01")})},
        {"a deleted cell", record("CELL", {sub("NAME", z("Gone")), sub("DELE", u32(0)), cellData(1, 0, 0)})},
        {"a savegame cell with moved references and saved state",
         record("CELL", {sub("NAME", z("Seyda Neen")), cellData(2, -2, -9), sub("NAM8", "map notes"),
                         sub("MPCD", cat({u32(1), u32(2), u32(3)})), sub("MPNT", Bytes(100, '\x5A')),
                         sub("MVRF", u32(0x02000005)), sub("CNDT", cat({i32(-2), i32(-8)})), frmr(0x02000005),
                         sub("NAME", z("fargoth")), placement(1),
                         sub("MVRF", u32(6)), sub("CNAM", "Arrille's Tradehouse"), frmr(6), sub("NAME", z("arrille")),
                         sub("ZNAM", u8(0)), sub("ACDT", Bytes(264, '\1')), sub("CHRD", Bytes(216, '\2')), placement(1),
                         placement(2)})},
        {"a cell with no references and no NAM0", record("CELL", {interior})},
    });
}

TEST(CellRecords, ComeBackInTheWritersOrder) {
    const Bytes name = sub("NAME", z("c")), data = cellData(1, 0, 0);
    // The optional subrecords of a reference have a fixed order, while the savegame ones such as
    // CHRD and ACDT keep the order of the file. WHGT between two subrecords of a reference goes to
    // the cell without closing that reference, so the XSCL after it still counts. The padding case
    // loses the top byte of each AMBI colour, 0xFF010203 becoming 0x00010203, and the fourth byte
    // of NAM5. A cell with header flag 0x20 but no DELE gets none added, which is where cells part
    // from actors.
    expectRoundTrips({
        {"a reference's optional subrecords in the writer's order",
         record("CELL", {name, data, frmr(1), sub("NAME", z("x")), sub("INDX", u32(1)), sub("INTV", u32(2)),
                         sub("NAM9", u32(3)), sub("CNAM", z("f")), placement(1)}),
         record("CELL", {name, data, frmr(1), sub("NAME", z("x")), sub("CNAM", z("f")), sub("INTV", u32(2)),
                         sub("NAM9", u32(3)), sub("INDX", u32(1)), placement(1)})},
        {"cell subrecords before the references, DELE after the name",
         record("CELL", {name, data, sub("DELE", u32(0)), sub("AMBI", Bytes(16, '\0')), sub("RGNN", z("r")), ref(1, "x")}),
         record("CELL", {name, sub("DELE", u32(0)), data, sub("RGNN", z("r")), sub("AMBI", Bytes(16, '\0')), ref(1, "x")})},
        {"padding, ZNAM and a reference's DELE are written as fixed values",
         record("CELL", {name, data, sub("NAM5", Bytes("\x01\x02\x03\x04", 4)),
                         sub("AMBI", cat({u32(0xFF010203), u32(0xFF040506), u32(0xFF070809), f32(1)})),
                         sub("DELE", u32(0x12345678)), frmr(1), sub("NAME", z("x")), sub("DELE", u32(0xDEADBEEF)),
                         sub("ZNAM", u8(1)), placement(1)}),
         record("CELL", {name, sub("DELE", u32(0)), data, sub("NAM5", Bytes("\x01\x02\x03\x00", 4)),
                         sub("AMBI", cat({u32(0x00010203), u32(0x00040506), u32(0x00070809), f32(1)})), frmr(1),
                         sub("NAME", z("x")), sub("ZNAM", u8(0)), placement(1), kRefDele})},
        {"a cell that passes the deleted test but held no DELE is written without one",
         record("CELL", {name, data, ref(1, "x")}, 0x20), record("CELL", {name, data, ref(1, "x")}, 0x20)},
        {"MPNT after the other cell subrecords",
         record("CELL", {name, data, sub("MPNT", "pp"), sub("WHGT", f32(0)), ref(1, "x")}),
         record("CELL", {name, data, sub("WHGT", f32(0)), sub("MPNT", "pp"), ref(1, "x")})},
        {"a reference's subrecords after a cell subrecord among them still belong to it",
         record("CELL", {name, data, frmr(1), sub("NAME", z("x")), sub("WHGT", f32(0)), sub("XSCL", f32(2)), placement(1)}),
         record("CELL", {name, data, sub("WHGT", f32(0)), frmr(1), sub("NAME", z("x")), sub("XSCL", f32(2)), placement(1)})},
        {"a second placement apart from the first",
         record("CELL", {name, data, frmr(1), sub("NAME", z("x")), placement(1), sub("XSCL", f32(2)), placement(2)}),
         record("CELL", {name, data, frmr(1), sub("NAME", z("x")), sub("XSCL", f32(2)), placement(1), placement(2)})},
        {"saved subrecords between ZNAM and DATA, in file order",
         record("CELL", {name, data, frmr(1), sub("NAME", z("x")), sub("CHRD", "c"), placement(1), sub("ACDT", "a")}),
         record("CELL", {name, data, frmr(1), sub("NAME", z("x")), sub("CHRD", "c"), sub("ACDT", "a"), placement(1)})},
    });
}

TEST(CellRecords, PersistentReferencesStandBeforeNam0AndTemporaryOnesAfterIt) {
    // NAM0 is the only thing that separates the two groups; the references themselves carry no
    // mark. It must therefore be written back between the same two references, or they would
    // change kind on the next read.
    Bytes rec = record("CELL", {sub("NAME", z("c")), cellData(1, 0, 0), ref(1, "persistent"), sub("NAM0", u32(2)),
                                ref(2, "temporary_a"), ref(3, "temporary_b")});
    CELLRecord c = readOne(rec, &RecordStore::CELL);
    ASSERT_EQ(c.allReferences().size(), 3u);
    EXPECT_EQ(c.allReferences()[0].persistent, 1);
    EXPECT_EQ(c.allReferences()[1].persistent, 0);
    EXPECT_EQ(c.allReferences()[2].id(), "temporary_b");
    // This is the number stored in NAM0, which here agrees with the two references after it.
    EXPECT_EQ(c.temporaryCount.value, 2u);
    EXPECT_EQ(rewrite(rec), rec);
}

// A cell holds its references either as the bytes read or as decoded objects. The bytes are kept
// when writing the decoded references would give the same ones; allReferences() decodes them on
// demand, and editReferences() decodes them and gives the bytes up.
TEST(CellRecords, ReferencesThatWriteBackAsReadStayUndecodedUntilAskedFor) {
    const Bytes head = cat({sub("NAME", z("c")), cellData(1, 0, 0)});
    const Bytes refs = cat({ref(1, "a"), sub("NAM0", u32(1)), ref(2, "b")});
    CELLRecord kept = readOne(record("CELL", {head, refs}), &RecordStore::CELL);
    // The decoded list is read directly here, before the first call of allReferences(), to show
    // that reading alone did not fill it.
    EXPECT_TRUE(kept.references.empty());
    EXPECT_EQ(kept.referencesAsRead, refs);
    ASSERT_EQ(kept.allReferences().size(), 2u);
    EXPECT_EQ(kept.allReferences()[1].id(), "b");
    // Each ID is copied into a string of its own, so the result does not depend on how long the
    // views passed to the callback stay valid.
    auto ids = [](const CELLRecord& c) {
        std::vector<std::string> all;
        forEachReferenceId(c, [&](std::string_view id) { all.emplace_back(id); });
        return all;
    };
    // The IDs must be the same for references kept as bytes as for decoded ones; the next cell
    // covers the second kind.
    EXPECT_EQ(ids(kept), (std::vector<std::string>{"a", "b"}));

    // Written back in another order: decoded, and written as decoded.
    const Bytes reordered = cat({frmr(1), sub("NAME", z("a")), placement(1), sub("XSCL", f32(2))});
    CELLRecord decoded = readOne(record("CELL", {head, reordered}), &RecordStore::CELL);
    EXPECT_TRUE(decoded.referencesAsRead.empty());
    ASSERT_EQ(decoded.references.size(), 1u);
    EXPECT_EQ(ids(decoded), (std::vector<std::string>{"a"}));

    // An edit decodes the references kept as read; the copy of a record decodes on its own bytes.
    CELLRecord copy = kept;
    // The field holds the raw bits of the float: 0x40000000 is 2.0, which the expected record
    // below spells f32(2).
    kept.editReferences()[0].scale = 0x40000000;
    // The reference was read without XSCL, so the value alone is not enough: the held bit says
    // that the subrecord is present.
    kept.editReferences()[0].held |= CellReference::kScale;
    EXPECT_TRUE(kept.referencesAsRead.empty());
    RecordStore store;
    store.CELL.push_back(kept);
    // After the edit the whole group is written from the decoded references. The untouched
    // reference b and the NAM0 between the two must come out as they were read.
    EXPECT_EQ(buildImage(store, 1, 0),
              record("CELL", {head, frmr(1), sub("NAME", z("a")), sub("XSCL", f32(2)), placement(1), sub("NAM0", u32(1)),
                              ref(2, "b")}));
    EXPECT_EQ(copy.allReferences()[0].id(), "a");
}

TEST(CellRecords, TheNpcListReadsNameGridRegionAndReferenceIds) {
    // The reference index has a nonzero top byte, and the grid holds a zero and a negative number,
    // so that a mistake in splitting or sign shows.
    CELLRecord c = readOne(record("CELL", {sub("NAME", z("Pelagiad")), cellData(2, 0, -2),
                                           sub("RGNN", z("West Gash Region")), ref(0x01000007, "fargoth")}),
                           &RecordStore::CELL);
    EXPECT_EQ(c.cellName(), "Pelagiad");
    EXPECT_EQ(c.gridX(), 0);
    EXPECT_EQ(c.gridY(), -2);
    // The size counts the zero byte: "West Gash Region" has 16 characters.
    EXPECT_EQ(c.regionSize(), 17u);
    ASSERT_EQ(c.allReferences().size(), 1u);
    EXPECT_EQ(c.allReferences()[0].id(), "fargoth");
    // 0x01000007 is split in two: the top byte, 1, is what indexHigh() returns, and the rest, 7,
    // is the object index.
    EXPECT_EQ(c.allReferences()[0].objectIndex(), 7u);
    EXPECT_EQ(c.allReferences()[0].indexHigh(), 1);
    EXPECT_FALSE(c.allReferences()[0].moved());
}

TEST(CellRecords, MovedReferencesNameTheirTarget) {
    // One reference of each kind of target: the first has moved to a grid position, the second to
    // a named cell. The CNAM is stored without a zero byte.
    CELLRecord c = readOne(
        record("CELL", {sub("NAME", z("c")), cellData(1, 0, 0), sub("MVRF", u32(5)), sub("CNDT", cat({i32(-2), i32(3)})),
                        ref(5, "a"), sub("MVRF", u32(6)), sub("CNAM", "Vivec"), ref(6, "b")}),
        &RecordStore::CELL);
    ASSERT_EQ(c.allReferences().size(), 2u);
    EXPECT_TRUE(c.allReferences()[0].moved());
    EXPECT_EQ(c.allReferences()[0].details->targetGrid.value, (CellGrid{-2, 3}));
    EXPECT_EQ(c.allReferences()[1].details->targetCell.text, "Vivec");
    // The index comes from MVRF, which stands before the FRMR of the same reference and repeats
    // its index.
    EXPECT_EQ(c.allReferences()[1].details->movedObjectIndex, 6u);
}

// A moved reference is taken whole or not at all: when its target is missing or empty, or no FRMR
// follows, the tail begins at MVRF, so the group is not torn apart. An ordinary reference is kept
// up to the subrecord that does not fit, even if that leaves it without a placement.
TEST(CellRecords, WhatCannotBeHeldComesBackVerbatimAfterTheRest) {
    const Bytes head = cat({sub("NAME", z("c")), cellData(1, 0, 0)});
    struct Case {
        const char* name;
        Bytes decoded;  // read and written in the writer's order
        Bytes tail;     // kept undecoded and written after it
    };
    // A reference holds two placements, so the third starts the tail. In the last case NAM0 has
    // closed reference a, and XSCL has no reference to belong to. As with actors, the first misfit
    // takes everything after it along, including whole references such as ref(2, "b").
    const Case cases[] = {
        {"a moved reference without CNDT or CNAM", head + ref(1, "a"), sub("MVRF", u32(2)) + ref(2, "b")},
        {"a moved reference whose target cell is empty", head,
         cat({sub("MVRF", u32(2)), sub("CNAM", ""), ref(2, "b")})},
        {"a moved reference not followed by FRMR", head,
         cat({sub("MVRF", u32(2)), sub("CNDT", Bytes(8, '\0')), sub("NAME", z("b"))})},
        {"a reference subrecord of an unknown kind", head + cat({frmr(1), sub("NAME", z("a"))}),
         sub("CSSF", "xyz") + placement(1) + ref(2, "b")},
        {"a second NAM8", head + sub("NAM8", "one"), sub("NAM8", "two") + ref(1, "a")},
        {"a third placement", head + cat({frmr(1), sub("NAME", z("a")), placement(1), placement(2)}), placement(3)},
        {"a placement of 12 bytes", head + cat({frmr(1), sub("NAME", z("a"))}), sub("DATA", Bytes(12, '\0'))},
        {"a reference DELE of 2 bytes", head + cat({frmr(1), sub("NAME", z("a"))}), sub("DELE", u16(0))},
        {"a reference subrecord after NAM0 before any FRMR", head + cat({ref(1, "a"), sub("NAM0", u32(0))}),
         sub("XSCL", f32(1)) + ref(2, "b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rec = record("CELL", {c.decoded, c.tail});
        CELLRecord cell = readOne(rec, &RecordStore::CELL);
        EXPECT_EQ(cell.tail, c.tail);
        EXPECT_EQ(rewrite(rec), rec);
    }
}

TEST(CellRecords, AMovedReferenceWithoutTargetEndsTheSaveAndLeavesTheOldFile) {
    RecordStore store = readRecords(record("CELL", {sub("NAME", z("c")), cellData(1, 0, 0), ref(1, "a")}));
    // editReferences() is needed here because a reference in the writer's order is held as bytes;
    // make() then gives it the details that an ordinary reference does without.
    ReferenceDetails& moved = store.CELL.at(0).editReferences().at(0).details.make();
    moved.mvrfSize = 4;  // moved, but neither CNDT nor CNAM says where to

    TempDir dir;
    // The path already holds a file, so the last check can tell a failed save that left it alone
    // from one that had begun to overwrite it.
    const Bytes old = "the old file";
    std::string path = dir.write("x.esp", old);
    WriteResult r = writeFile(path, store, 2);
    // ASSERT, not EXPECT: the lines below dereference the error, which is there to read only if
    // the save ended this way.
    ASSERT_EQ(r.status, WriteResult::Status::RecordError);
    EXPECT_EQ(messages::writeErrorText(*r.error), "Error while writing moved reference.");
    EXPECT_EQ(r.error->kind(), WriteError::Kind::Plain);
    EXPECT_EQ(readBytes(path), old);
}

TEST(CellReference, EqualityAndCopiesSeeTheRarerSubrecords) {
    CellReference a;
    a.name = ReferenceId(z("a"));
    CellReference b = a;
    EXPECT_EQ(a, b);
    b.details.make();  // made but still blank: equal
    EXPECT_EQ(a, b);
    // The size 4 counts the three letters of the key and a zero byte, while the text leaves the
    // zero byte out.
    b.details.make().rare.push_back({fourcc("KNAM"), {4, "key"}});
    EXPECT_NE(a, b);
    CellReference c = b;
    // b is changed after c was copied from it. If the two shared their details, c would now read
    // "other" as well.
    b.details.make().rare[0].field.text = "other";
    // The pointer is checked first, since the next line dereferences it.
    ASSERT_NE(c.details->find(fourcc("KNAM")), nullptr);
    EXPECT_EQ(c.details->find(fourcc("KNAM"))->text, "key");  // a copy holds its own value
}

TEST(CellReference, IdsOfAnyLengthCopyMoveAndCompareByText) {
    // The size stored is one more than the length, for the zero byte. The lengths run from an
    // empty text to 200 characters, with 34, 35 and 36 giving the neighbouring sizes 35, 36 and
    // 37.
    for (std::size_t length : {0u, 1u, 34u, 35u, 36u, 200u}) {
        SCOPED_TRACE(length);
        const Bytes text(length, 'x');
        ReferenceId id(z(text));
        EXPECT_EQ(id.size(), length + 1);
        EXPECT_EQ(id.text(), text);
        ReferenceId copy = id;
        EXPECT_EQ(copy, id);
        ReferenceId moved = std::move(copy);
        EXPECT_EQ(moved.text(), text);
        // Size 0 differs from the ID with an empty text, whose size is 1 for its zero byte.
        EXPECT_EQ(copy.size(), 0u);  // a moved-from ID is absent, not dangling
        // An ID that was moved from must still accept a new value.
        copy = moved;
        EXPECT_EQ(copy, id);
        // Differs from id by one character at the end, so a comparison that stopped at a fixed
        // length would miss it for the longer IDs.
        EXPECT_NE(ReferenceId(z(text + "y")), id);
    }
    const Bytes longId(60, 'q');
    // The same through a whole record: a 60-character ID must survive reading, decoding on demand
    // and writing.
    Bytes rec = record("CELL", {sub("NAME", z("c")), cellData(1, 0, 0), ref(1, longId)});
    EXPECT_EQ(readOne(rec, &RecordStore::CELL).allReferences().at(0).id(), longId);
    EXPECT_EQ(rewrite(rec), rec);
}

}  // namespace
}  // namespace vornik
