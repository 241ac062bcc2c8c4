#pragma once
// Items: WEAP, ARMO, CLOT, BOOK, MISC, LIGH, APPA, LOCK, PROB, REPA.
//
// Every item shares one pattern: an ID, a model, a display name, one fixed-layout data
// subrecord, an optional script and icon; some add an enchantment, a book text, a sound or
// body parts. Floats are kept as their 32-bit patterns (u32).

#include "records/common.hpp"

namespace vornik {

#pragma pack(push, 1)
// WPDT.
struct WeaponData {
    std::uint32_t weight = 0;  // float
    std::int32_t value = 0;
    std::int16_t weaponType = 0;
    std::int16_t health = 0;
    std::uint32_t speed = 0;  // float
    std::uint32_t reach = 0;  // float
    std::int16_t enchantmentPoints = 0;
    std::uint8_t chopMinimum = 0, chopMaximum = 0;
    std::uint8_t slashMinimum = 0, slashMaximum = 0;
    std::uint8_t thrustMinimum = 0, thrustMaximum = 0;
    std::uint8_t weaponFlags = 0;           // lowest byte of the flags word
    std::array<std::uint8_t, 3> dropped{};  // the rest of the flags word: written as zero
    bool operator==(const WeaponData&) const = default;
};

// AODT.
struct ArmorData {
    std::int32_t armorType = 0;
    std::uint32_t weight = 0;  // float
    std::int32_t value = 0;
    std::int32_t health = 0;
    std::int32_t enchantmentPoints = 0;
    std::int32_t armorRating = 0;
    bool operator==(const ArmorData&) const = default;
};

// CTDT.
struct ClothingData {
    std::int32_t clothingType = 0;
    std::uint32_t weight = 0;  // float
    std::int16_t value = 0;
    std::int16_t enchantmentPoints = 0;
    bool operator==(const ClothingData&) const = default;
};

// BKDT.
struct BookData {
    std::uint32_t weight = 0;  // float
    std::int32_t value = 0;
    std::int32_t scroll = 0;
    std::int32_t skillTaught = 0;
    std::int32_t enchantmentPoints = 0;
    bool operator==(const BookData&) const = default;
};

// MCDT.
struct MiscData {
    std::uint32_t weight = 0;  // float
    std::int32_t value = 0;
    std::int32_t third = 0;  // a third word, kept as read
    bool operator==(const MiscData&) const = default;
};

// LHDT.
struct LightData {
    std::uint32_t weight = 0;  // float
    std::int32_t value = 0;
    std::int32_t time = 0;
    std::int32_t radius = 0;
    std::uint8_t red = 0, green = 0, blue = 0;
    std::array<std::uint8_t, 1> dropped{};  // the colour's fourth byte: written as zero
    std::int32_t lightFlags = 0;
    bool operator==(const LightData&) const = default;
};

// AADT.
struct ApparatusData {
    std::int32_t apparatusType = 0;
    std::uint32_t quality = 0;  // float
    std::uint32_t weight = 0;   // float
    std::int32_t value = 0;
    bool operator==(const ApparatusData&) const = default;
};

// LKDT and PBDT.
struct ToolData {
    std::uint32_t weight = 0;  // float
    std::int32_t value = 0;
    std::uint32_t quality = 0;  // float
    std::int32_t uses = 0;
    bool operator==(const ToolData&) const = default;
};

// RIDT: as a tool, with uses before quality.
struct RepairData {
    std::uint32_t weight = 0;  // float
    std::int32_t value = 0;
    std::int32_t uses = 0;
    std::uint32_t quality = 0;  // float
    bool operator==(const RepairData&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(WeaponData) == 32);
static_assert(sizeof(ArmorData) == 24);
static_assert(sizeof(ClothingData) == 12);
static_assert(sizeof(BookData) == 20);
static_assert(sizeof(MiscData) == 12);
static_assert(sizeof(LightData) == 24);
static_assert(sizeof(ApparatusData) == 16);
static_assert(sizeof(ToolData) == 16);
static_assert(sizeof(RepairData) == 16);

// One body-part reference of an armour piece or a piece of clothing: INDX with the part of the
// body covered, then the body part IDs for male (BNAM) and female (CNAM) wearers, plain texts
// whose terminating zero is part of the text. Index size 0: the slot is empty.
struct BodyPartSlot {
    Field<std::uint8_t> index;  // INDX
    TextField male;             // BNAM
    TextField female;           // CNAM
    bool operator==(const BodyPartSlot&) const = default;
};
using BodyParts = std::array<BodyPartSlot, 7>;

// What every item begins with. `Data` is the value of the item's data subrecord.
template <class Data>
struct ItemRecord : RecordBase {
    TextField name;      // NAME: the item's ID
    TextField model;     // MODL: path of the model
    TextField fullName;  // FNAM: the name shown in the game
    Field<Data> data;    // the data subrecord
    TextField script;    // SCRI: ID of the attached script
    TextField icon;      // ITEX: path of the inventory icon
    bool operator==(const ItemRecord&) const = default;
};

struct WEAPRecord : ItemRecord<WeaponData> {
    static constexpr Tag dataTag = fourcc("WPDT");
    TextField enchantment;  // ENAM: ID of the enchantment
    bool operator==(const WEAPRecord&) const = default;
};

struct ARMORecord : ItemRecord<ArmorData> {
    static constexpr Tag dataTag = fourcc("AODT");
    BodyParts bodyParts;
    TextField enchantment;  // ENAM
    bool operator==(const ARMORecord&) const = default;
};

struct CLOTRecord : ItemRecord<ClothingData> {
    static constexpr Tag dataTag = fourcc("CTDT");
    BodyParts bodyParts;
    TextField enchantment;  // ENAM
    bool operator==(const CLOTRecord&) const = default;
};

struct BOOKRecord : ItemRecord<BookData> {
    static constexpr Tag dataTag = fourcc("BKDT");
    TextField text;         // TEXT: the book's text, plain
    TextField enchantment;  // ENAM
    bool operator==(const BOOKRecord&) const = default;
};

struct MISCRecord : ItemRecord<MiscData> {
    static constexpr Tag dataTag = fourcc("MCDT");
    bool operator==(const MISCRecord&) const = default;
};

struct LIGHRecord : ItemRecord<LightData> {
    static constexpr Tag dataTag = fourcc("LHDT");
    TextField sound;  // SNAM: ID of the light's sound
    bool operator==(const LIGHRecord&) const = default;
};

struct APPARecord : ItemRecord<ApparatusData> {
    static constexpr Tag dataTag = fourcc("AADT");
    bool operator==(const APPARecord&) const = default;
};

struct LOCKRecord : ItemRecord<ToolData> {
    static constexpr Tag dataTag = fourcc("LKDT");
    bool operator==(const LOCKRecord&) const = default;
};

struct PROBRecord : ItemRecord<ToolData> {
    static constexpr Tag dataTag = fourcc("PBDT");
    bool operator==(const PROBRecord&) const = default;
};

struct REPARecord : ItemRecord<RepairData> {
    static constexpr Tag dataTag = fourcc("RIDT");
    bool operator==(const REPARecord&) const = default;
};

// Body parts: INDX of size 1, then BNAM and CNAM in either order, each at most once; an eighth
// INDX has no slot and ends the decoded part.
void readRecord(SubrecordReader& r, WEAPRecord& rec, ReadContext& ctx);
void readRecord(SubrecordReader& r, ARMORecord& rec, ReadContext& ctx);
void readRecord(SubrecordReader& r, CLOTRecord& rec, ReadContext& ctx);
void readRecord(SubrecordReader& r, BOOKRecord& rec, ReadContext& ctx);
void readRecord(SubrecordReader& r, MISCRecord& rec, ReadContext& ctx);
void readRecord(SubrecordReader& r, LIGHRecord& rec, ReadContext& ctx);
void readRecord(SubrecordReader& r, APPARecord& rec, ReadContext& ctx);
void readRecord(SubrecordReader& r, LOCKRecord& rec, ReadContext& ctx);
void readRecord(SubrecordReader& r, PROBRecord& rec, ReadContext& ctx);
void readRecord(SubrecordReader& r, REPARecord& rec, ReadContext& ctx);

// NAME, then DELE alone when deleted; otherwise the tag's own order. Within a body-part slot
// BNAM is written before CNAM.
void writeRecord(RecordWriter& w, const WEAPRecord& rec, const WriteContext& ctx);
void writeRecord(RecordWriter& w, const ARMORecord& rec, const WriteContext& ctx);
void writeRecord(RecordWriter& w, const CLOTRecord& rec, const WriteContext& ctx);
void writeRecord(RecordWriter& w, const BOOKRecord& rec, const WriteContext& ctx);
void writeRecord(RecordWriter& w, const MISCRecord& rec, const WriteContext& ctx);
void writeRecord(RecordWriter& w, const LIGHRecord& rec, const WriteContext& ctx);
void writeRecord(RecordWriter& w, const APPARecord& rec, const WriteContext& ctx);
void writeRecord(RecordWriter& w, const LOCKRecord& rec, const WriteContext& ctx);
void writeRecord(RecordWriter& w, const PROBRecord& rec, const WriteContext& ctx);
void writeRecord(RecordWriter& w, const REPARecord& rec, const WriteContext& ctx);

// The fields of each item, in written order, for the walk over a record's fields.
FieldSpecs fieldSpecs(const WEAPRecord& rec);
WrittenForm writtenForm(std::type_identity<WEAPRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const ARMORecord& rec);
WrittenForm writtenForm(std::type_identity<ARMORecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const CLOTRecord& rec);
WrittenForm writtenForm(std::type_identity<CLOTRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const BOOKRecord& rec);
WrittenForm writtenForm(std::type_identity<BOOKRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const MISCRecord& rec);
WrittenForm writtenForm(std::type_identity<MISCRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const LIGHRecord& rec);
WrittenForm writtenForm(std::type_identity<LIGHRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const APPARecord& rec);
WrittenForm writtenForm(std::type_identity<APPARecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const LOCKRecord& rec);
WrittenForm writtenForm(std::type_identity<LOCKRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const PROBRecord& rec);
WrittenForm writtenForm(std::type_identity<PROBRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const REPARecord& rec);
WrittenForm writtenForm(std::type_identity<REPARecord>, std::string_view data, std::uint32_t flags);

}  // namespace vornik
