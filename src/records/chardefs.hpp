#pragma once
// Character definitions: classes (CLAS), factions (FACT), races (RACE), skills (SKIL) and
// birthsigns (BSGN).

#include <array>
#include <vector>

#include "records/common.hpp"

namespace vornik {

#pragma pack(push, 1)
// CLDT.
struct ClassData {
    std::array<std::int32_t, 2> attributes{};  // the two favoured attributes
    std::int32_t specialization = 0;
    std::array<std::int32_t, 10> skills{};     // five major, five minor, in file order
    std::uint8_t playable = 0;                 // lowest byte of the class flags word
    // The other three bytes of the flags word: not kept, cleared on reading, written as zero.
    std::array<std::uint8_t, 3> dropped{};
    std::uint32_t autoCalcFlags = 0;
    bool operator==(const ClassData&) const = default;
};

// The requirements of one faction rank.
struct RankRequirement {
    std::int32_t attribute1 = 0;
    std::int32_t attribute2 = 0;
    std::int32_t firstSkill = 0;
    std::int32_t secondSkill = 0;
    std::int32_t reputation = 0;
    bool operator==(const RankRequirement&) const = default;
};
// FADT.
struct FactionData {
    std::array<std::int32_t, 2> attributes{};
    std::array<RankRequirement, 10> ranks{};
    std::array<std::int32_t, 7> skills{};   // the favoured skills
    std::int32_t factionFlags = 0;          // 1: hidden from the player
    bool operator==(const FactionData&) const = default;
};

struct SkillBonus {
    std::int32_t skill = 0;
    std::int32_t bonus = 0;
    bool operator==(const SkillBonus&) const = default;
};
// RADT. Heights and weights are floats, kept as their bits.
struct RaceData {
    std::array<SkillBonus, 7> skillBonuses{};
    std::array<std::int32_t, 16> attributes{};  // per attribute: male value, female value
    std::uint32_t heightMale = 0;
    std::uint32_t heightFemale = 0;
    std::uint32_t weightMale = 0;
    std::uint32_t weightFemale = 0;
    std::int32_t flags = 0;
    bool operator==(const RaceData&) const = default;
};

// SKDT. The use values are floats, kept as their bits.
struct SkillData {
    std::int32_t attribute = 0;  // governing attribute
    std::int32_t specialization = 0;
    std::array<std::uint32_t, 4> useValues{};
    bool operator==(const SkillData&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(ClassData) == 60);
static_assert(sizeof(FactionData) == 240);
static_assert(sizeof(RaceData) == 140);
static_assert(sizeof(SkillData) == 24);

// A character class.
struct CLASRecord : RecordBase {
    TextField name;      // NAME: the class ID
    TextField fullName;  // FNAM
    Field<ClassData> data;
    TextField description;  // DESC, plain
    bool operator==(const CLASRecord&) const = default;
};

// One rank slot of a faction: RNAM, a 32-byte name. Size 0: the slot is empty.
struct FactionRank {
    std::uint32_t size = 0;
    FixedText<32> name{};
    bool operator==(const FactionRank&) const = default;
};

// A faction's reaction to another faction: an ANAM and the INTV that follows it.
struct FactionReaction {
    std::uint32_t anamSize = 0;
    Text faction;  // the other faction's ID, exactly as stored (its zero byte included)
    std::uint32_t intvSize = 0;
    std::int32_t reaction = 0;
    bool operator==(const FactionReaction&) const = default;
};

// A faction.
struct FACTRecord : RecordBase {
    TextField name;      // NAME: the faction ID
    TextField fullName;  // FNAM
    std::array<FactionRank, 10> ranks{};
    Field<FactionData> data;
    RecordList<FactionReaction> reactions;
    bool operator==(const FACTRecord&) const = default;
};

// A race.
struct RACERecord : RecordBase {
    TextField name;      // NAME: the race ID
    TextField fullName;  // FNAM
    Field<RaceData> data;
    RecordList<SpellEntry> spells;  // NPCS
    TextField description;           // DESC, plain
    bool operator==(const RACERecord&) const = default;
};

// A skill. It has no NAME: the index says which skill it defines.
struct SKILRecord : RecordBase {
    Field<std::int32_t> index;  // INDX
    Field<SkillData> data;
    TextField description;  // DESC, plain
    bool operator==(const SKILRecord&) const = default;
};

// A birthsign.
struct BSGNRecord : RecordBase {
    TextField name;         // NAME: the birthsign ID
    TextField fullName;     // FNAM
    TextField texture;      // TNAM: the constellation picture
    TextField description;  // DESC, plain
    RecordList<SpellEntry> spells;  // NPCS
    bool operator==(const BSGNRecord&) const = default;
};

// A deleted record of these tags is written as its first subrecord (NAME, or INDX for a skill)
// and DELE.
void readRecord(SubrecordReader& r, CLASRecord& rec, ReadContext& ctx);
void writeRecord(RecordWriter& w, const CLASRecord& rec, const WriteContext& ctx);
void readRecord(SubrecordReader& r, FACTRecord& rec, ReadContext& ctx);
void writeRecord(RecordWriter& w, const FACTRecord& rec, const WriteContext& ctx);
void readRecord(SubrecordReader& r, RACERecord& rec, ReadContext& ctx);
void writeRecord(RecordWriter& w, const RACERecord& rec, const WriteContext& ctx);
void readRecord(SubrecordReader& r, SKILRecord& rec, ReadContext& ctx);
void writeRecord(RecordWriter& w, const SKILRecord& rec, const WriteContext& ctx);
void readRecord(SubrecordReader& r, BSGNRecord& rec, ReadContext& ctx);
// The spells come after TNAM and DESC, wherever they stood in the file.
void writeRecord(RecordWriter& w, const BSGNRecord& rec, const WriteContext& ctx);

FieldSpecs fieldSpecs(const CLASRecord& rec);
WrittenForm writtenForm(std::type_identity<CLASRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const FACTRecord& rec);
WrittenForm writtenForm(std::type_identity<FACTRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const RACERecord& rec);
WrittenForm writtenForm(std::type_identity<RACERecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const SKILRecord& rec);
WrittenForm writtenForm(std::type_identity<SKILRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const BSGNRecord& rec);
WrittenForm writtenForm(std::type_identity<BSGNRecord>, std::string_view data, std::uint32_t flags);

}  // namespace vornik
