/*
 * Reads, writes and checks magic effects, spells, enchantments, potions and ingredients, each from
 * one compile-time table of its subrecords. The table functions do nearly all the work, guided by
 * the layouts at the top. MEDT is the exception: its colour order in the file differs from the
 * order in memory, so takeMEDT and putMEDT convert it in opposite directions and have to be
 * changed together. Spells, enchantments and potions share one effect layout.
 */
#include "records/magic.hpp"

#include "records/field_rules.hpp"
#include "records/subrecord_tags.hpp"

namespace vornik {
namespace {
using namespace rules;
using namespace subrecords;

#pragma pack(push, 1)
// MEDT as it stands in the file: the colour words in the order red, blue, green.
struct MEDTLayout {
    std::int32_t school;
    std::uint32_t baseCost;
    std::uint32_t effectFlags;
    // The odd order is deliberate and must match the file. All three are 32-bit integers, so a
    // wrong order would compile and still give 36 bytes, nine words of four.
    std::int32_t red, blue, green;
    std::uint32_t speed, size, sizeCap;
};
#pragma pack(pop)
static_assert(sizeof(MEDTLayout) == 36);

// This describes the form in the file, not MGEFData, so the label blue belongs to the word at byte
// 16 and green to the one at 20.
constexpr Member kMEDTMembers[] = {
    number("school", &MEDTLayout::school), floats("baseCost", &MEDTLayout::baseCost),
    number("flags", &MEDTLayout::effectFlags), number("red", &MEDTLayout::red),
    number("blue", &MEDTLayout::blue), number("green", &MEDTLayout::green),
    floats("speed", &MEDTLayout::speed), floats("size", &MEDTLayout::size),
    floats("sizeCap", &MEDTLayout::sizeCap)};
constexpr Layout kMEDT = describe<MEDTLayout>(kMEDTMembers);

// The padding stands between range and area, not at the end as in the spell and enchantment data.
// Leaving it out would leave a gap in the middle of the description.
constexpr Member kEffectMembers[] = {
    number("effect", &MagicEffectData::effect),   number("skill", &MagicEffectData::skill),
    number("attribute", &MagicEffectData::attribute), number("range", &MagicEffectData::range),
    padding(&MagicEffectData::dropped),           number("area", &MagicEffectData::area),
    number("duration", &MagicEffectData::duration), number("minimumMagnitude", &MagicEffectData::minimumMagnitude),
    number("maximumMagnitude", &MagicEffectData::maximumMagnitude)};
constexpr Layout kEffect = describe<MagicEffectData>(kEffectMembers);

constexpr Member kSpellDataMembers[] = {number("spellType", &SpellData::spellType), number("cost", &SpellData::cost),
                                        number("flags", &SpellData::spellFlags), padding(&SpellData::dropped)};
constexpr Layout kSpellData = describe<SpellData>(kSpellDataMembers);

constexpr Member kEnchantmentDataMembers[] = {
    number("enchantmentType", &EnchantmentData::enchantmentType), number("cost", &EnchantmentData::enchantmentCost),
    number("charge", &EnchantmentData::charge), number("autoCalculate", &EnchantmentData::autoCalculate),
    padding(&EnchantmentData::dropped)};
constexpr Layout kEnchantmentData = describe<EnchantmentData>(kEnchantmentDataMembers);

constexpr Member kPotionDataMembers[] = {floats("weight", &PotionData::weight), number("value", &PotionData::value),
                                         number("autoCalculate", &PotionData::autoCalculate)};
constexpr Layout kPotionData = describe<PotionData>(kPotionDataMembers);

// An ingredient's effects, skills and attributes lie inside its data subrecord, which is why its
// table has no ENAM entry.
constexpr Member kIngredientDataMembers[] = {
    floats("weight", &IngredientData::weight), number("value", &IngredientData::value),
    number("effects", &IngredientData::effectIds), number("skills", &IngredientData::skillIds),
    number("attributes", &IngredientData::attributeIds)};
constexpr Layout kIngredientData = describe<IngredientData>(kIngredientDataMembers);

// MEDT is held with its colour in the order red, green, blue; the file has red, blue, green.
using Effect = For<MGEFRecord>;
// Reads the file's form first and then fills the held form by position. File words 10, 20, 30 mean
// red 10, blue 20, green 30 and are held as 10, 30, 20. The size is carried over with the value,
// as putMEDT relies on it to tell whether the record has a MEDT.
void takeMEDT(SubrecordReader& r, MGEFRecord& rec, NoState&) {
    Field<MEDTLayout> f = r.fixed<MEDTLayout>();
    const MEDTLayout& v = f.value;
    once(rec.data) = {f.size, {v.school, v.baseCost, v.effectFlags, v.red, v.green, v.blue, v.speed, v.size, v.sizeCap}};
}
void putMEDT(RecordWriter& w, const MGEFRecord& rec, const Put&) {
    // A size of 0 means that the record holds no MEDT, and nothing is written, not even a
    // subrecord of zeros.
    if (rec.data.size == 0) return;
    const MGEFData& v = rec.data.value;
    // Blue goes before green again, so held values of 10, 30, 20 return to the file as 10, 20, 30.
    w.value(MEDT, MEDTLayout{v.school, v.baseCost, v.effectFlags, v.red, v.blue, v.green, v.speed, v.size, v.sizeCap});
}
// An effect is identified by the number in INDX, not by a NAME, so INDX is the entry kept when the
// record is deleted. MEDT needs a Custom entry because a Fixed one has no place for the colour
// conversion; its check takes the 36 bytes of the file's form. It has no follower tags, hence the
// empty braces.
constexpr std::tuple kEffectTable{
    Effect::Fixed<std::int32_t>{INDX, "index", &MGEFRecord::index, numberShape(Scalar::I32), kept},
    Effect::Dele{},
    Effect::Custom{{"data", FieldSpec::Count::Single, {MEDT, fixedShape(kMEDT)}}, takeMEDT, putMEDT, Deleted::Dropped,
                   {}, fitsOnce<sizeof(MEDTLayout)>},
    Effect::Text{ITEX, "icon", &MGEFRecord::icon},
    Effect::Text{PTEX, "particleTexture", &MGEFRecord::particleTexture},
    Effect::Text{BSND, "boltSound", &MGEFRecord::boltSound},
    Effect::Text{CSND, "castSound", &MGEFRecord::castSound},
    Effect::Text{HSND, "hitSound", &MGEFRecord::hitSound},
    Effect::Text{ASND, "areaSound", &MGEFRecord::areaSound},
    Effect::Text{BVFX, "boltVisual", &MGEFRecord::boltVisual},  // the bolt visual before the casting visual
    Effect::Text{CVFX, "castingVisual", &MGEFRecord::castingVisual},
    Effect::Text{HVFX, "hitVisual", &MGEFRecord::hitVisual},
    Effect::Text{AVFX, "areaVisual", &MGEFRecord::areaVisual},
    Effect::Plain{DESC, "description", &MGEFRecord::description}};

using Spell = For<SPELRecord>;
// The effects have eight slots, each filled from one ENAM. Here ENAM is a fixed-layout effect,
// whereas in the item tables the same tag holds the ID of an enchantment as text.
constexpr std::tuple kSpellTable{Spell::Text{NAME, "name", &SPELRecord::name, kept}, Spell::Dele{},
                                 Spell::Text{FNAM, "fullName", &SPELRecord::fullName},
                                 Spell::Fixed<SpellData>{SPDT, "data", &SPELRecord::data, fixedShape(kSpellData)},
                                 Spell::Slots<MagicEffectData, 8>{ENAM, "effects", &SPELRecord::effects, fixedShape(kEffect)}};

using Enchantment = For<ENCHRecord>;
// Enchantments have no FNAM entry: the data comes straight after NAME and DELE, followed by the
// same eight effect slots that spells use.
constexpr std::tuple kEnchantmentTable{
    Enchantment::Text{NAME, "name", &ENCHRecord::name, kept}, Enchantment::Dele{},
    Enchantment::Fixed<EnchantmentData>{ENDT, "data", &ENCHRecord::data, fixedShape(kEnchantmentData)},
    Enchantment::Slots<MagicEffectData, 8>{ENAM, "effects", &ENCHRecord::effects, fixedShape(kEffect)}};

using Potion = For<ALCHRecord>;
// A potion's icon is stored under TEXT, the tag that holds the book's text in book records, while
// ingredients and effects use ITEX. Changing it to match them would lose the icon on reading.
constexpr std::tuple kPotionTable{
    Potion::Text{NAME, "name", &ALCHRecord::name, kept},
    Potion::Dele{},
    Potion::Text{MODL, "model", &ALCHRecord::model},
    Potion::Text{FNAM, "fullName", &ALCHRecord::fullName},
    Potion::Fixed<PotionData>{ALDT, "data", &ALCHRecord::data, fixedShape(kPotionData)},
    Potion::Text{SCRI, "script", &ALCHRecord::script},
    Potion::Text{TEXT, "icon", &ALCHRecord::icon},
    Potion::Slots<MagicEffectData, 8>{ENAM, "effects", &ALCHRecord::effects, fixedShape(kEffect)}};

using Ingredient = For<INGRRecord>;
// The order is the same as a potion's up to the script; then comes the icon, under ITEX, and no
// effect slots follow.
constexpr std::tuple kIngredientTable{
    Ingredient::Text{NAME, "name", &INGRRecord::name, kept},
    Ingredient::Dele{},
    Ingredient::Text{MODL, "model", &INGRRecord::model},
    Ingredient::Text{FNAM, "fullName", &INGRRecord::fullName},
    Ingredient::Fixed<IngredientData>{IRDT, "data", &INGRRecord::data, fixedShape(kIngredientData)},
    Ingredient::Text{SCRI, "script", &INGRRecord::script},
    Ingredient::Text{ITEX, "icon", &INGRRecord::icon}};

}  // namespace

// Each function names the table directly, so the types of its entries are known at compile time.
// The read context is left unnamed because none of these records needs it, while the write context
// is passed on to writeTable.
#define VORNIK_MAGIC(Rec, table)                                                                  \
    void readRecord(SubrecordReader& r, Rec& rec, ReadContext&) { readTable(r, rec, table); }     \
    void writeRecord(RecordWriter& w, const Rec& rec, const WriteContext& ctx) {                  \
        writeTable(w, rec, ctx, table);                                                           \
    }                                                                                             \
    FieldSpecs fieldSpecs(const Rec&) {                                                           \
        static constexpr auto specs = specsOf(table);                                             \
        return specs;                                                                             \
    }                                                                                             \
    WrittenForm writtenForm(std::type_identity<Rec>, std::string_view data, std::uint32_t flags) {   \
        return checkTable(data, flags, Rec::dele, table);                                             \
    }
// Each line pairs a record type with its table. The entries point to members of that type, so a
// table given to the wrong record does not compile.
VORNIK_MAGIC(MGEFRecord, kEffectTable)
VORNIK_MAGIC(SPELRecord, kSpellTable)
VORNIK_MAGIC(ENCHRecord, kEnchantmentTable)
VORNIK_MAGIC(ALCHRecord, kPotionTable)
VORNIK_MAGIC(INGRRecord, kIngredientTable)
#undef VORNIK_MAGIC

}  // namespace vornik
