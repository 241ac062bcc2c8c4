// What keeps memory bounded whatever the input: texts read as views into the file image and
// decoded parts made in blocks, neither outliving the store in a copy, a topic's ID held once for
// all its responses, the NPC list handed out entry by entry.

#include <gtest/gtest.h>

#include <memory_resource>
#include <optional>
#include <utility>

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
    // A condition and a rare subrecord: parts made in the arena of the records decoded together.
    const Bytes info = record("INFO", {sub("INAM", z("id")), sub("NAME", "Hello there."), sub("ANAM", z("Balmora")),
                                       sub("SCVR", "01000X"), sub("INTV", i32(3))});
    const Bytes image = file({tes3(3), record("DIAL", {sub("NAME", z("t"))}), info, info});
    std::optional<RecordStore> store = std::move(load(image).store);
    ASSERT_EQ(store->INFO.size(), 2u);
    EXPECT_TRUE(store->INFO[0]->name.text.isView());
    INFORecord copy = store->INFO[0];
    INFORecord edited = store->INFO[0];
    replaceResponseText(edited, "Changed.");
    RecordStore moved = std::move(*store);
    store.reset();
    const INFORecord kept = moved.INFO[1];
    moved = RecordStore();  // the image goes with the store; the copies hold their own bytes
    EXPECT_EQ(kept->conditions.size(), 1u);
    EXPECT_FALSE(copy->name.text.isView());
    EXPECT_EQ(copy->name.text, "Hello there.");
    EXPECT_EQ(copy->inam.text, "id");
    ASSERT_TRUE(copy->find(fourcc("ANAM")));
    EXPECT_EQ(copy->find(fourcc("ANAM"))->text, "Balmora");
    ASSERT_EQ(copy->conditions.size(), 1u);
    EXPECT_EQ(copy->conditions[0].variable, "X");
    EXPECT_EQ(copy->conditions[0].intv.value, 3);
    EXPECT_EQ(edited->name.text, "Changed.");

    // A list grown after decoding, and an array grown after decoding (its records move).
    RecordStore grown = std::move(load(image).store);
    grown.INFO[1].edit().conditions.push_back(copy->conditions[0]);
    grown.INFO.push_back(copy);
    const INFORecord last = grown.INFO[1];
    grown = RecordStore();
    EXPECT_EQ(last->conditions.size(), 2u);
}

TEST(Memory, ListsAreMadeInTheArenaAtTheirSizeAndCopiedOntoTheHeap) {
    auto item = [](std::string_view id) { return sub("NPCO", cat({i32(1), fixed(id, 32)})); };
    const Bytes npc = record("NPC_", {sub("NAME", z("fargoth")), item("ring"), item("bread"), item("fork"),
                                      sub("NPCS", fixed("fireball", 32)), sub("NPCS", fixed("shield", 32))});
    const Bytes leveled = record("LEVI", {sub("NAME", z("loot")), sub("DATA", u32(1)), sub("NNAM", u8(0)),
                                          sub("INDX", u32(2)), sub("INAM", z("ring")), sub("INTV", u16(1)),
                                          sub("INAM", z("fork")), sub("INTV", u16(2))});
    RecordStore store = std::move(load(file({tes3(2), npc, leveled})).store);
    const NPC_Record& read = std::as_const(store.NPC_)[0];
    std::pmr::memory_resource* heap = std::pmr::new_delete_resource();
    EXPECT_NE(read.inventory.get_allocator().resource(), heap);
    EXPECT_EQ(read.inventory.capacity(), 3u);
    EXPECT_EQ(read.spells.capacity(), 2u);
    EXPECT_EQ(std::as_const(store.LEVI)[0].entries.capacity(), 2u);

    const NPC_Record copy = read;
    EXPECT_EQ(copy.inventory.get_allocator().resource(), heap);
    store.NPC_[0].inventory.push_back(copy.inventory[0]);  // grown after decoding, in the arena
    const NPC_Record grown = std::as_const(store.NPC_)[0];
    store = RecordStore();
    ASSERT_EQ(copy.inventory.size(), 3u);
    EXPECT_EQ(fixedTextView(copy.inventory[2].item), "fork");
    EXPECT_EQ(fixedTextView(copy.spells[1].spell), "shield");
    ASSERT_EQ(grown.inventory.size(), 4u);
    EXPECT_EQ(fixedTextView(grown.inventory[3].item), "ring");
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
