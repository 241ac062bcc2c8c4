// Dialogue records: topics (DIAL) and their responses (INFO), how responses follow their topics
// when written, and the size rule for replacing a response's texts.

#include "record_io.hpp"

namespace vornik {
namespace {
using namespace test;

// A topic in the writer's order, with a DATA of one byte, so it comes back as it was built.
Bytes topic(std::string_view id, std::uint32_t flags = 0) {
    return record("DIAL", {sub("NAME", z(id)), sub("DATA", u8(1))}, flags);
}
// PNAM and NNAM hold just a zero byte, and the text in NAME is stored without one. The tests here
// group responses by the topic they stand after, not by these links.
Bytes response(std::string_view id, std::string_view text) {
    return record("INFO", {sub("INAM", z(id)), sub("PNAM", z("")), sub("NNAM", z("")),
                           sub("DATA", cat({u32(0), i32(30), u8(1), u8(2), u8(0xFF), u8(0)})), sub("NAME", text)});
}
// 4 + 4 + 4 x 1 = 12 bytes, with differing values, so that exchanged fields would show.
Bytes infoData() { return cat({u32(4), i32(-5), u8(1), u8(2), u8(3), u8(4)}); }

TEST(DialogueRecords, RoundTrip) {
    // This topic is put before each response below, because a response without a topic is not
    // written and its case would compare nothing.
    Bytes dial = topic("Greeting 1");
    Bytes inam = sub("INAM", z("1234")), pnam = sub("PNAM", z("1233")), nnam = sub("NNAM", z("")),
          data = sub("DATA", infoData()), onam = sub("ONAM", z("fargoth")), name = sub("NAME", "Hello there."),
          snam = sub("SNAM", z("Vo\\f.mp3")), bnam = sub("BNAM", "set x to 1\r\nGoodbye"),
          scvr1 = sub("SCVR", "01X0=nolore"), intv = sub("INTV", i32(7)), scvr2 = sub("SCVR", "12s05x"),
          fltv = sub("FLTV", f32(0.5f)), scvr3 = sub("SCVR", "20000");
    // A condition is an SCVR and the INTV or FLTV right behind it, if there is one. There is room
    // for six, so the seventh SCVR ends the decoded part and stays in the tail with its INTV and
    // the BNAM. In the last case FLTV has no condition directly before it and ends decoding; NAME
    // was decoded by then and moves in front of the condition. A deleted topic keeps its DATA, but
    // a deleted response loses its own, along with its filters, conditions and result script.
    expectRoundTrips({
        {"topic", dial, dial},
        {"topic of a savegame", record("DIAL", {sub("NAME", z("a")), sub("XIDX", u32(9))}),
         record("DIAL", {sub("NAME", z("a")), sub("XIDX", u32(9))})},
        {"deleted topic", record("DIAL", {sub("NAME", z("a")), sub("DATA", u8(0)), sub("DELE", u32(0))}, 0x20),
         record("DIAL", {sub("NAME", z("a")), sub("DATA", u8(0)), sub("DELE", u32(0))}, 0x20)},
        {"topic in another order", record("DIAL", {sub("DATA", u8(2)), sub("NAME", z("a"))}),
         record("DIAL", {sub("NAME", z("a")), sub("DATA", u8(2))})},
        {"older DATA form: four bytes, written as zeros",
         record("DIAL", {sub("NAME", z("a")), sub("DATA", u32(0x04030201))}),
         record("DIAL", {sub("NAME", z("a")), sub("DATA", u32(0))})},
        {"topic ID stored without its zero byte", record("DIAL", {sub("NAME", "a b"), sub("DATA", u8(0))}),
         record("DIAL", {sub("NAME", "a b"), sub("DATA", u8(0))})},
        {"every response subrecord, in the writer's order",
         dial + record("INFO", {inam, sub("XIDX", i32(3)), pnam, nnam, data, onam, sub("RNAM", z("Dark Elf")),
                                sub("CNAM", z("Monk")), sub("FNAM", z("Temple")), sub("ANAM", z("Balmora")),
                                sub("DNAM", z("Fighters")), snam, name, sub("QSTN", u8(1)), sub("QSTF", u8(1)),
                                sub("QSTR", u8(1)), scvr1, intv, scvr2, fltv, scvr3, bnam}),
         dial + record("INFO", {inam, sub("XIDX", i32(3)), pnam, nnam, data, onam, sub("RNAM", z("Dark Elf")),
                                sub("CNAM", z("Monk")), sub("FNAM", z("Temple")), sub("ANAM", z("Balmora")),
                                sub("DNAM", z("Fighters")), snam, name, sub("QSTN", u8(1)), sub("QSTF", u8(1)),
                                sub("QSTR", u8(1)), scvr1, intv, scvr2, fltv, scvr3, bnam})},
        {"response as editors order it: the sound comes before the text",
         dial + record("INFO", {inam, pnam, nnam, data, onam, name, snam, scvr1, intv, bnam}),
         dial + record("INFO", {inam, pnam, nnam, data, onam, snam, name, scvr1, intv, bnam})},
        {"ACDT is not written", dial + record("INFO", {inam, sub("ACDT", z("x")), data}),
         dial + record("INFO", {inam, data})},
        {"deleted response: its IDs, its text and DELE",
         dial + record("INFO", {inam, pnam, nnam, data, onam, name, scvr1, intv, bnam, sub("DELE", u32(0))}, 0x20),
         dial + record("INFO", {inam, pnam, nnam, name, sub("DELE", u32(0))}, 0x20)},
        {"a seventh condition stays undecoded",
         dial + record("INFO", {inam, data, scvr1, scvr1, scvr1, scvr1, scvr1, scvr1, scvr3, intv, bnam}),
         dial + record("INFO", {inam, data, scvr1, scvr1, scvr1, scvr1, scvr1, scvr1, scvr3, intv, bnam})},
        {"an operand apart from its condition ends the decoded part",
         dial + record("INFO", {inam, data, scvr1, intv, name, fltv, bnam}),
         dial + record("INFO", {inam, data, name, scvr1, intv, fltv, bnam})},
    });
}

TEST(DialogueRecords, ConditionsTakeOnlyTheOperandRightAfterThem) {
    // The first condition has a variable and an operand, the second neither. NAME separates the
    // second from the FLTV that could be mistaken for its operand.
    Bytes infos = record("INFO", {sub("INAM", z("1")), sub("SCVR", "01X0=nolore"), sub("INTV", i32(7)),
                                  sub("SCVR", "12s05"), sub("NAME", "Hi"), sub("FLTV", f32(1.5f)),
                                  sub("BNAM", "x")});
    RecordStore s = readRecords(topic("t") + infos);
    ASSERT_EQ(s.INFO.size(), 1u);
    // The decoded subrecords are reached through ->, while the tail and the topic belong to the
    // record itself and are reached with a dot.
    const INFORecord& info = s.INFO[0];
    ASSERT_EQ(info->conditions.size(), 2u);
    // Five characters of head and the six of "nolore" make 11. "12s05" is the head alone, which
    // leaves the second condition's variable empty.
    EXPECT_EQ(info->conditions[0].size, 11u);
    // The index is kept as the character '0', not as the number 0.
    EXPECT_EQ(info->conditions[0].head.index, '0');
    EXPECT_EQ(info->conditions[0].head.comparison, '=');
    EXPECT_EQ(info->conditions[0].variable, "nolore");
    EXPECT_EQ(info->conditions[0].intv.value, 7);
    // The second condition has no operand: the FLTV after NAME is not its operand and ends the
    // decoded part there.
    EXPECT_EQ(info->conditions[1].variable, "");
    EXPECT_EQ(info->conditions[1].intv.size, 0u);
    EXPECT_EQ(info->conditions[1].fltv.size, 0u);
    EXPECT_EQ(info->name.text, "Hi");
    EXPECT_EQ(info.tail, sub("FLTV", f32(1.5f)) + sub("BNAM", "x"));
}

TEST(DialogueRecords, ResponsesFollowTheirTopicsByID) {
    // The responses have distinct IDs and texts, so an output in the wrong order cannot equal the
    // expected one by chance.
    Bytes orphan = response("0", "before any topic"), a1 = response("a1", "one"), a2 = response("a2", "two"),
          b1 = response("b1", "three");
    struct Case {
        const char* name;
        Bytes in;
        Bytes out;
    };
    // While reading, a response takes the ID of the topic before it; while writing, each topic is
    // followed by the responses with its ID. So A, a1, B, b1, A, a2 becomes A, a1, a2, B, b1, A:
    // the first A takes both responses and the second is left with none. A response before any
    // topic carries the empty ID, which matches a topic whose NAME is a lone zero byte. The last
    // case has a NAME of size 0, and its response stays where it was.
    Case cases[] = {
        {"a response before any topic has no topic and is not written", orphan + topic("A") + a1, topic("A") + a1},
        {"a topic with an empty ID takes the responses without a topic", orphan + topic(""),
         topic("") + orphan},
        {"responses are regrouped under their topic, in the order read; a topic ID that stands twice takes "
         "them after its first record only",
         topic("A") + a1 + topic("B") + b1 + topic("A") + a2, topic("A") + a1 + a2 + topic("B") + b1 + topic("A")},
        {"IDs are compared exactly", topic("A") + a1 + topic("a") + b1, topic("A") + a1 + topic("a") + b1},
        {"topic IDs without their zero byte keep their responses",
         record("DIAL", {sub("NAME", "A")}) + a1 + record("DIAL", {sub("NAME", "B")}) + b1,
         record("DIAL", {sub("NAME", "A")}) + a1 + record("DIAL", {sub("NAME", "B")}) + b1},
        {"a topic whose ID cannot be read keeps the responses after it",
         topic("A") + a1 + record("DIAL", {sub("NAME", "")}) + b1,
         topic("A") + a1 + record("DIAL", {sub("NAME", "")}) + b1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rewrite(c.in), c.out) << c.name;
        // The output is written once more and must not change, so the regrouping is finished after
        // one pass.
        EXPECT_EQ(rewrite(c.out), c.out) << c.name << ": writing is not stable";
    }
}

// The topic that the reader remembers between records must not outlive the read. The first image
// ends on topic B without a response, so a leftover would show as "B" in the second.
TEST(DialogueRecords, EachReadStartsWithoutATopic) {
    RecordStore store;
    store.clearAll();
    ASSERT_TRUE(readImage(tes3(0) + topic("A") + response("1", "x") + topic("B"), store).ok());
    // Topic B comes later in the file and must not change what the earlier response was given.
    EXPECT_EQ(store.INFO.front().topic, "A");
    // A response before any topic of the next file has none, whatever the last read ended on.
    store.clearAll();
    ASSERT_TRUE(readImage(tes3(0) + response("2", "y"), store).ok());
    EXPECT_EQ(store.INFO.front().topic, "");
}

// A text's size is its length, with no zero byte added. Changing it alters the record by the
// difference in length, and adding or dropping the subrecord counts its 8-byte header too:
// dropping 10 characters gives -18, adding 5 gives 13.
TEST(DialogueRecords, SizeRuleForTextChanges) {
    struct Case {
        const char* name;
        InfoText which;
        Bytes before;  // "" leaves the subrecord out
        Bytes after;
        std::uint32_t size;  // the subrecord's size afterwards
        std::int64_t change;  // of the record's data size
    };
    Case cases[] = {
        {"a longer text", InfoText::Response, "0123456789", "0123456789ab", 12, 2},
        {"a shorter text", InfoText::Response, "0123456789", "0123", 4, -6},
        {"an empty text drops the subrecord", InfoText::Response, "0123456789", "", 0, -18},
        {"text for a response that had none", InfoText::Response, "", "Hello", 5, 13},
        {"nothing for nothing", InfoText::Response, "", "", 0, 0},
        {"a longer result script", InfoText::ResultScript, "Goodbye", "Goodbye\r\nset x to 1", 19, 12},
        {"an empty result script", InfoText::ResultScript, "Goodbye", "", 0, -15},
        {"a result script where there was none", InfoText::ResultScript, "", "Goodbye", 7, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // sub() with an empty value would still build a subrecord of size 0, so an absent one
        // needs empty bytes instead.
        Bytes text = c.before.empty() ? Bytes() : sub(c.which == InfoText::Response ? "NAME" : "BNAM", c.before);
        // The text that is not replaced must come through unharmed, which the comparison after
        // reading back covers.
        Bytes other = c.which == InfoText::Response ? sub("BNAM", "x") : sub("NAME", "y");
        // NAME stands before BNAM in the writer's order, so the place of the edited text depends
        // on which one it is.
        Bytes infos = c.which == InfoText::Response
                          ? record("INFO", {sub("INAM", z("1")), text, other})
                          : record("INFO", {sub("INAM", z("1")), other, text});
        RecordStore s = readRecords(topic("t") + infos);
        ASSERT_EQ(s.INFO.size(), 1u);
        INFORecord& info = s.INFO[0];
        // Taken before the edit, since the record is changed in place through the reference.
        std::uint32_t before = writtenSize(info);
        if (c.which == InfoText::Response) replaceResponseText(info, c.after);
        else replaceResultScript(info, c.after);
        const TextField& f = c.which == InfoText::Response ? info->name : info->bnam;
        EXPECT_EQ(f.size, c.size);
        EXPECT_EQ(f.text, c.after);
        // Widened to a signed type first, because a shorter text gives a negative change, which an
        // unsigned subtraction would turn into a large positive number.
        EXPECT_EQ(static_cast<std::int64_t>(writtenSize(info)) - before, c.change);
        // Written and read back, the record is the one edited.
        RecordStore back = readRecords(writeBack(s));
        ASSERT_EQ(back.INFO.size(), 1u);
        // Compares the whole record, so a size that no longer matched its text, or a dropped
        // subrecord that came back, would show here.
        EXPECT_EQ(back.INFO[0], info);
    }
}

}  // namespace
}  // namespace vornik
