#pragma once
// Actor records: NPCs (NPC_) and creatures (CREA), with the inventory, spell, AI and travel lists
// both kinds of actor share.

#include <array>
#include <vector>

#include "records/common.hpp"

namespace vornik {

#pragma pack(push, 1)
// A position and a rotation, x, y, z each: six floats kept as their bits. Door and travel
// destinations, the placement of a reference.
struct Placement {
    std::array<std::uint32_t, 3> position{};
    std::array<std::uint32_t, 3> rotation{};
    bool operator==(const Placement&) const = default;
};

// AI_W: a wander package.
struct AIWanderData {
    std::uint16_t distance = 0;
    std::uint16_t duration = 0;
    std::uint8_t timeOfDay = 0;
    std::array<std::uint8_t, 8> idles{};  // the eight idle chances
    std::uint8_t lastByte = 0;
    bool operator==(const AIWanderData&) const = default;
};

// AI_T: a travel package; x, y, z of the destination (floats kept as their bits) and a word.
struct AITravelData {
    std::array<std::uint32_t, 3> position{};
    std::uint32_t lastWord = 0;
    bool operator==(const AITravelData&) const = default;
};

// AI_F and AI_E: a follow or escort package.
struct AITargetData {
    std::array<std::uint32_t, 3> position{};
    std::uint16_t duration = 0;
    FixedText<32> target{};  // ID of the actor followed or escorted
    std::uint16_t lastWord = 0;
    bool operator==(const AITargetData&) const = default;
};

// AI_A: an activate package.
struct AIActivateData {
    FixedText<32> target{};
    std::uint8_t lastByte = 0;
    bool operator==(const AIActivateData&) const = default;
};

// AIDT: the AI settings and the services the actor offers.
struct AIData {
    std::array<std::uint8_t, 8> settings{};
    std::uint32_t services = 0;
    bool operator==(const AIData&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(Placement) == 24);
static_assert(sizeof(AIWanderData) == 14);
static_assert(sizeof(AITravelData) == 16);
static_assert(sizeof(AITargetData) == 48);
static_assert(sizeof(AIActivateData) == 33);
static_assert(sizeof(AIData) == 12);

using AIWander = Field<AIWanderData>;
using AITravel = Field<AITravelData>;
using AIActivate = Field<AIActivateData>;

// A follow (AI_F) or escort (AI_E) package with the CNDT that may follow it.
struct AITarget {
    std::uint32_t size = 0;
    AITargetData value{};
    TextField cell;  // CNDT: the cell the package refers to; size 0 when no CNDT followed
    bool operator==(const AITarget&) const = default;
};

// A DODT with the DNAM that may follow it. DODT size 0 marks an empty slot.
struct TravelDestination {
    std::uint32_t size = 0;
    Placement value{};
    TextField cell;  // DNAM: the destination cell; size 0 when no DNAM followed
    bool operator==(const TravelDestination&) const = default;
};

// FLAG of an actor: its two low bytes are kept, the upper two are written as zero.
struct ActorFlags {
    std::uint32_t size = 0;
    std::uint8_t byte0 = 0;  // bit 0 set: female
    std::uint8_t byte1 = 0;
    bool operator==(const ActorFlags&) const = default;
};

// What NPCs and creatures both carry: inventory, spells, AI settings and packages, travel
// destinations.
struct ActorLists {
    static constexpr std::size_t kDestinationSlots = 4;

    RecordList<ContainerItem> inventory;  // NPCO
    RecordList<SpellEntry> spells;        // NPCS
    Field<AIData> aiData;                  // AIDT
    // The packages and destinations most actors lack cost a pointer each while absent.
    CompactList<AIWander> wander;          // AI_W
    CompactList<AITravel> travel;          // AI_T
    CompactList<AITarget> follow;          // AI_F
    CompactList<AITarget> escort;          // AI_E
    CompactList<AIActivate> activate;      // AI_A
    Boxed<std::array<TravelDestination, kDestinationSlots>> destinations;  // DODT, slots in file order
    bool operator==(const ActorLists&) const = default;
};

struct NPC_Record : RecordBase, ActorLists {
    static constexpr std::uint32_t kShortStatsSize = 12;
    static constexpr std::uint32_t kFullStatsSize = 52;

    TextField name;      // NAME: the NPC's ID; references in cells name the NPC by it
    TextField model;     // MODL
    TextField fullName;  // FNAM: the displayed name
    TextField race;      // RNAM
    TextField npcClass;  // CNAM
    TextField faction;   // ANAM: empty when the NPC belongs to no faction
    TextField head;      // BNAM
    TextField hair;      // KNAM
    TextField script;    // SCRI
    // NPDT: 12 bytes (the short form, for NPCs whose statistics the game computes) or 52 bytes.
    std::uint32_t npdtSize = 0;
    std::array<std::uint8_t, kShortStatsSize> shortStats{};
    std::array<std::uint8_t, kFullStatsSize> fullStats{};
    ActorFlags flag;              // FLAG
    Field<std::uint32_t> index;  // INDX

    std::string_view id() const { return name.text; }
    std::string_view factionId() const { return faction.text; }
    // The NPC's rank in its faction: byte 4 of the short statistics (after the level,
    // disposition and reputation), byte 46 of the full ones (after the level, attributes, skills,
    // one byte, health, magicka, fatigue, disposition and reputation).
    std::uint8_t rank() const { return npdtSize == kShortStatsSize ? shortStats[4] : fullStats[46]; }
    bool female() const { return (flag.byte0 & 1) != 0; }
    bool operator==(const NPC_Record&) const = default;
};

struct CREARecord : RecordBase, ActorLists {
    TextField name;           // NAME: the creature's ID
    TextField model;          // MODL
    TextField soundCreature;  // CNAM: the creature whose sounds this one uses
    TextField fullName;       // FNAM
    TextField script;         // SCRI
    Field<std::array<std::uint8_t, 96>> stats;  // NPDT, kept as read
    ActorFlags flag;                             // FLAG
    Field<std::uint32_t> scale;                  // XSCL: a float kept as its bits
    Field<std::uint32_t> index;                  // INDX
    bool operator==(const CREARecord&) const = default;
};

void readRecord(SubrecordReader& r, NPC_Record& rec, ReadContext& ctx);
void writeRecord(RecordWriter& w, const NPC_Record& rec, const WriteContext& ctx);
void readRecord(SubrecordReader& r, CREARecord& rec, ReadContext& ctx);
void writeRecord(RecordWriter& w, const CREARecord& rec, const WriteContext& ctx);
FieldSpecs fieldSpecs(const NPC_Record& rec);
WrittenForm writtenForm(std::type_identity<NPC_Record>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const CREARecord& rec);
WrittenForm writtenForm(std::type_identity<CREARecord>, std::string_view data, std::uint32_t flags);

}  // namespace vornik
