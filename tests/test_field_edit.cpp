// Editing a record's subrecords by tag through its family's writer and reader.

#include <gtest/gtest.h>

#include "record_io.hpp"
#include "records/field_edit.hpp"
#include "tools/strings.hpp"

namespace vornik {
namespace {
using namespace test;

// Checks that editSubrecords replaces a subrecord's value, chosen by tag and occurrence, and
// leaves the rest of the record as it was. The small cases read a record from bytes, edit it and
// compare what the writer puts back; refused edits must return false and leave the decoded record
// equal to a copy taken before. The corpus test gives real records their own values again and
// expects identical bytes.
const Bytes kBookData(20, '\x01');
const Bytes kFactionData(240, '\x02');

// Edits the one record of a file of one record and gives the record back as the writer puts it.
template <class T>
std::optional<Bytes> edited(RecordArray<T> RecordStore::*array, const Bytes& in, std::initializer_list<SubrecordEdit> edits) {
    // The pointer to member lets one helper serve the arrays of different record types. A refused
    // edit gives nullopt, which equals no expected record, so the caller's comparison fails.
    RecordStore store = readRecords(in);
    EXPECT_EQ((store.*array).size(), 1u);
    if (!editSubrecords((store.*array).front(), WriteContext{}, std::span(edits.begin(), edits.size()))) return std::nullopt;
    return writeBack(store);
}

TEST(FieldEdit, ReplacesSubrecordsAsTheFamilyHoldsThem) {
    // A terminated name, a plain text, a rank among four; flags, header word and tail kept.
    const Bytes book = record("BOOK", {sub("NAME", z("b")), sub("MODL", z("m")), sub("FNAM", z("Old")),
                                       sub("BKDT", kBookData), sub("TEXT", "Long ago"), sub("ZZZZ", "tail")},
                              0x400, 7);
    // Both edits go in one call and change lengths: FNAM grows from 4 to 9 bytes and TEXT shrinks
    // from 8 to 4, so the sizes must be written anew.
    EXPECT_EQ(edited(&RecordStore::BOOK, book, {{fourcc("FNAM"), 0, z("New name")}, {fourcc("TEXT"), 0, "Once"}}),
              record("BOOK", {sub("NAME", z("b")), sub("MODL", z("m")), sub("FNAM", z("New name")),
                              sub("BKDT", kBookData), sub("TEXT", "Once"), sub("ZZZZ", "tail")},
                     0x400, 7));
    auto faction = [&](std::string_view fourth) {
        return record("FACT", {sub("NAME", z("f")), sub("FNAM", z("Guild")), sub("RNAM", fixed("One", 32)),
                               sub("RNAM", fixed("Two", 32)), sub("RNAM", fixed("Three", 32)),
                               sub("RNAM", fixed(fourth, 32)), sub("FADT", kFactionData)});
    };
    // Occurrences count from zero, so 3 is the fourth RNAM; the three ranks before it must keep
    // their places.
    EXPECT_EQ(edited(&RecordStore::FACT, faction("Four"), {{fourcc("RNAM"), 3, fixed("Vier", 32)}}), faction("Vier"));
    // A game setting's reader rounds floats and takes one value: the text stays with its zero.
    EXPECT_EQ(edited(&RecordStore::GMST, record("GMST", {sub("NAME", "sYes"), sub("STRV", Bytes("Yes\0", 4))}),
                     {{fourcc("STRV"), 0, Bytes("Ja\0", 3)}}),
              record("GMST", {sub("NAME", "sYes"), sub("STRV", Bytes("Ja\0", 3))}));
}

TEST(FieldEdit, LeavesTheRecordAsItWasWhenItCannot) {
    const Bytes book = record("BOOK", {sub("NAME", z("b")), sub("MODL", z("m")), sub("FNAM", z("Old")), sub("BKDT", kBookData)});
    const Bytes gone = record("BOOK", {sub("NAME", z("b")), sub("FNAM", z("Old"))}, 0x20);
    // Four ways to be refused. An edit replaces and does not add, so an absent TEXT fails, as does
    // occurrence 1 of a lone FNAM. The record flagged 0x20 has an FNAM in the file, but its
    // written form leaves it out. The 3 bytes for BKDT are too few for a block that is 20 bytes in
    // the valid record.
    const struct {
        const char* name;
        Bytes in;
        Tag tag;
        std::size_t occurrence;
        Bytes value;
    } cases[] = {
        {"a subrecord the record has not", book, fourcc("TEXT"), 0, "Text"},
        {"a second one of a tag it has once", book, fourcc("FNAM"), 1, z("New")},
        {"one the deleted form does not write", gone, fourcc("FNAM"), 0, z("New")},
        {"a value the reader cannot hold", book, fourcc("BKDT"), 0, Bytes(3, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordStore store = readRecords(c.in);
        // A copy, not a reference, or the comparison after the failed edit would hold by itself.
        const BOOKRecord before = store.BOOK.front();
        const SubrecordEdit edit{c.tag, c.occurrence, c.value};
        EXPECT_FALSE(editSubrecords(store.BOOK.front(), WriteContext{}, std::span(&edit, 1)));
        EXPECT_EQ(store.BOOK.front(), before);
    }
}

TEST(FieldEdit, AValueGivenBackAsItWasWritesEveryCorpusRecordUnchanged) {
    // The write, splice and read of an edit lose nothing of a real record: each record with
    // strings, its first string subrecord given its own value, is written as before.
    const auto files = corpusFiles();
    if (files.empty()) GTEST_SKIP() << "the shared corpus is not beside the checkout";
    std::size_t records = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        Loaded l = load(readBytes(path.string()));
        // Filled before any record is edited, so that the walk over the strings never runs on a
        // store that is changing.
        std::vector<std::tuple<ArrayId, std::size_t, Tag>> first;
        forEachString(l.store, {}, [&](const StoreString& s) {
            // Compares with the last entry only, which gives one entry a record as long as the
            // walk visits a record's strings in a row.
            if (first.empty() || std::get<0>(first.back()) != s.array || std::get<1>(first.back()) != s.index)
                first.emplace_back(s.array, s.index, s.tag);
        });
        for (auto [array, index, tag] : first) {
            // The init captures turn the structured bindings into plain variables, as not every
            // compiler lets a lambda capture them by name.
            l.store.visit(array, [&, index = index, tag = tag](auto& all) {
                using T = typename std::decay_t<decltype(all)>::value_type;
                // Raw records and cells are left out, and the counter at the end does not include
                // them.
                if constexpr (!std::is_same_v<T, RawRecord> && !std::is_same_v<T, CELLRecord>) {
                    T& rec = all[index];
                    Bytes before;
                    RecordWriter w(before);
                    writeRecord(w, rec, WriteContext{});
                    // The subrecord's value as written.
                    Bytes value;
                    // Each subrecord is a 4-byte tag, a 4-byte size and that many bytes: an FNAM
                    // of 4 bytes takes 12. The first match ends the walk, which agrees with
                    // occurrence 0 in the edit below.
                    for (std::string_view rest = before; rest.size() >= 8;) {
                        std::uint32_t size = 0;
                        // Copied with memcpy because the size may stand at an unaligned address.
                        std::memcpy(&size, rest.data() + 4, 4);
                        if (rest.substr(0, 4) == tagText(tag)) {
                            value = Bytes(rest.substr(8, size));
                            break;
                        }
                        rest.remove_prefix(8 + size);
                    }
                    const SubrecordEdit edit{tag, 0, value};
                    // On failure this leaves only the lambda, so the remaining records are still
                    // tried.
                    ASSERT_TRUE(editSubrecords(rec, WriteContext{}, std::span(&edit, 1))) << tagText(tag);
                    Bytes after;
                    RecordWriter again(after);
                    writeRecord(again, rec, WriteContext{});
                    EXPECT_EQ(after, before);
                    ++records;
                }
            });
        }
    }
    // Without this the test would pass even if no record had reached the edit.
    EXPECT_GT(records, 0u);
}

}  // namespace
}  // namespace vornik
