// vornik-cli morrowindize and import-dialogue --report: one line per response whose text changed,
// exactly the responses whose exports differ, texts escaped; the files it must not replace.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "cli_runner.hpp"
#include "dialogue_fixture.hpp"
#include "format/text_out.hpp"
#include "tools/dialogue_export.hpp"

namespace vornik {
namespace {
using namespace test;

// The responses are stored in one array across both topics, so IDs 1 to 6 stand at INFO[0] to
// INFO[5]. The tab in the second topic's name makes the report escape topics as well as texts.
const Bytes kPlugin = makePlugin({makeTopic("Work",
                                            {{"1", "in morrowind", "a"},               // a change of case only
                                             {"2", "Fine.", "a"},                      // unchanged
                                             {"3", "tab\there\r\nback\\slash", "a"},   // escaped in the report
                                             {"4", "caf\xE9 & bar", "", {}, {}, 4}}),  // Windows-1252, a journal entry
                                  makeTopic("Tab\tTopic", {{"5", "a..b", "b"}, {"6", "", "b"}})});

// The report's lines as their four fields.
std::vector<std::vector<std::string>> reportLines(const std::string& path) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(readBytes(path));
    // Splitting at line breaks and tabs works because the report writes those inside a text as
    // backslash escapes. An empty field in the middle of a line is kept, but getline yields
    // nothing after a final tab, so a line whose new text is empty would come back with three
    // fields.
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string f; std::getline(cells, f, '\t');) fields.push_back(f);
        lines.push_back(fields);
    }
    return lines;
}

// (topic, ID) of the responses whose export differs between two data files, as escaped.
std::set<std::pair<std::string, std::string>> differingExports(const std::string& a, const std::string& b) {
    RecordStore x = readStore(readBytes(a)), y = readStore(readBytes(b));
    std::set<std::pair<std::string, std::string>> out;
    // Responses are paired by position, which needs both files to hold them in the same order. If
    // the second file has fewer, at() throws; extra ones at its end are not looked at.
    for (std::size_t i = 0; i < x.INFO.size(); ++i) {
        Bytes ex, ey;
        const INFORecord &p = x.INFO[i], &q = y.INFO.at(i);
        // The block is built from the ID, topic, actor and text, so a change to any of these would
        // count as a difference, not only one to the text.
        appendResponseBlock(ex, p->inam.text, p.topic.str(), p->onam.text, p->name.text);
        appendResponseBlock(ey, q->inam.text, q.topic.str(), q->onam.text, q->name.text);
        // The names are escaped as in the report, so the pairs can be compared directly with its
        // first two fields: a tab in the topic becomes a backslash and a t.
        if (ex != ey) out.insert({escaped(CodePage::Win1252, p.topic.str()), escaped(CodePage::Win1252, p->inam.text)});
    }
    return out;
}

TEST(ChangeReports, MorrowindizeListsEveryResponseWhoseTextChanged) {
    TempDir dir;
    const std::string plugin = dir.write("p.esp", kPlugin);
    CliResult r = runCli({"morrowindize", plugin, dir.at("out.esp"), "--report", dir.at("r.tsv")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Four of the six responses change: 2 has nothing to correct and 6 is empty.
    EXPECT_NE(r.err.find("-Listed 4 changed responses in \"r.tsv\" successfully.\n"), std::string::npos) << r.err;
    const auto lines = reportLines(dir.at("r.tsv"));
    std::set<std::pair<std::string, std::string>> listed;
    for (const auto& l : lines) {
        // Stops the test before the fields are indexed on a line that is too short.
        ASSERT_EQ(l.size(), 4u);
        listed.insert({l[0], l[1]});
    }
    // The set would hide a response listed twice or out of order; the comparison of the whole
    // report below catches both.
    EXPECT_EQ(listed, differingExports(plugin, dir.at("out.esp")));
    // The old text's tab shows as an escape while the new text has a space in its place; the line
    // break and backslash are escaped in both. The Windows-1252 byte E9 comes out as the UTF-8
    // pair C3 A9.
    EXPECT_EQ(readBytes(dir.at("r.tsv")),
              "Work\t1\tin morrowind\tin Morrowind\n"
              "Work\t3\ttab\\there\\r\\nback\\\\slash\ttab here\\r\\nback\\\\slash\n"
              "Work\t4\tcaf\xC3\xA9 & bar\tcaf\xC3\xA9 and bar\n"
              "Tab\\tTopic\t5\ta..b\ta.. b\n");
    // The file saved is that of a run without the report.
    ASSERT_EQ(runCli({"morrowindize", plugin, dir.at("plain.esp")}).status, 0);
    EXPECT_EQ(readBytes(dir.at("plain.esp")), readBytes(dir.at("out.esp")));
}

TEST(ChangeReports, ImportListsEveryResponseWhoseTextChanged) {
    TempDir dir;
    const std::string plugin = dir.write("p.esp", kPlugin);
    // The edits are made to a store in memory and exported as the dialogue text, while the plugin
    // on disk keeps the old texts. The import therefore finds exactly two responses to change, IDs
    // 2 and 6.
    RecordStore store = readStore(kPlugin);
    replaceResponseText(store.INFO[1], "Fine!");
    replaceResponseText(store.INFO[5], "Now a text.");
    const std::string text = dir.write("d.txt", dialogueText(store.INFO));
    CliResult r = runCli({"import-dialogue", plugin, text, dir.at("out.esp"), "--report", dir.at("r.tsv")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Response 6 had no text, so its old field is empty and two tabs stand side by side.
    EXPECT_EQ(readBytes(dir.at("r.tsv")), "Work\t2\tFine.\tFine!\nTab\\tTopic\t6\t\tNow a text.\n");
    EXPECT_EQ(reportLines(dir.at("r.tsv")).size(), differingExports(plugin, dir.at("out.esp")).size());

    // Nothing changed: an empty report.
    ASSERT_EQ(runCli({"import-dialogue", plugin, dir.write("same.txt", dialogueText(readStore(kPlugin).INFO)),
                      dir.at("out2.esp"), "--report", dir.at("r2.tsv")})
                  .status,
              0);
    EXPECT_EQ(readBytes(dir.at("r2.tsv")), "");
}

TEST(ChangeReports, RefuseTheFilesTheCommandReadsOrWrites) {
    TempDir dir;
    const std::string plugin = dir.write("p.esp", kPlugin);
    const std::string text = dir.write("d.txt", dialogueText(readStore(kPlugin).INFO));
    struct Case {
        std::vector<std::string> args;
        std::string report;
    };
    // The report path is in turn the data file read, the file to be saved, the dialogue text read,
    // and the file to be saved spelled with "./", which a plain comparison of the two strings
    // would not match. The file to be saved does not exist yet, so it must be recognised without
    // being there.
    const Case cases[] = {
        {{"morrowindize", plugin, dir.at("out.esp")}, plugin},
        {{"morrowindize", plugin, dir.at("out.esp")}, dir.at("out.esp")},
        {{"import-dialogue", plugin, text, dir.at("out.esp")}, text},
        {{"import-dialogue", plugin, text, dir.at("out.esp")}, dir.at("./out.esp")},
    };
    // Taken by value because the report option is appended to the arguments of a constant table.
    for (Case c : cases) {
        SCOPED_TRACE(c.report);
        c.args.insert(c.args.end(), {"--report", c.report});
        CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Nothing has been written: choose another file."), std::string::npos) << r.err;
        // The refusal has to come before the data file is saved, and both inputs must keep their
        // bytes.
        EXPECT_FALSE(std::filesystem::exists(dir.at("out.esp")));
        EXPECT_EQ(readBytes(plugin), kPlugin);
        EXPECT_EQ(readBytes(text), dialogueText(readStore(kPlugin).INFO));
    }
    // A report that cannot be written fails the command; the data file is saved by then.
    CliResult r = runCli({"morrowindize", plugin, dir.at("out.esp"), "--report", dir.at("no/r.tsv")});
    // The folder "no" was never created, so the report cannot be opened there.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("-An error occured while writing the change report.\n-Could not write"), std::string::npos)
        << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.at("out.esp")));
}

}  // namespace
}  // namespace vornik
