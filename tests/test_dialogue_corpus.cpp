// Every real game file of the shared corpus: its dialogue exported to text and imported back
// unchanged leaves every response's texts and sizes as they were. The one exception is a text
// over 512 characters, which the import trims.

#include <gtest/gtest.h>

#include <iostream>

#include "dialogue_fixture.hpp"
#include "tools/dialogue_export.hpp"
#include "tools/dialogue_import.hpp"

namespace vornik {
namespace {
using namespace test;

TEST(DialogueCorpus, ExportThenImportChangesNothing) {
    auto files = corpusFiles();
    if (files.empty()) GTEST_SKIP() << "the corpus folder is absent";
    std::size_t responses = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        RecordStore store = readStore(readBytes(path.string()));
        if (store.INFO.empty()) continue;
        const std::vector<INFORecord> before = store.INFO;
        std::vector<std::string> overLong;
        ImportHandlers handlers;
        handlers.overLong = [&](INFORecord& r, Bytes text) {
            overLong.emplace_back(r->inam.text);
            return text;
        };
        int passes = 0;
        handlers.lastResponseDone = [&] { ++passes; };
        ImportOutcome outcome = importDialogueText(dialogueText(store.INFO), store.INFO, false, handlers, corpusCodePage(path));
        EXPECT_EQ(outcome.status, ImportOutcome::Status::Done) << outcome.position << " " << static_cast<int>(outcome.fault);
        EXPECT_EQ(passes, 1);
        ASSERT_EQ(store.INFO.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            responses++;
            if (before[i]->name.text.size() > kMaxResponseLength) {
                std::cout << "  trimmed to 512 characters: response " << before[i]->inam.text << " ("
                          << before[i]->name.text.size() << ") of " << path.filename().string() << "\n";
                EXPECT_EQ(store.INFO[i]->name.text, before[i]->name.text.str().substr(0, kMaxResponseLength));
                continue;
            }
            EXPECT_TRUE(store.INFO[i] == before[i]) << "response " << before[i]->inam.text;
        }
    }
    std::cout << "  " << responses << " responses\n";
}

}  // namespace
}  // namespace vornik
