// The contract every record family keeps: a second subrecord of a single-valued field ends the
// decoded part and comes back verbatim as the tail; a terminated text without its zero byte is
// held whole; a deleted record passes over what its deleted form does not write.

#include "record_tails.hpp"
#include "store/file_writer.hpp"

namespace vornik {
namespace {
using namespace test;

// Checks how the record readers split a record into decoded fields and a verbatim tail, and that
// the writer puts both back. Each table entry gives the input bytes, the tail expected and, where
// it differs from the input, the output; expectCases reads, compares and writes them. The TES3
// header has its own test through load and buildImage. Lengths and zero bytes matter throughout,
// since most cases demand the input byte for byte.
Bytes text(std::string_view tag, std::string_view s) { return sub(tag, z(s)); }
const Bytes kName = text("NAME", "id");
const Bytes kDele = sub("DELE", u32(0));
// Stands before the INFO records in the cases so that they have a topic to belong to; it adds
// nothing to the expected tail.
Bytes topic() { return record("DIAL", {text("NAME", "Greeting"), sub("DATA", u8(1))}); }
// PNAM and NNAM hold just a zero byte: the response has no neighbours but still carries both
// subrecords.
Bytes responseHead() { return cat({text("INAM", "1"), text("PNAM", ""), text("NNAM", "")}); }

// An empty tail is a claim too: that everything was decoded. An empty `written` cannot mean that
// nothing is written, as it stands for the input.
struct Case {
    const char* name;
    Bytes records;       // as they stand in the file
    Bytes tail;          // the undecoded tails the records keep, joined
    Bytes written = {};  // what the writer puts back; empty: the records byte for byte
};

// The tails are compared before writing, because equal bytes alone would not show where decoding
// stopped.
void expectCases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordStore store = readRecords(c.records);
        EXPECT_EQ(undecodedTails(store), c.tail);
        const Bytes once = writeBack(store);
        EXPECT_EQ(once, c.written.empty() ? c.records : c.written);
        // Reads the output and writes it once more. This matters most where the first write
        // changed the record: what it produced must then stay the same.
        EXPECT_EQ(rewrite(once), once) << "writing is not stable";
    }
}

TEST(FieldRules, ASecondSingleSubrecordEndsTheDecodedPartInEveryFamily) {
    const Bytes fnamB = text("FNAM", "B"), cldt = sub("CLDT", Bytes(60, '\0')), desc = sub("DESC", "d");
    // Decoding ends at the second subrecord and does not resume. In the CLAS case CLDT and DESC
    // are valid and come once, yet they land in the tail behind the second FNAM. Were the later
    // value to overwrite the first, the tail would be empty and the written bytes would lose a
    // subrecord.
    expectCases({
        {"CLAS: two FNAM", record("CLAS", {kName, text("FNAM", "A"), fnamB, cldt, desc}), fnamB + cldt + desc},
        {"GMST: two STRV", record("GMST", {sub("NAME", "sX"), sub("STRV", "a"), sub("STRV", "b")}), sub("STRV", "b")},
        {"GLOB: two FLTV",
         record("GLOB", {kName, sub("FNAM", "f"), sub("FLTV", f32(1)), sub("FLTV", f32(2))}), sub("FLTV", f32(2))},
        {"DIAL: two DATA", record("DIAL", {text("NAME", "t"), sub("DATA", u8(0)), sub("DATA", u8(1))}),
         sub("DATA", u8(1))},
        {"INFO: two NAME",
         topic() + record("INFO", {responseHead(), sub("NAME", "Hello."), sub("NAME", "Again.")}),
         sub("NAME", "Again.")},
        {"NPC_: two FNAM", record("NPC_", {kName, text("FNAM", "A"), fnamB}), fnamB},
        {"NPC_: two NPDT", record("NPC_", {kName, sub("NPDT", Bytes(12, '\1')), sub("NPDT", Bytes(12, '\2'))}),
         sub("NPDT", Bytes(12, '\2'))},
        {"CONT: two MODL", record("CONT", {kName, text("MODL", "a.nif"), text("MODL", "b.nif")}),
         text("MODL", "b.nif")},
        {"CELL: two RGNN",
         record("CELL", {kName, sub("DATA", Bytes(12, '\0')), text("RGNN", "a"), text("RGNN", "b")}),
         text("RGNN", "b")},
        {"WEAP: two ENAM", record("WEAP", {kName, text("ENAM", "a"), text("ENAM", "b")}), text("ENAM", "b")},
        {"SPEL: two SPDT", record("SPEL", {kName, sub("SPDT", Bytes(12, '\0')), sub("SPDT", Bytes(12, '\1'))}),
         sub("SPDT", Bytes(12, '\1'))},
        {"LEVI: two NNAM", record("LEVI", {kName, sub("DATA", u32(1)), sub("NNAM", u8(1)), sub("NNAM", u8(2))}),
         sub("NNAM", u8(2))},
        {"SOUN: two FNAM", record("SOUN", {kName, text("FNAM", "a.wav"), text("FNAM", "b.wav")}),
         text("FNAM", "b.wav")},
        {"SCPT: two SCTX", record("SCPT", {sub("SCHD", Bytes(52, '\0')), sub("SCTX", "x"), sub("SCTX", "y")}),
         sub("SCTX", "y")},
        {"PGRD: two NAME", record("PGRD", {sub("DATA", Bytes(12, '\0')), kName, text("NAME", "b")}),
         text("NAME", "b")},
    });
}

TEST(FieldRules, TheTES3HeaderKeepsASecondHeaderInItsTail) {
    // The two headers carry different numbers, 0 and 7, so a mix-up would show: the first is
    // decoded and the second must be in the tail whole, tag and size included.
    const Bytes image = record("TES3", {hedr(0), hedr(7)});
    Loaded l = load(image);
    EXPECT_EQ(l.store.TES3[0].tail, hedr(7));
    // The image matches only if the writer leaves the second header's 7 untouched.
    EXPECT_EQ(buildImage(l.store, 1, 0), image);
}

TEST(FieldRules, ATerminatedTextWithoutItsZeroByteIsHeldWhole) {
    // These texts are made with sub and no z, so no zero byte ends them. A reader that cut the
    // last byte unseen would turn "Shown" into "Show", and a writer that always added a zero would
    // lengthen the record; the cases expect neither, and no tail.
    expectCases({
        {"CLAS FNAM", record("CLAS", {kName, sub("FNAM", "Shown"), sub("CLDT", Bytes(60, '\0'))}), {}},
        {"NPC_ FNAM", record("NPC_", {kName, sub("FNAM", "Shown"), text("RNAM", "r")}), {}},
        {"INFO ONAM", topic() + record("INFO", {responseHead(), sub("ONAM", "actor"), sub("NAME", "Hi.")}), {}},
        {"CELL NAME and a reference's NAME",
         record("CELL", {sub("NAME", "cell"), sub("DATA", Bytes(12, '\0')), sub("FRMR", u32(1)),
                         sub("NAME", "object"), sub("XSCL", f32(1))}),
         {}},
        {"WEAP MODL", record("WEAP", {kName, sub("MODL", "w.nif"), text("FNAM", "Sword")}), {}},
        {"LEVC entry", record("LEVC", {kName, sub("DATA", u32(1)), sub("CNAM", "rat"), sub("INTV", u16(1))}), {}},
    });
    // The table compares bytes and tails, not field values. Here one text without its zero and one
    // with it must both decode to the bare letters.
    RecordStore store = readRecords(record("NPC_", {kName, sub("FNAM", "Shown"), text("RNAM", "r")}));
    EXPECT_EQ(store.NPC_[0].fullName.text, "Shown");
    EXPECT_EQ(store.NPC_[0].race.text, "r");
}

TEST(FieldRules, ADeletedRecordPassesOverWhatItsDeletedFormLeavesOut) {
    // What counts is whether the deleted form writes the tag. FNAM is not written for a deleted
    // NPC_, so a second one ends nothing and both vanish, leaving NAME and DELE. NAME is written,
    // so a second one starts the tail as usual. A cell flagged 0x20 is written whole, and its
    // second RGNN therefore acts as in a live record.
    expectCases({
        {"NPC_: a second FNAM is not written either",
         record("NPC_", {kName, kDele, text("FNAM", "A"), text("FNAM", "B")}, 0x20), {},
         record("NPC_", {kName, kDele}, 0x20)},
        {"NPC_: a second NAME stays", record("NPC_", {kName, kDele, text("NAME", "again")}, 0x20),
         text("NAME", "again")},
        {"INFO: a second NAME stays",
         topic() + record("INFO", {responseHead(), sub("NAME", "a"), kDele, sub("NAME", "b")}, 0x20),
         sub("NAME", "b")},
        {"CELL, written whole: a second RGNN stays",
         record("CELL", {kName, sub("DATA", Bytes(12, '\0')), text("RGNN", "a"), text("RGNN", "b")}, 0x20),
         text("RGNN", "b")},
    });
}

}  // namespace
}  // namespace vornik
