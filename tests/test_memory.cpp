// What keeps memory bounded whatever the input: texts read as views into the file image, a
// topic's ID held once for all its responses, the NPC list handed out entry by entry.

#include <gtest/gtest.h>

#include <optional>

#include "fixture.hpp"
#include "store/file_reader.hpp"
#include "tools/npc_list.hpp"

namespace vornik {
namespace {
using namespace test;

TEST(Memory, ATopicsIdIsHeldOnceForAllItsResponses) {
    const Bytes longId(100000, 't');
    auto topic = [](std::string_view id) { return record("DIAL", {sub("NAME", z(id)), sub("DATA", Bytes(1, '\0'))}); };
    const Bytes info = record("INFO", {sub("INAM", z("i"))});
    RecordStore store = std::move(load(file({tes3(6), topic(longId), info, info, info, topic("Other"), info})).store);
    ASSERT_EQ(store.INFO.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(store.INFO[i].topic, longId);
        EXPECT_EQ(&store.INFO[i].topic.str(), &store.INFO[0].topic.str());
    }
    EXPECT_EQ(store.INFO[3].topic, "Other");
}

TEST(Memory, TextsReadViewTheImageAndCopiesKeepTheirOwnBytes) {
    const Bytes info = record("INFO", {sub("INAM", z("id")), sub("NAME", "Hello there.")});
    std::optional<RecordStore> store = std::move(load(file({tes3(2), record("DIAL", {sub("NAME", z("t"))}), info})).store);
    ASSERT_EQ(store->INFO.size(), 1u);
    EXPECT_TRUE(store->INFO[0]->name.text.isView());
    INFORecord copy = store->INFO[0];
    INFORecord edited = store->INFO[0];
    replaceResponseText(edited, "Changed.");
    store.reset();  // the image goes with the store; the copies hold their own bytes
    EXPECT_FALSE(copy->name.text.isView());
    EXPECT_EQ(copy->name.text, "Hello there.");
    EXPECT_EQ(copy->inam.text, "id");
    EXPECT_EQ(edited->name.text, "Changed.");
}

TEST(Memory, TheNpcListIsHandedOutEntryByEntry) {
    const Bytes npc = record("NPC_", {sub("NAME", z("n")), sub("FNAM", z("Name"))});
    Bytes refs;
    for (std::uint32_t i = 0; i < 3; ++i) refs += cat({sub("FRMR", u32(i)), sub("NAME", z("n"))});
    const Bytes cell = record("CELL", {sub("NAME", z("Cell")), sub("DATA", cat({u32(1), i32(0), i32(0)})), refs});
    RecordStore store = std::move(load(file({tes3(2), npc, cell, cell})).store);
    std::string events;
    npclist::walk(store, "Cell", false,
                  {[&](const npclist::Cell& c) { events += "[" + c.name + (c.npcs.empty() ? "" : " with NPCs"); },
                   [&](const npclist::Npc& n) { events += " " + n.name; }, [&] { events += "]"; }},
                  kDefaultCodePage);
    EXPECT_EQ(events, "[Cell Name Name Name][Cell Name Name Name]");
}

}  // namespace
}  // namespace vornik
