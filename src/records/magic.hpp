#pragma once
// Magic: MGEF (a magic effect), SPEL (a spell, ability or power), ENCH (an enchantment), ALCH
// (a potion), INGR (an alchemy ingredient).
//
// Floats are kept as their 32-bit patterns (u32), so that every value comes back bit for bit
// and records compare equal however odd the number.

#include "records/common.hpp"

namespace vornik {

#pragma pack(push, 1)
// ENAM: one effect of a spell, enchantment or potion.
struct MagicEffectData {
    std::int16_t effect = 0;                // index of the magic effect
    std::int8_t skill = 0;                  // skill affected, if any
    std::int8_t attribute = 0;              // attribute affected, if any
    std::uint8_t range = 0;                 // lowest byte of the range word
    std::array<std::uint8_t, 3> dropped{};  // the rest of the range word: not kept, written as zero
    std::int32_t area = 0;
    std::int32_t duration = 0;
    std::int32_t minimumMagnitude = 0;
    std::int32_t maximumMagnitude = 0;
    bool operator==(const MagicEffectData&) const = default;
};

// SPDT.
struct SpellData {
    std::int32_t spellType = 0;
    std::int32_t cost = 0;
    std::uint8_t spellFlags = 0;            // lowest byte of the flags word
    std::array<std::uint8_t, 3> dropped{};  // the rest of the flags word: written as zero
    bool operator==(const SpellData&) const = default;
};

// ENDT.
struct EnchantmentData {
    std::int32_t enchantmentType = 0;
    std::int32_t enchantmentCost = 0;
    std::int32_t charge = 0;
    std::uint8_t autoCalculate = 0;         // lowest byte of the auto-calculate word
    std::array<std::uint8_t, 3> dropped{};  // the rest of the word: written as zero
    bool operator==(const EnchantmentData&) const = default;
};

// ALDT.
struct PotionData {
    std::uint32_t weight = 0;  // float
    std::int32_t value = 0;
    std::int32_t autoCalculate = 0;
    bool operator==(const PotionData&) const = default;
};

// IRDT.
struct IngredientData {
    std::uint32_t weight = 0;  // float
    std::int32_t value = 0;
    std::array<std::int32_t, 4> effectIds{};
    std::array<std::int32_t, 4> skillIds{};
    std::array<std::int32_t, 4> attributeIds{};
    bool operator==(const IngredientData&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(MagicEffectData) == 24);
static_assert(sizeof(SpellData) == 12);
static_assert(sizeof(EnchantmentData) == 16);
static_assert(sizeof(PotionData) == 12);
static_assert(sizeof(IngredientData) == 56);

// One effect slot: the ENAM's stored size (0: the slot is empty) and its value.
using MagicEffect = Field<MagicEffectData>;
// The effect slots of a spell, enchantment or potion, filled from slot 0 in file order.
using MagicEffects = std::array<MagicEffect, 8>;

// MEDT, in memory order: the file holds the colour as red, blue, green.
struct MGEFData {
    std::int32_t school = 0;
    std::uint32_t baseCost = 0;  // float
    std::uint32_t effectFlags = 0;
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
    std::uint32_t speed = 0;    // float
    std::uint32_t size = 0;     // float
    std::uint32_t sizeCap = 0;  // float
    bool operator==(const MGEFData&) const = default;
};

struct MGEFRecord : RecordBase {
    Field<std::int32_t> index;  // INDX: which effect this record defines
    Field<MGEFData> data;       // MEDT (36 bytes in the file)
    TextField icon;             // ITEX
    TextField particleTexture;  // PTEX
    TextField boltSound;        // BSND
    TextField castSound;        // CSND
    TextField hitSound;         // HSND
    TextField areaSound;        // ASND
    TextField castingVisual;    // CVFX
    TextField boltVisual;       // BVFX
    TextField hitVisual;        // HVFX
    TextField areaVisual;       // AVFX
    TextField description;      // DESC, plain text
    bool operator==(const MGEFRecord&) const = default;
};

struct SPELRecord : RecordBase {
    TextField name;         // NAME: the spell ID
    TextField fullName;     // FNAM
    Field<SpellData> data;  // SPDT
    MagicEffects effects;
    bool operator==(const SPELRecord&) const = default;
};

struct ENCHRecord : RecordBase {
    TextField name;               // NAME: the enchantment ID
    Field<EnchantmentData> data;  // ENDT
    MagicEffects effects;
    bool operator==(const ENCHRecord&) const = default;
};

struct ALCHRecord : RecordBase {
    TextField name;          // NAME: the potion ID
    TextField model;         // MODL
    TextField icon;          // TEXT
    TextField script;        // SCRI: ID of the attached script
    TextField fullName;      // FNAM
    Field<PotionData> data;  // ALDT
    MagicEffects effects;
    bool operator==(const ALCHRecord&) const = default;
};

struct INGRRecord : RecordBase {
    TextField name;              // NAME: the ingredient ID
    TextField model;             // MODL
    TextField fullName;          // FNAM
    Field<IngredientData> data;  // IRDT
    TextField script;            // SCRI
    TextField icon;              // ITEX
    bool operator==(const INGRRecord&) const = default;
};

// A ninth ENAM has no slot: it ends the decoded part.
void readRecord(SubrecordReader& r, MGEFRecord& rec, ReadContext& ctx);
void readRecord(SubrecordReader& r, SPELRecord& rec, ReadContext& ctx);
void readRecord(SubrecordReader& r, ENCHRecord& rec, ReadContext& ctx);
void readRecord(SubrecordReader& r, ALCHRecord& rec, ReadContext& ctx);
void readRecord(SubrecordReader& r, INGRRecord& rec, ReadContext& ctx);

// MGEF puts INDX also when deleted (then DELE); the others put NAME, then DELE when deleted.
void writeRecord(RecordWriter& w, const MGEFRecord& rec, const WriteContext& ctx);
void writeRecord(RecordWriter& w, const SPELRecord& rec, const WriteContext& ctx);
void writeRecord(RecordWriter& w, const ENCHRecord& rec, const WriteContext& ctx);
void writeRecord(RecordWriter& w, const ALCHRecord& rec, const WriteContext& ctx);
void writeRecord(RecordWriter& w, const INGRRecord& rec, const WriteContext& ctx);

FieldSpecs fieldSpecs(const MGEFRecord& rec);
WrittenForm writtenForm(std::type_identity<MGEFRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const SPELRecord& rec);
WrittenForm writtenForm(std::type_identity<SPELRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const ENCHRecord& rec);
WrittenForm writtenForm(std::type_identity<ENCHRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const ALCHRecord& rec);
WrittenForm writtenForm(std::type_identity<ALCHRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const INGRRecord& rec);
WrittenForm writtenForm(std::type_identity<INGRRecord>, std::string_view data, std::uint32_t flags);

}  // namespace vornik
