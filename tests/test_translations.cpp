// Translated plugins: a Russian one (Windows-1251) and a Polish one (Windows-1250) with dialogue,
// cells and NPCs, run through vornik-cli with --encoding and --text-encoding.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "cli_runner.hpp"
#include "dialogue_fixture.hpp"

namespace vornik {
namespace {
using namespace test;

Bytes npc(std::string_view id, std::string_view name) {
    return record("NPC_", {sub("NAME", z(id)), sub("FNAM", z(name)), sub("RNAM", z("Dark Elf")),
                           sub("CNAM", z("Guard")), sub("ANAM", z("")),
                           sub("NPDT", cat({u16(1), u8(50), u8(0), u8(0), Bytes(7, '\0')})), sub("FLAG", u32(0))});
}
Bytes cell(std::string_view name, std::initializer_list<std::string_view> refs) {
    Bytes d = sub("NAME", z(name)) + sub("DATA", cat({u32(1), i32(0), i32(0)}));
    std::uint32_t i = 0;
    for (std::string_view r : refs) d += cat({sub("FRMR", u32(++i)), sub("NAME", z(r)), sub("DATA", Bytes(24, '\0'))});
    return record("CELL", {d});
}

// A plugin in a code page: two responses of one topic (the first ID in capitals), a cell and two
// NPCs placed in it, the second named as a clone would be in English.
struct Translation {
    CodePage page;
    std::string_view encoding;  // the --encoding value
    std::string_view topic, id1, id1Small, text1, text2, cellName, cellPart, npc1, npc2, edited;
};
const Translation kRussian{CodePage::Win1251, "win1251", "Работа", "Я1", "я1", "я не знаю. ты где?",
                           "Привет, чужеземец.", "Балмора, Гильдия бойцов", "Балмора", "Аджира", "Страж Guard",
                           "Ладно, я помогу тебе. Ёлки!"};
const Translation kPolish{CodePage::Win1250, "win1250", "Praca", "Ł1", "ł1", "nie wiem. gdzie jesteś?",
                          "Witaj, przybyszu.", "Łódź, Gildia Wojowników", "Łódź", "Łucja Śmiała",
                          "Strażnik Guard", "Dobrze, pomogę ci. Źle!"};

Bytes plugin(const Translation& t) {
    const CodePage p = t.page;
    Bytes topic = record("DIAL", {sub("NAME", z(inPage(p, t.topic))), sub("DATA", Bytes(1, '\0'))});
    for (const Response& r : {Response{inPage(p, t.id1), inPage(p, t.text1), "npc1"},
                              Response{"2", inPage(p, t.text2), "npc2"}})
        topic += infoRecord(r);
    return file({tes3(6), npc("npc1", inPage(p, t.npc1)), npc("NPC2", inPage(p, t.npc2)),
                 cell(inPage(p, t.cellName), {"NPC1", "npc2"}), topic});
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\"\r\n"; }

TEST(Translations, DialogueRoundTripsThroughUtf8) {
    for (const Translation& t : {kRussian, kPolish}) {
        SCOPED_TRACE(t.encoding);
        TempDir dir;
        const std::string esp = dir.write("t.esp", plugin(t));
        const std::string enc(t.encoding);
        CliResult e = runCli({"export-dialogue", esp, dir.at("d.txt"), "--encoding", enc, "--text-encoding", "utf-8"});
        ASSERT_EQ(e.status, 0) << e.err;
        const Bytes exported = readBytes(dir.at("d.txt"));
        EXPECT_EQ(exported, quoted(t.id1) + quoted(t.topic) + quoted("npc1") + quoted(t.text1) + "\r\n\r\n" +
                                quoted("2") + quoted(t.topic) + quoted("npc2") + quoted(t.text2));

        // Edited in a UTF-8 editor that writes a byte-order mark, the first ID retyped in small
        // letters: the IDs match in the code page's letters.
        Bytes edited = exported;
        edited.replace(edited.find(t.text2), t.text2.size(), t.edited);
        edited.replace(0, quoted(t.id1).size(), quoted(t.id1Small));
        const std::string in = dir.write("e.txt", Bytes(kUtf8ByteOrderMark) + edited);
        CliResult i = runCli({"import-dialogue", esp, in, dir.at("out.esp"), "--encoding", enc, "--text-encoding", "utf-8"});
        ASSERT_EQ(i.status, 0) << i.err;
        RecordStore out = readStore(readBytes(dir.at("out.esp")));
        ASSERT_EQ(out.INFO.size(), 2u);
        EXPECT_EQ(out.INFO[0]->name.text, inPage(t.page, t.text1));
        EXPECT_EQ(out.INFO[1]->name.text, inPage(t.page, t.edited));

        // The native export is the records' bytes as they stand, and reads back unchanged.
        ASSERT_EQ(runCli({"export-dialogue", esp, dir.at("n.txt"), "--encoding", enc}).status, 0);
        EXPECT_NE(readBytes(dir.at("n.txt")).find(inPage(t.page, t.text1)), std::string::npos);
        ASSERT_EQ(runCli({"import-dialogue", esp, dir.at("n.txt"), dir.at("same.esp"), "--encoding", enc}).status, 0);
        EXPECT_EQ(readBytes(dir.at("same.esp")), readBytes(esp));

        // The English code page folds other letters: the small-letter ID no longer matches.
        EXPECT_EQ(runCli({"import-dialogue", esp, in, dir.at("x.esp"), "--text-encoding", "utf-8"}).status, 1);
    }
}

TEST(Translations, ACharacterTheCodePageCannotHoldStopsTheImport) {
    TempDir dir;
    const std::string esp = dir.write("t.esp", plugin(kPolish));
    ASSERT_EQ(runCli({"export-dialogue", esp, dir.at("d.txt"), "--encoding", "win1250", "--text-encoding", "utf-8"})
                  .status,
              0);
    Bytes text = readBytes(dir.at("d.txt"));
    const std::string_view text2 = kPolish.text2;
    text.replace(text.find(text2), text2.size(), "Привет");  // line 10 of the file
    CliResult r = runCli({"import-dialogue", esp, dir.write("ru.txt", text), dir.at("out.esp"), "--encoding", "win1250",
                          "--text-encoding", "utf-8"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Line 10 of the text file holds the character \"П\" (U+041F), which windows-1250 cannot "
                         "hold. Nothing has been imported."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("-An error occured during dialogue importing."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.at("out.esp")));

    CliResult bad = runCli({"import-dialogue", esp, dir.write("bad.txt", "\"\xB3" "1\"\r\n"), dir.at("out.esp"),
                            "--encoding", "win1250", "--text-encoding", "utf-8"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Line 1 of the text file holds bytes that are not UTF-8."), std::string::npos) << bad.err;
}

TEST(Translations, AMismatchInAUtf8FileNamesTheFilesOffset) {
    TempDir dir;
    const std::string esp = dir.write("t.esp", plugin(kRussian));
    ASSERT_EQ(runCli({"export-dialogue", esp, dir.at("d.txt"), "--encoding", "win1251", "--text-encoding", "utf-8"})
                  .status,
              0);
    Bytes text = Bytes(kUtf8ByteOrderMark) + readBytes(dir.at("d.txt"));
    const std::size_t second = text.find("\"2\"\r\n");
    text[second + 1] = '9';
    CliResult r = runCli({"import-dialogue", esp, dir.write("e.txt", text), dir.at("out.esp"), "--encoding", "win1251",
                          "--text-encoding", "utf-8"});
    EXPECT_EQ(r.status, 1);
    // The byte after the ID line, counted from 1 in the file as it is, past its Cyrillic lines.
    char expected[64];
    std::snprintf(expected, sizeof expected, "Current offset: 0x%zX. Required ID: 2. Found ID: 9", second + 5 + 1);
    EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
}

TEST(Translations, NpcListMatchesTypedCellTextsAndDeclaresItsCharset) {
    for (const Translation& t : {kRussian, kPolish}) {
        SCOPED_TRACE(t.encoding);
        TempDir dir;
        const std::string esp = dir.write("t.esp", plugin(t));
        const std::string enc(t.encoding), part(t.cellPart);
        struct Case {
            std::string textEncoding, charset;
        };
        for (const Case& c : {Case{"native", "windows-" + enc.substr(3)}, Case{"utf-8", "utf-8"}}) {
            CliResult r = runCli({"npc-list", esp, dir.at("l.html"), "--cell", part, "--format", "html", "--encoding",
                                  enc, "--text-encoding", c.textEncoding});
            ASSERT_EQ(r.status, 0) << r.err;
            const Bytes html = readBytes(dir.at("l.html"));
            EXPECT_NE(html.find("content=\"text/html; charset=" + c.charset + "\">"), std::string::npos);
            // The typed text, the cell and the NPC found by its ID in other letter case, in the file's bytes.
            const auto shown = [&](std::string_view utf8) {
                return c.textEncoding == "utf-8" ? Bytes(utf8) : inPage(t.page, utf8);
            };
            EXPECT_NE(html.find("<title>NPCs List for " + shown(t.cellPart) + " by Vornik</title>"), std::string::npos);
            EXPECT_NE(html.find(shown(t.cellName)), std::string::npos);
            EXPECT_NE(html.find(shown(t.npc1)), std::string::npos);
            EXPECT_EQ(html.find(shown(t.npc2)), std::string::npos);  // a clone
            EXPECT_NE(html.find("Total NPCs: 1"), std::string::npos);
        }
        // Plain text keeps the code page.
        ASSERT_EQ(runCli({"npc-list", esp, dir.at("l.txt"), "--cell", part, "--encoding", enc}).status, 0);
        EXPECT_NE(readBytes(dir.at("l.txt")).find(inPage(t.page, t.npc1) + "\r\nM\r\n"), std::string::npos);
        // In the English code page the typed text cannot be written, and says so.
        CliResult wrong = runCli({"npc-list", esp, dir.at("w.txt"), "--cell", part});
        EXPECT_EQ(wrong.status, 2);
        EXPECT_NE(wrong.err.find("is not in windows-1252; choose the file's code page with --encoding"),
                  std::string::npos)
            << wrong.err;
    }
}

TEST(Translations, CleanUpCapitalisesInTheFilesLetters) {
    TempDir dir;
    const std::string esp = dir.write("t.esp", plugin(kRussian));
    CliResult r = runCli({"morrowindize", esp, dir.at("out.esp"), "--capitalize-sentences", "--encoding", "win1251"});
    ASSERT_EQ(r.status, 0) << r.err;
    RecordStore out = readStore(readBytes(dir.at("out.esp")));
    EXPECT_EQ(toUtf8(CodePage::Win1251, out.INFO[0]->name.text), "Я не знаю. Ты где?");
}

}  // namespace
}  // namespace vornik
