#pragma once
// Leveled lists: LEVI (items) and LEVC (creatures). A creature list is an item list with CNAM
// in place of INAM for its entries; one structure, reader and writer serve both.

#include <vector>

#include "records/common.hpp"

namespace vornik {

#pragma pack(push, 1)
// DATA.
struct LeveledListData {
    std::uint8_t listFlags = 0;             // lowest byte of the DATA word: how the pick is made
    std::array<std::uint8_t, 3> dropped{};  // the rest of the word: written as zero
    bool operator==(const LeveledListData&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(LeveledListData) == 4);

// One entry: the object ID (INAM or CNAM, a terminated text) and the INTV that follows it.
struct LeveledEntry {
    TextField id;               // the item or creature ID
    Field<std::int16_t> level;  // INTV: the player level from which the entry may be picked
    bool operator==(const LeveledEntry&) const = default;
};

struct LeveledListRecord : RecordBase {
    TextField name;                   // NAME: the list's ID
    Field<LeveledListData> data;      // DATA
    Field<std::uint8_t> chanceNone;   // NNAM: percentage chance that nothing is picked
    Field<std::uint32_t> entryCount;  // INDX: as stated in the file, not compared with the entries
    RecordList<LeveledEntry> entries;
    bool operator==(const LeveledListRecord&) const = default;
};

struct LEVIRecord : LeveledListRecord {
    static constexpr Tag entryTag = fourcc("INAM");
    bool operator==(const LEVIRecord&) const = default;
};

struct LEVCRecord : LeveledListRecord {
    static constexpr Tag entryTag = fourcc("CNAM");
    bool operator==(const LEVCRecord&) const = default;
};

// An entry ID not followed by an INTV of size 2 ends the decoded part, the ID with it.
void readRecord(SubrecordReader& r, LEVIRecord& rec, ReadContext& ctx);
void readRecord(SubrecordReader& r, LEVCRecord& rec, ReadContext& ctx);

// NAME, then DELE alone when deleted; otherwise DATA, NNAM, INDX and each entry's ID and INTV.
void writeRecord(RecordWriter& w, const LEVIRecord& rec, const WriteContext& ctx);
void writeRecord(RecordWriter& w, const LEVCRecord& rec, const WriteContext& ctx);

FieldSpecs fieldSpecs(const LEVIRecord& rec);
WrittenForm writtenForm(std::type_identity<LEVIRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const LEVCRecord& rec);
WrittenForm writtenForm(std::type_identity<LEVCRecord>, std::string_view data, std::uint32_t flags);

}  // namespace vornik
