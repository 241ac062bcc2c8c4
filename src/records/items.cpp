/*
 * Reads, writes and checks ten kinds of item record from tables built at compile time. Each data
 * subrecord has a Layout, and each record type has a tuple of entries that tie a tag to a label
 * and a member. The macro near the end gives every record type its four functions, all working
 * from that one table, so a changed entry reaches reading, writing, field listing and checking
 * together. Body parts need their own reader, writer and checker, and those three have to agree on
 * what makes up a group.
 */
#include "records/items.hpp"

#include "records/field_rules.hpp"
#include "records/subrecord_tags.hpp"

namespace vornik {
namespace {
using namespace rules;
using namespace subrecords;

// Members stand in the order of the packed struct: weight at byte 0, speed at 12, chopMinimum at
// 22, weaponFlags at 28 and the dropped bytes at 29 to 31, 32 in all. Weight, speed and reach are
// bit patterns in integer members, so choosing floats over number is what marks them: 1.0 is held
// as 0x3F800000, which as an integer would be 1065353216.
constexpr Member kWeaponDataMembers[] = {
    floats("weight", &WeaponData::weight),
    number("value", &WeaponData::value),
    number("weaponType", &WeaponData::weaponType),
    number("health", &WeaponData::health),
    floats("speed", &WeaponData::speed),
    floats("reach", &WeaponData::reach),
    number("enchantmentPoints", &WeaponData::enchantmentPoints),
    number("chopMinimum", &WeaponData::chopMinimum),
    number("chopMaximum", &WeaponData::chopMaximum),
    number("slashMinimum", &WeaponData::slashMinimum),
    number("slashMaximum", &WeaponData::slashMaximum),
    number("thrustMinimum", &WeaponData::thrustMinimum),
    number("thrustMaximum", &WeaponData::thrustMaximum),
    number("flags", &WeaponData::weaponFlags),
    padding(&WeaponData::dropped)};
constexpr Layout kWeaponData = describe<WeaponData>(kWeaponDataMembers);

constexpr Member kArmorDataMembers[] = {
    number("armorType", &ArmorData::armorType),   floats("weight", &ArmorData::weight),
    number("value", &ArmorData::value),           number("health", &ArmorData::health),
    number("enchantmentPoints", &ArmorData::enchantmentPoints), number("armorRating", &ArmorData::armorRating)};
constexpr Layout kArmorData = describe<ArmorData>(kArmorDataMembers);

// Value and enchantmentPoints are 16 bits each, so 4 + 4 + 2 + 2 gives 12 bytes. A value above
// 32767 does not fit here, though it does in the other items' data.
constexpr Member kClothingDataMembers[] = {
    number("clothingType", &ClothingData::clothingType), floats("weight", &ClothingData::weight),
    number("value", &ClothingData::value), number("enchantmentPoints", &ClothingData::enchantmentPoints)};
constexpr Layout kClothingData = describe<ClothingData>(kClothingDataMembers);

// The label skill belongs to the member skillTaught: labels are given by hand and need not match
// the member's name.
constexpr Member kBookDataMembers[] = {floats("weight", &BookData::weight), number("value", &BookData::value),
                                       number("scroll", &BookData::scroll), number("skill", &BookData::skillTaught),
                                       number("enchantmentPoints", &BookData::enchantmentPoints)};
constexpr Layout kBookData = describe<BookData>(kBookDataMembers);

constexpr Member kMiscDataMembers[] = {floats("weight", &MiscData::weight), number("value", &MiscData::value),
                                       number("third", &MiscData::third)};
constexpr Layout kMiscData = describe<MiscData>(kMiscDataMembers);

// The three colour bytes at 16 to 18 and the dropped byte at 19 fill one word, which puts
// lightFlags at byte 20.
constexpr Member kLightDataMembers[] = {floats("weight", &LightData::weight), number("value", &LightData::value),
                                        number("time", &LightData::time),     number("radius", &LightData::radius),
                                        number("red", &LightData::red),       number("green", &LightData::green),
                                        number("blue", &LightData::blue),     padding(&LightData::dropped),
                                        number("flags", &LightData::lightFlags)};
constexpr Layout kLightData = describe<LightData>(kLightDataMembers);

// Quality comes before weight. Both are four-byte floats, so swapping them would keep the size of
// 16 and silently exchange the two values.
constexpr Member kApparatusDataMembers[] = {
    number("apparatusType", &ApparatusData::apparatusType), floats("quality", &ApparatusData::quality),
    floats("weight", &ApparatusData::weight), number("value", &ApparatusData::value)};
constexpr Layout kApparatusData = describe<ApparatusData>(kApparatusDataMembers);

constexpr Member kToolDataMembers[] = {floats("weight", &ToolData::weight), number("value", &ToolData::value),
                                       floats("quality", &ToolData::quality), number("uses", &ToolData::uses)};
constexpr Layout kToolData = describe<ToolData>(kToolDataMembers);

// Uses is at byte 8 and quality at 12, the reverse of ToolData. Both structs take 16 bytes, so a
// size check cannot tell one from the other.
constexpr Member kRepairDataMembers[] = {floats("weight", &RepairData::weight), number("value", &RepairData::value),
                                         number("uses", &RepairData::uses), floats("quality", &RepairData::quality)};
constexpr Layout kRepairData = describe<RepairData>(kRepairDataMembers);

// Body parts: INDX with the part of the body covered, then BNAM and CNAM in either order, each at
// most once. The slot is taken as soon as INDX is read, so a name that cannot be held ends the
// decoded part with the INDX kept in its slot. The slots fill from 0 and are never reset: an
// eighth INDX finds none free. Within a slot BNAM is written before CNAM.
template <class Worn>
void takeBodyPart(SubrecordReader& r, Worn& rec, NoState&) {
    // An index size of 0 marks a free slot, and the first free one is chosen. After two groups,
    // slots 0 and 1 are taken and the third INDX goes to slot 2.
    BodyPartSlot* slot = nullptr;
    for (BodyPartSlot& s : rec.bodyParts) {
        if (s.index.size == 0) {
            slot = &s;
            break;
        }
    }
    // The call must not return, because slot is dereferenced next. It comes before the INDX is
    // read, so an eighth group overwrites nothing.
    if (slot == nullptr) SubrecordReader::stop();
    slot->index = r.fixed<std::uint8_t>();
    for (;;) {
        // Peeking leaves the reader where it is, so a foreign tag or a repeated name is still
        // unread when the group ends. For INDX, CNAM, BNAM, CNAM the first two names are stored
        // and the last CNAM is left to the table.
        const Tag next = r.peek().tag;
        TextField* id = next == BNAM ? &slot->male : next == CNAM ? &slot->female : nullptr;
        if (id == nullptr || id->size != 0) return;
        r.next();
        *id = plainText(r);
    }
}

template <class Worn>
void putBodyParts(RecordWriter& w, const Worn& rec, const Put&) {
    for (const BodyPartSlot& s : rec.bodyParts) {
        // A slot without an INDX is passed over whole, names included, and the slots after it are
        // still written.
        if (s.index.size == 0) continue;
        w.fixed(INDX, s.index);
        w.plain(BNAM, s.male);
        w.plain(CNAM, s.female);
    }
}

// A slot, its INDX of one byte, then BNAM before CNAM, each at most once and not empty.
Fit fitsBodyPart(FormCursor& c, std::uint32_t& count) {
    // The caller's count has to carry over from one group to the next within a record. It is
    // compared before it is raised, so the first seven groups see 0 to 6 and pass, while the
    // eighth sees 7 and ends the decoded part, just where takeBodyPart runs out of slots.
    if (count++ == std::tuple_size_v<BodyParts> || c.size() != 1) return Fit::Ends;
    bool male = false, female = false;
    for (;;) {
        const Tag next = c.peek().tag;
        // A repeat is tested before the order. In INDX, BNAM, CNAM, BNAM the last BNAM therefore
        // closes a group that would be written the same, while in INDX, CNAM, BNAM it reaches the
        // next test and the form differs.
        if ((next != BNAM && next != CNAM) || (next == BNAM ? male : female)) return Fit::Same;
        if (next == BNAM && female) return Fit::Differs;  // written before the CNAM read first
        c.next();
        // The size is now that of the name just stepped onto. An empty name ends the decoded part,
        // since a size of 0 in a slot means that no name is held.
        if (c.size() == 0) return Fit::Ends;
        (next == BNAM ? male : female) = true;
    }
}

// Joins the three body-part functions into one table entry, shared by armour and clothing. BNAM
// and CNAM are named as tags that belong to the group, and the whole group is dropped from a
// deleted record.
template <class Worn>
constexpr typename For<Worn>::Custom bodyPartsEntry() {
    // The closing 2 is the number of shapes listed after INDX and has to change along with them.
    FieldSpec fieldSpec{"bodyParts",
                        FieldSpec::Count::Group,
                        {INDX, numberShape(Scalar::U8)},
                        {SubrecordShape{BNAM, plainShape()}, SubrecordShape{CNAM, plainShape()}},
                        2};
    return {fieldSpec, takeBodyPart<Worn>, putBodyParts<Worn>, Deleted::Dropped, {BNAM, CNAM}, fitsBodyPart};
}

// The entries every item begins with: NAME (kept when deleted), DELE, MODL, FNAM.
template <class Item>
constexpr auto itemHead() {
    using F = For<Item>;
    // NAME alone is marked kept, so a deleted item still says which record it deletes. The members
    // come from ItemRecord, and pointers to them convert to pointers to members of Item.
    return std::tuple{typename F::Text{NAME, "name", &Item::name, kept}, typename F::Dele{},
                      typename F::Text{MODL, "model", &Item::model}, typename F::Text{FNAM, "fullName", &Item::fullName}};
}

// The tag comes from the record type and the layout from the argument, so the caller has to pass
// the layout that describes Data.
template <class Item, class Data>
constexpr typename For<Item>::template Fixed<Data> dataEntry(const Layout& layout) {
    return {Item::dataTag, "data", &Item::data, fixedShape(layout)};
}

using Weapon = For<WEAPRecord>;
// tuple_cat joins the shared head and the weapon's own entries into one flat tuple. Entry order is
// the written order, so moving an entry changes the output: a weapon's data goes before its
// script.
constexpr auto kWeaponTable = std::tuple_cat(itemHead<WEAPRecord>(), std::tuple{dataEntry<WEAPRecord, WeaponData>(kWeaponData),
                                  Weapon::Text{SCRI, "script", &WEAPRecord::script},
                                  Weapon::Text{ITEX, "icon", &WEAPRecord::icon},
                                  Weapon::Text{ENAM, "enchantment", &WEAPRecord::enchantment}});

using Armor = For<ARMORecord>;
// Armour writes its script before its data, unlike a weapon. The Stray entries cover a BNAM or
// CNAM met outside a group, such as the second BNAM after one INDX, which takeBodyPart leaves
// unread.
constexpr auto kArmorTable = std::tuple_cat(itemHead<ARMORecord>(), std::tuple{Armor::Text{SCRI, "script", &ARMORecord::script},
                                 dataEntry<ARMORecord, ArmorData>(kArmorData),
                                 Armor::Text{ITEX, "icon", &ARMORecord::icon},
                                 bodyPartsEntry<ARMORecord>(),
                                 Armor::Stray{BNAM},
                                 Armor::Stray{CNAM},
                                 Armor::Text{ENAM, "enchantment", &ARMORecord::enchantment}});

using Clothing = For<CLOTRecord>;
constexpr auto kClothingTable = std::tuple_cat(itemHead<CLOTRecord>(), std::tuple{Clothing::Text{SCRI, "script", &CLOTRecord::script},
                                    dataEntry<CLOTRecord, ClothingData>(kClothingData),
                                    Clothing::Text{ITEX, "icon", &CLOTRecord::icon},
                                    bodyPartsEntry<CLOTRecord>(),
                                    Clothing::Stray{BNAM},
                                    Clothing::Stray{CNAM},
                                    Clothing::Text{ENAM, "enchantment", &CLOTRecord::enchantment}});

using Book = For<BOOKRecord>;
// The book's text is a Plain entry, not a Text one, and goes between the icon and the enchantment.
constexpr auto kBookTable = std::tuple_cat(itemHead<BOOKRecord>(), std::tuple{dataEntry<BOOKRecord, BookData>(kBookData),
                                Book::Text{SCRI, "script", &BOOKRecord::script},
                                Book::Text{ITEX, "icon", &BOOKRecord::icon},
                                Book::Plain{TEXT, "text", &BOOKRecord::text},
                                Book::Text{ENAM, "enchantment", &BOOKRecord::enchantment}});

// The items with nothing of their own: the data subrecord, then SCRI and ITEX.
template <class Item, class Data>
constexpr auto plainItemTable(const Layout& layout) {
    using F = For<Item>;
    return std::tuple_cat(itemHead<Item>(), std::tuple{dataEntry<Item, Data>(layout),
                                                       typename F::Text{SCRI, "script", &Item::script},
                                                       typename F::Text{ITEX, "icon", &Item::icon}});
}
constexpr auto kMiscTable = plainItemTable<MISCRecord, MiscData>(kMiscData);
// Lock and probe records share the ToolData layout and differ by the dataTag of their type, LKDT
// or PBDT.
constexpr auto kLockTable = plainItemTable<LOCKRecord, ToolData>(kToolData);
constexpr auto kProbeTable = plainItemTable<PROBRecord, ToolData>(kToolData);
constexpr auto kRepairTable = plainItemTable<REPARecord, RepairData>(kRepairData);

using Light = For<LIGHRecord>;
// Lights put the icon ahead of the data and the script after it, so neither plainItemTable nor the
// weapon order fits them.
constexpr auto kLightTable = std::tuple_cat(itemHead<LIGHRecord>(), std::tuple{Light::Text{ITEX, "icon", &LIGHRecord::icon},
                                 dataEntry<LIGHRecord, LightData>(kLightData),
                                 Light::Text{SCRI, "script", &LIGHRecord::script},
                                 Light::Text{SNAM, "sound", &LIGHRecord::sound}});

using Apparatus = For<APPARecord>;
constexpr auto kApparatusTable = std::tuple_cat(itemHead<APPARecord>(), std::tuple{Apparatus::Text{SCRI, "script", &APPARecord::script},
                                     dataEntry<APPARecord, ApparatusData>(kApparatusData),
                                     Apparatus::Text{ITEX, "icon", &APPARecord::icon}});

}  // namespace

// Defines the four functions of one record type. The specs are static, so they outlive the call
// and a result that refers to them stays valid. fieldSpecs uses its argument only to select the
// overload, and type_identity does the same for writtenForm without needing a record.
#define VORNIK_ITEM(Rec, table)                                                                       \
    void readRecord(SubrecordReader& r, Rec& rec, ReadContext&) { readTable(r, rec, table); }         \
    void writeRecord(RecordWriter& w, const Rec& rec, const WriteContext& ctx) { writeTable(w, rec, ctx, table); } \
    FieldSpecs fieldSpecs(const Rec&) {                                                               \
        static constexpr auto specs = specsOf(table);                                                 \
        return specs;                                                                                 \
    }                                                                                             \
    WrittenForm writtenForm(std::type_identity<Rec>, std::string_view data, std::uint32_t flags) {   \
        return checkTable(data, flags, Rec::dele, table);                                             \
    }
// These stand outside the unnamed namespace because they define the functions declared in the
// header, while the tables stay private to this source. A new item type needs both a table and a
// line here.
VORNIK_ITEM(WEAPRecord, kWeaponTable)
VORNIK_ITEM(ARMORecord, kArmorTable)
VORNIK_ITEM(CLOTRecord, kClothingTable)
VORNIK_ITEM(BOOKRecord, kBookTable)
VORNIK_ITEM(MISCRecord, kMiscTable)
VORNIK_ITEM(LIGHRecord, kLightTable)
VORNIK_ITEM(APPARecord, kApparatusTable)
VORNIK_ITEM(LOCKRecord, kLockTable)
VORNIK_ITEM(PROBRecord, kProbeTable)
VORNIK_ITEM(REPARecord, kRepairTable)
#undef VORNIK_ITEM

}  // namespace vornik
