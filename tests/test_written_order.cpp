// The orders every saved file depends on, stated as literals: the writer's order of record tags,
// and each family's order of subrecords, for a full record and for a deleted one. A change of
// either table must fail here, not reorder every file users save.

#include <gtest/gtest.h>

#include <cstring>
#include <span>

#include "record_tails.hpp"
#include "store/file_writer.hpp"

namespace vornik {
namespace {
using namespace test;

// The tags of the subrecords (or records) standing one after another in bytes, space-separated.
std::string tagsOf(std::string_view bytes, std::size_t headerSize) {
    // Only headers are looked at and payloads are stepped over unread, so one function serves
    // records and subrecords alike; headerSize is what tells the two apart.
    std::string tags;
    // Fewer than headerSize bytes cannot hold another header, so a short remainder ends the walk
    // without adding a tag. Empty input gives an empty string.
    while (bytes.size() >= headerSize) {
        std::uint32_t size = 0;
        // The size stands in bytes 4 to 7, right after the four-letter tag. It is copied with
        // memcpy because the view may start at an address that is not aligned for a 32-bit read.
        std::memcpy(&size, bytes.data() + 4, 4);
        if (!tags.empty()) tags += ' ';
        tags += bytes.substr(0, 4);
        // With an 8-byte header and a size of 4, 12 bytes go and the view stands at the next tag.
        // The min matters when a size runs past the end: remove_prefix beyond the length is
        // undefined, so the view is emptied instead and the loop ends.
        bytes.remove_prefix(std::min(bytes.size(), headerSize + size));
    }
    return tags;
}

// Loads a plugin whose records stand opposite to the store's order and compares the tags of the
// rebuilt image with a literal. Because the input is reversed, a writer that merely kept the order
// of reading would fail here.
TEST(WrittenOrder, TheWriterPutsTheRecordTagsInThisOrder) {
    // One record of every tag, in reverse store order, and a record of an unknown tag first.
    Bytes records = record("ZZZZ", {sub("DATA", "x")});
    // The records are made from the store's own list, so an array added there brings a new record
    // into this test, and the literal below then has to name its tag.
    const auto ids = storeOrder();
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        // These ids get no record of their own: the TES3 header is put in front at load, ZZZZ
        // stands for the unknown array, and an INFO is added together with its DIAL.
        if (*id == ArrayId::TES3 || *id == ArrayId::Unknown || *id == ArrayId::INFO) continue;
        const Bytes tag = tagText(arrayTag(*id));
        // The INFO goes directly behind its DIAL, because a response belongs to the topic read
        // before it. SCPT needs its own branch too, as its name is held inside the 52-byte SCHD
        // and not in a NAME.
        if (*id == ArrayId::DIAL) records += record("DIAL", {sub("NAME", z("t"))}) + record("INFO", {sub("INAM", z("1"))});
        else if (*id == ArrayId::SCPT) records += record("SCPT", {sub("SCHD", Bytes(52, '\0'))});
        else if (*id == ArrayId::PGRD) records += record("PGRD", {sub("NAME", z("c"))});
        else records += record(tag, {sub("NAME", z("id"))});
    }
    // The header record has to open the file, so it is put before the reversed records.
    Loaded l = load(tes3(0) + records);
    ASSERT_TRUE(l.ok);
    // ZZZZ was read first and is expected last; INFO is expected straight after DIAL, not at a
    // place of its own.
    EXPECT_EQ(tagsOf(buildImage(l.store, l.records, 0), sizeof(RecordHeader)),
              "TES3 GMST GLOB CLAS FACT RACE SOUN SKIL MGEF SCPT REGN BSGN LTEX STAT DOOR MISC WEAP CONT SPEL ENCH "
              "BODY LIGH ARMO CLOT REPA ACTI APPA LOCK PROB INGR BOOK ALCH LEVI LEVC SNDG SSCR NPC_ CREA CELL LAND "
              "PGRD DIAL INFO CNTC CREC FMAP GAME JOUR KLST NPCC PCDT QUES REFR SPLM STLN ZZZZ");
}

// Zeros are enough for a payload, since the comparison sees tags alone. The length still counts:
// the test below also demands that the subrecords be decoded.
Bytes n(std::size_t size) { return Bytes(size, '\0'); }
Bytes t(std::string_view tag) { return sub(tag, z("x")); }  // a terminated text
Bytes p(std::string_view tag) { return sub(tag, "x"); }     // a plain text

// One row of the tables below: the bytes to read in, and the tags expected back, in the format
// tagsOf returns.
struct Order {
    const char* tag;
    Bytes subrecords;  // every subrecord of the family, out of the written order where it may be
    const char* written;
    // Header flags of the record. The deleted rows pass 0x20 and read in no DELE, so a DELE in
    // their written order is put there by the writer.
    std::uint32_t flags = 0;
};

// The subrecords of a record of each family as the writer puts them back, whatever order they
// were read in: each family's whole table, with its groups (MAST/DATA, INDX/BNAM/CNAM, SCVR/INTV).
TEST(WrittenOrder, EachFamilyWritesItsSubrecordsInThisOrder) {
    // Shared by the families that have all five of these. NAME comes last here and first in what
    // they write, and a row puts its own subrecords in front, so the input runs nearly backward.
    const Bytes item = cat({p("ITEX"), t("SCRI"), t("FNAM"), t("MODL"), t("NAME")});
    // Shared by NPC_ and CREA. A CNDT belongs to the package before it: AI_F CNDT AI_E CNDT is
    // read here and AI_E CNDT AI_F CNDT is expected back, so the packages change places and each
    // CNDT moves with its own. DNAM stays behind its DODT in the same way.
    const Bytes lists = cat({sub("AI_A", n(33)), sub("AI_F", n(48)), t("CNDT"), sub("AI_E", n(48)), t("CNDT"),
                             sub("AI_T", n(16)), sub("AI_W", n(14)), sub("DODT", n(24)), t("DNAM"), sub("AIDT", n(12)),
                             sub("NPCS", n(32)), sub("NPCO", n(36))});
    // Rows run backward except where position carries meaning. In FACT, INTV stays behind its
    // ANAM. In CELL, what follows the first FRMR belongs to references, so a NAME there is not the
    // cell's own, and the two FRMR groups keep their order. NAME does not lead in every family:
    // PGRD writes DATA before it.
    const Order orders[] = {
        {"TES3",
         cat({sub("SCRS", n(65536)), sub("SCRD", n(20)), sub("GMDT", n(124)), t("MAST"), sub("DATA", n(8)),
              hedr(0)}),
         "HEDR MAST DATA GMDT SCRD SCRS"},
        {"GMST", cat({sub("STRV", "s"), sub("NAME", "sX")}), "NAME STRV"},
        {"GLOB", cat({sub("FLTV", n(4)), sub("FNAM", "f"), t("NAME")}), "NAME FNAM FLTV"},
        {"CLAS", cat({p("DESC"), sub("CLDT", n(60)), t("FNAM"), t("NAME")}), "NAME FNAM CLDT DESC"},
        {"FACT", cat({sub("ANAM", z("f")), sub("INTV", n(4)), sub("FADT", n(240)), sub("RNAM", n(32)), t("FNAM"), t("NAME")}),
         "NAME FNAM RNAM FADT ANAM INTV"},
        {"RACE", cat({p("DESC"), sub("NPCS", n(32)), sub("RADT", n(140)), t("FNAM"), t("NAME")}),
         "NAME FNAM RADT NPCS DESC"},
        {"SOUN", cat({sub("DATA", n(3)), t("FNAM"), t("NAME")}), "NAME FNAM DATA"},
        {"SKIL", cat({p("DESC"), sub("SKDT", n(24)), sub("INDX", n(4))}), "INDX SKDT DESC"},
        {"MGEF",
         cat({p("DESC"), t("AVFX"), t("HVFX"), t("CVFX"), t("BVFX"), t("ASND"), t("HSND"), t("CSND"), t("BSND"),
              t("PTEX"), t("ITEX"), sub("MEDT", n(36)), sub("INDX", n(4))}),
         "INDX MEDT ITEX PTEX BSND CSND HSND ASND BVFX CVFX HVFX AVFX DESC"},
        {"SCPT",
         cat({sub("SCHD", fixed("s", 32) + u32(1) + n(16)), p("RNAM"), sub("SLFD", n(4)), sub("SLSD", n(2)),
              sub("SLCS", n(12)), p("SCTX"), p("SCDT"), sub("SCVR", z("a"))}),
         "SCHD SCVR SCDT SCTX SLCS SLSD SLFD RNAM"},
        {"REGN", cat({sub("WNAM", n(4)), sub("SNAM", n(33)), sub("CNAM", n(4)), t("BNAM"), sub("WEAT", n(10)), t("FNAM"), t("NAME")}),
         "NAME FNAM WEAT BNAM CNAM SNAM WNAM"},
        {"BSGN", cat({sub("NPCS", n(32)), p("DESC"), t("TNAM"), t("FNAM"), t("NAME")}), "NAME FNAM TNAM DESC NPCS"},
        {"LTEX", cat({t("DATA"), sub("INTV", n(4)), t("NAME")}), "NAME INTV DATA"},
        {"STAT", cat({t("MODL"), t("NAME")}), "NAME MODL"},
        {"DOOR", cat({t("ANAM"), t("SNAM"), t("SCRI"), t("FNAM"), t("MODL"), t("NAME")}), "NAME MODL FNAM SCRI SNAM ANAM"},
        {"MISC", cat({sub("MCDT", n(12)), item}), "NAME MODL FNAM MCDT SCRI ITEX"},
        {"WEAP", cat({t("ENAM"), sub("WPDT", n(32)), item}), "NAME MODL FNAM WPDT SCRI ITEX ENAM"},
        {"CONT", cat({sub("NPCO", n(36)), t("SCRI"), sub("INDX", n(4)), sub("FLAG", n(4)), sub("CNDT", n(4)), t("FNAM"), t("MODL"), t("NAME")}),
         "NAME MODL FNAM CNDT FLAG INDX SCRI NPCO"},
        {"SPEL", cat({sub("ENAM", n(24)), sub("SPDT", n(12)), t("FNAM"), t("NAME")}), "NAME FNAM SPDT ENAM"},
        {"ENCH", cat({sub("ENAM", n(24)), sub("ENDT", n(16)), t("NAME")}), "NAME ENDT ENAM"},
        {"BODY", cat({sub("BYDT", n(4)), t("FNAM"), t("MODL"), t("NAME")}), "NAME MODL FNAM BYDT"},
        {"LIGH", cat({t("SNAM"), sub("LHDT", n(24)), item}), "NAME MODL FNAM ITEX LHDT SCRI SNAM"},
        {"ARMO", cat({t("ENAM"), sub("INDX", n(1)), p("CNAM"), p("BNAM"), sub("AODT", n(24)), item}),
         "NAME MODL FNAM SCRI AODT ITEX INDX BNAM CNAM ENAM"},
        {"CLOT", cat({t("ENAM"), sub("INDX", n(1)), p("CNAM"), p("BNAM"), sub("CTDT", n(12)), item}),
         "NAME MODL FNAM SCRI CTDT ITEX INDX BNAM CNAM ENAM"},
        {"REPA", cat({sub("RIDT", n(16)), item}), "NAME MODL FNAM RIDT SCRI ITEX"},
        {"ACTI", cat({t("SCRI"), t("FNAM"), t("MODL"), t("NAME")}), "NAME MODL FNAM SCRI"},
        {"APPA", cat({sub("AADT", n(16)), item}), "NAME MODL FNAM SCRI AADT ITEX"},
        {"LOCK", cat({sub("LKDT", n(16)), item}), "NAME MODL FNAM LKDT SCRI ITEX"},
        {"PROB", cat({sub("PBDT", n(16)), item}), "NAME MODL FNAM PBDT SCRI ITEX"},
        {"INGR", cat({sub("IRDT", n(56)), item}), "NAME MODL FNAM IRDT SCRI ITEX"},
        {"BOOK", cat({t("ENAM"), p("TEXT"), sub("BKDT", n(20)), item}), "NAME MODL FNAM BKDT SCRI ITEX TEXT ENAM"},
        {"ALCH", cat({sub("ENAM", n(24)), t("TEXT"), t("SCRI"), sub("ALDT", n(12)), t("FNAM"), t("MODL"), t("NAME")}),
         "NAME MODL FNAM ALDT SCRI TEXT ENAM"},
        {"LEVI", cat({t("INAM"), sub("INTV", n(2)), sub("INDX", n(4)), sub("NNAM", n(1)), sub("DATA", n(4)), t("NAME")}),
         "NAME DATA NNAM INDX INAM INTV"},
        {"LEVC", cat({t("CNAM"), sub("INTV", n(2)), sub("INDX", n(4)), sub("NNAM", n(1)), sub("DATA", n(4)), t("NAME")}),
         "NAME DATA NNAM INDX CNAM INTV"},
        {"PGRD", cat({sub("DATA", n(10) + u16(1)), sub("PGRC", n(4)), sub("PGRP", n(16)), t("NAME")}),
         "DATA NAME PGRP PGRC"},
        {"SNDG", cat({t("CNAM"), t("SNAM"), sub("DATA", n(4)), t("NAME")}), "NAME DATA SNAM CNAM"},
        {"SSCR", cat({sub("DATA", "1"), sub("NAME", "s")}), "NAME DATA"},
        {"NPC_",
         cat({lists, sub("INDX", n(4)), sub("FLAG", n(4)), sub("NPDT", n(52)), t("SCRI"), t("KNAM"), t("BNAM"),
              t("ANAM"), t("CNAM"), t("RNAM"), t("FNAM"), t("MODL"), t("NAME")}),
         "NAME MODL FNAM RNAM CNAM ANAM BNAM KNAM SCRI NPDT FLAG INDX NPCO NPCS AIDT DODT DNAM AI_W AI_T AI_E CNDT "
         "AI_F CNDT AI_A"},
        {"CREA",
         cat({lists, sub("XSCL", n(4)), sub("INDX", n(4)), sub("FLAG", n(4)), sub("NPDT", n(96)), t("SCRI"), t("FNAM"),
              t("CNAM"), t("MODL"), t("NAME")}),
         "NAME MODL CNAM FNAM SCRI NPDT FLAG INDX XSCL NPCO NPCS AIDT DODT DNAM AI_W AI_T AI_E CNDT AI_F CNDT AI_A"},
        {"CELL",
         cat({sub("MPNT", "m"), sub("INTV", n(4)), sub("AMBI", n(16)), sub("WHGT", n(4)), sub("MPCD", n(12)),
              p("NAM8"), sub("NAM5", n(4)), t("RGNN"), sub("DATA", n(12)), sub("DELE", n(4)), t("NAME"),
              sub("FRMR", n(4)), t("NAME"), sub("DATA", n(24)), sub("NAM0", n(4)), sub("FRMR", n(4)), t("NAME")}),
         "NAME DELE DATA RGNN NAM5 NAM8 MPCD WHGT AMBI INTV MPNT FRMR NAME DATA NAM0 FRMR NAME"},
        {"DIAL", cat({sub("XIDX", n(4)), sub("DATA", n(1)), t("NAME")}), "NAME DATA XIDX"},
        {"INFO",
         cat({p("BNAM"), sub("SCVR", "01000x"), sub("INTV", n(4)), sub("QSTR", n(1)), sub("QSTF", n(1)),
              sub("QSTN", n(1)), t("SNAM"), p("NAME"), t("DNAM"), t("ANAM"), t("FNAM"), t("CNAM"), t("RNAM"),
              t("ONAM"), sub("DATA", n(12)), t("NNAM"), t("PNAM"), sub("XIDX", n(4)), t("INAM")}),
         "INAM XIDX PNAM NNAM DATA ONAM RNAM CNAM FNAM ANAM DNAM SNAM NAME QSTN QSTF QSTR SCVR INTV BNAM"},
    };
    // And the deleted forms: what each keeps, and where DELE goes.
    const Order deleted[] = {
        {"TES3", cat({hedr(0), t("MAST"), sub("DATA", n(8))}), "HEDR DELE", 0x20},
        {"NPC_", cat({t("FNAM"), t("NAME")}), "NAME DELE", 0x20},
        {"SKIL", cat({p("DESC"), sub("INDX", n(4))}), "INDX DELE", 0x20},
        {"MGEF", cat({p("DESC"), sub("INDX", n(4))}), "INDX DELE", 0x20},
        {"SSCR", cat({sub("DATA", "1"), sub("NAME", "s")}), "DELE NAME DATA", 0x20},
        {"DIAL", cat({sub("XIDX", n(4)), sub("DATA", n(1)), t("NAME")}), "NAME DATA XIDX DELE", 0x20},
        {"INFO", cat({p("BNAM"), p("NAME"), sub("DATA", n(12)), t("NNAM"), t("PNAM"), t("INAM")}),
         "INAM PNAM NNAM NAME DELE", 0x20},
        {"SCPT", cat({p("SCTX"), sub("SCHD", n(52))}), "SCHD SCTX", 0x20},
    };
    // Spans let one loop run over two arrays of different lengths. The deleted rows show that the
    // flag changes more than DELE: TES3 loses MAST and DATA, INFO loses DATA and BNAM, SSCR puts
    // DELE first, and SCPT writes none.
    for (const auto& table : {std::span<const Order>(orders), std::span<const Order>(deleted)}) {
        for (const Order& o : table) {
            // The checks below are the same for each row, so a failure is told apart by the
            // family's tag in the trace.
            SCOPED_TRACE(o.tag);
            const bool dialogue = std::string_view(o.tag) == "INFO";
            // A response is read under a topic, so the INFO rows get a DIAL in front; for the
            // other families the topic is empty and adds no bytes.
            const Bytes topic = dialogue ? record("DIAL", {t("NAME")}) : Bytes();
            Bytes in = topic + record(o.tag, {o.subrecords}, o.flags);
            if (std::string_view(o.tag) == "TES3") in = record("TES3", {o.subrecords}, o.flags);
            // The TES3 row is itself the file's header, so it is loaded alone; the other rows need
            // a header record before them.
            Loaded l = load(std::string_view(o.tag) == "TES3" ? in : tes3(0) + in);
            // A failed ASSERT leaves the whole test, so later rows go unchecked; a failed EXPECT
            // lets the loop go on to the next family.
            ASSERT_TRUE(l.ok);
            // This comes before the order check because a subrecord left in an undecoded tail has
            // not gone through the family's table, and its place would then say nothing about that
            // table.
            EXPECT_EQ(undecodedTails(l.store), "") << "every subrecord is decoded";
            Bytes out = buildImage(l.store, l.records, 0);
            // Cuts off the header record and the topic by the lengths they had going in, which
            // relies on the writer giving both back at the same size. Otherwise the walk would
            // start in the middle of a record.
            if (std::string_view(o.tag) != "TES3") out = out.substr(tes3(0).size() + topic.size());
            // The substr below throws if its start lies past the end, so the length is checked
            // first.
            ASSERT_GE(out.size(), sizeof(RecordHeader));
            // The walk runs to the end of the image and not just to the end of this record, so
            // bytes written after it would also upset the comparison.
            EXPECT_EQ(tagsOf(std::string_view(out).substr(sizeof(RecordHeader)), sizeof(SubrecordHeader)), o.written);
        }
    }
}

}  // namespace
}  // namespace vornik
