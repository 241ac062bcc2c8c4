// The written-form checks: a record its family's check keeps as read is written back byte for
// byte as decoding and encoding it would write it, and one the writer would change is decoded.

#include <gtest/gtest.h>

#include "fixture.hpp"
#include "store/file_writer.hpp"
#include "store/written_form.hpp"

namespace vornik {
namespace {
using namespace test;

// Whether the record of a one-record file (a topic first, for a response) was kept as read in
// its written form.
bool keptAsRead(const Bytes& records, ArrayId id) {
    // The header's count stays 0 however many records follow; loading is expected to accept that.
    Loaded l = load(tes3(0) + records);
    EXPECT_TRUE(l.ok);
    // Compares the records kept in written form with what encoding them would give, so a record
    // wrongly kept fails here even where the case expects true.
    EXPECT_FALSE(wrongWrittenForm(l.store));
    bool written = false;
    l.store.visit(id, [&](const auto& array) {
        // The visitor is generic, so an array type without asRead must still compile; it leaves
        // written false. asRead(0) is null when the record is not held as read, hence the test
        // before the flag. Index 0 is enough, as each case has one record of the tag asked for.
        if constexpr (requires { array.asRead(0); }) written = array.asRead(0) && array.asRead(0)->written;
    });
    return written;
}

TEST(WrittenForm, TakesARecordAsWrittenOnlyWhenTheWriterPutsItBack) {
    const Bytes name = sub("NAME", z("id"));
    struct Case {
        const char* name;
        Bytes records;
        ArrayId id;
        bool written;
    };
    const Bytes topic = record("DIAL", {sub("NAME", z("t")), sub("DATA", u8(0))});
    // A true case has its decoded fields in the writer's order with nothing lost. Decoding stops
    // at ZZZZ or at a second NAME and the tail is kept as raw bytes, so a MODL after ZZZZ does no
    // harm. A false case holds bytes that encoding would change: u32(0x0100) in LEVI is stored as
    // 00 01 00 00, and the 01 lies in padding the reader drops. 0x20 is the record's deleted flag,
    // which has to go together with DELE.
    const Case cases[] = {
        {"in the writer's order", record("MISC", {name, sub("MODL", z("m")), sub("FNAM", z("f"))}), ArrayId::MISC, true},
        {"out of the writer's order", record("MISC", {name, sub("FNAM", z("f")), sub("MODL", z("m"))}), ArrayId::MISC, false},
        {"a tail after the decoded part", record("MISC", {name, sub("ZZZZ", "?"), sub("MODL", z("m"))}), ArrayId::MISC, true},
        {"a second field ends the decoded part", record("MISC", {name, sub("NAME", z("again"))}), ArrayId::MISC, true},
        {"padding the reader drops", record("LEVI", {name, sub("DATA", u32(0x0100))}), ArrayId::LEVI, false},
        {"deleted, in its deleted form", record("MISC", {name, sub("DELE", u32(0))}, 0x20), ArrayId::MISC, true},
        {"deleted, with a field it drops", record("MISC", {name, sub("DELE", u32(0)), sub("MODL", z("m"))}, 0x20),
         ArrayId::MISC, false},
        {"deleted without DELE", record("MISC", {name}, 0x20), ArrayId::MISC, false},
        {"DELE in a record not deleted", record("MISC", {name, sub("DELE", u32(0))}), ArrayId::MISC, false},
        {"an empty text read as absent", record("INFO", {sub("INAM", z("1")), sub("NAME", "")}), ArrayId::INFO, false},
        {"a response with a condition", topic + record("INFO", {sub("INAM", z("1")), sub("NAME", "Hi."),
                                                                  sub("SCVR", "01000x"), sub("INTV", u32(1))}),
         ArrayId::INFO, true},
        {"ACDT, held but never written", record("INFO", {sub("INAM", z("1")), sub("ACDT", z("a"))}), ArrayId::INFO, false},
        {"a game setting of two values", record("GMST", {sub("NAME", "iX"), sub("STRV", "s"), sub("INTV", u32(1))}),
         ArrayId::GMST, false},
        {"a game setting's float of more decimals", record("GMST", {sub("NAME", "fX"), sub("FLTV", f32(0.123456f))}),
         ArrayId::GMST, false},
        {"a script without its source text", record("SCPT", {sub("SCHD", fixed("s", 32) + Bytes(20, '\0'))}),
         ArrayId::SCPT, false},
        {"an actor's flags with upper bytes", record("NPC_", {name, sub("FLAG", u32(0x10001))}), ArrayId::NPC_, false},
        {"a cell with references in order",
         record("CELL", {name, sub("DATA", Bytes(12, '\0')), sub("FRMR", u32(1)), sub("NAME", z("a")),
                         sub("DATA", Bytes(24, '\0')), sub("NAM0", u32(1)), sub("FRMR", u32(2)), sub("NAME", z("b"))}),
         ArrayId::CELL, true},
        {"a reference's subrecords out of order",
         record("CELL", {name, sub("DATA", Bytes(12, '\0')), sub("FRMR", u32(1)), sub("XSCL", f32(1)),
                         sub("NAME", z("a"))}),
         ArrayId::CELL, false},
        {"the cell's own field among its references",
         record("CELL", {name, sub("DATA", Bytes(12, '\0')), sub("FRMR", u32(1)), sub("NAME", z("a")),
                         sub("RGNN", z("r"))}),
         ArrayId::CELL, false},
    };
    for (const Case& c : cases) EXPECT_EQ(keptAsRead(c.records, c.id), c.written) << c.name;
}

// A change through any way of reaching a record is saved: the record is encoded again, not written
// as it was read.
TEST(WrittenForm, AChangedRecordIsWrittenWithItsChange) {
    // Both items start with the same FNAM, and just b is renamed, so the saved image can show the
    // change and the untouched neighbour apart.
    const Bytes plugin = tes3(2) + record("MISC", {sub("NAME", z("a")), sub("FNAM", z("Old"))}) +
                         record("MISC", {sub("NAME", z("b")), sub("FNAM", z("Old"))});
    // The size 4 counts the three letters and the closing zero. The lambda captures nothing, which
    // lets it pass as the plain function pointer that Way asks for.
    auto rename = [](MISCRecord& item) { item.fullName = {4, Text("New")}; };
    struct Way {
        const char* name;
        void (*change)(RecordStore&, void (*)(MISCRecord&));
    };
    const Way ways[] = {
        {"by index", [](RecordStore& s, void (*f)(MISCRecord&)) { f(s.MISC[1]); }},
        {"by index after a read", [](RecordStore& s, void (*f)(MISCRecord&)) {
             // The const reference picks the read-only access. Having read one record this way
             // must not cause a later change to another to be missed.
             const RecordStore& read = s;
             (void)read.MISC[0].name;
             f(s.MISC[1]);
         }},
        {"through the loop", [](RecordStore& s, void (*f)(MISCRecord&)) {
             // The loop hands out both records as changeable but alters just one; the other must
             // still be saved with its old text.
             for (MISCRecord& m : s.MISC)
                 if (m.name.text == "b") f(m);
         }},
        {"through the vector", [](RecordStore& s, void (*f)(MISCRecord&)) {
             // From here on the change goes through a plain std::vector, whose element access
             // tells the store nothing about which record is touched.
             std::vector<MISCRecord>& all = s.MISC;
             f(all.back());
         }},
        {"by back()", [](RecordStore& s, void (*f)(MISCRecord&)) { f(s.MISC.back()); }},
    };
    for (const Way& way : ways) {
        // Loaded again for each way, since a record already changed or decoded by an earlier one
        // would hide a way that loses its change.
        Loaded l = load(plugin);
        way.change(l.store, rename);
        const Bytes saved = buildImage(l.store, l.records, 0);
        EXPECT_NE(saved.find(z("New")), Bytes::npos) << way.name;
        // The end of the NAME field and the whole FNAM after it are sought as one run of bytes,
        // which ties the old text to record a.
        EXPECT_NE(saved.find(z("a") + sub("FNAM", z("Old"))), Bytes::npos) << way.name;
    }
}

// Every record of every corpus file that its check keeps as read comes back as read.
TEST(WrittenForm, HoldsForEveryRecordOfTheCorpus) {
    auto files = corpusFiles();
    if (files.empty()) GTEST_SKIP() << "the corpus folder is absent";
    for (const auto& path : files) {
        Loaded l = load(readBytes(path.string()));
        // A file that does not load is passed over here, not counted as a failure.
        if (!l.ok) continue;
        const auto wrong = wrongWrittenForm(l.store);
        // The message is built just on failure, so wrong is dereferenced when it holds a value and
        // not otherwise.
        EXPECT_FALSE(wrong) << path.filename().string() << ": " << *wrong;
    }
}

}  // namespace
}  // namespace vornik
