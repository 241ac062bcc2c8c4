/*
 * Reads, writes and checks character-definition records, each type driven by one constexpr table
 * whose rows tie subrecord tags to record members. The same table serves readTable, which fills
 * the record, writeTable, which puts it back in row order, checkTable, which tests whether raw
 * data already stands in the written form, and specsOf, which lists the fields. Subrecords that
 * repeat or come in pairs have hand-written functions in their row: take reads, put writes and
 * fits checks. A change to one of these has to be matched in the others, or the check will
 * disagree with what is read and written.
 */
#include "records/chardefs.hpp"

#include "records/field_rules.hpp"
#include "records/subrecord_tags.hpp"

namespace vornik {
namespace {
using namespace rules;
using namespace subrecords;

// Members stand in the order of the packed struct: 8 + 4 + 40 + 1 + 3 + 4 = 60 bytes. playable is
// one byte of a four-byte flags word; the other three are declared as padding, so they keep their
// place in the layout without being a named field.
constexpr Member kClassDataMembers[] = {
    number("attributes", &ClassData::attributes), number("specialization", &ClassData::specialization),
    number("skills", &ClassData::skills),         number("playable", &ClassData::playable),
    padding(&ClassData::dropped),                 number("autoCalcFlags", &ClassData::autoCalcFlags)};
constexpr Layout kClassData = describe<ClassData>(kClassDataMembers);

// Five 4-byte numbers, 20 bytes in all. The layout is described on its own, and before
// FactionData's, because that one nests it.
constexpr Member kRankRequirementMembers[] = {
    number("attribute1", &RankRequirement::attribute1), number("attribute2", &RankRequirement::attribute2),
    number("firstSkill", &RankRequirement::firstSkill), number("secondSkill", &RankRequirement::secondSkill),
    number("reputation", &RankRequirement::reputation)};
constexpr Layout kRankRequirement = describe<RankRequirement>(kRankRequirementMembers);
// 8 bytes of attributes, ten ranks of 20, 28 of skills and 4 of flags make the 240 of FADT.
constexpr Member kFactionDataMembers[] = {
    number("attributes", &FactionData::attributes), nested("ranks", &FactionData::ranks, kRankRequirement),
    number("skills", &FactionData::skills), number("flags", &FactionData::factionFlags)};
constexpr Layout kFactionData = describe<FactionData>(kFactionDataMembers);

constexpr Member kSkillBonusMembers[] = {number("skill", &SkillBonus::skill), number("bonus", &SkillBonus::bonus)};
constexpr Layout kSkillBonus = describe<SkillBonus>(kSkillBonusMembers);
// Seven bonuses of 8 bytes, 64 of attributes, four 4-byte floats and the flags: 56 + 64 + 16 + 4 =
// 140. Heights and weights are unsigned integers in the struct, so it takes floats, not number, to
// say that their bits are a float.
constexpr Member kRaceDataMembers[] = {
    nested("skillBonuses", &RaceData::skillBonuses, kSkillBonus), number("attributes", &RaceData::attributes),
    floats("heightMale", &RaceData::heightMale),   floats("heightFemale", &RaceData::heightFemale),
    floats("weightMale", &RaceData::weightMale),   floats("weightFemale", &RaceData::weightFemale),
    number("flags", &RaceData::flags)};
constexpr Layout kRaceData = describe<RaceData>(kRaceDataMembers);

constexpr Member kSkillDataMembers[] = {number("attribute", &SkillData::attribute),
                                        number("specialization", &SkillData::specialization),
                                        floats("useValues", &SkillData::useValues)};
constexpr Layout kSkillData = describe<SkillData>(kSkillDataMembers);

// A run of subrecords of one tag, starting at the current one: read(i) for its i-th element,
// counted from 0 for every run. The run ends at the first subrecord of another tag, which is
// then left for the record's loop.
template <class F>
void readRun(SubrecordReader& r, Tag tag, F&& read) {
    for (std::size_t i = 0;; ++i) {
        // The caller already stands on a subrecord of this tag, so it is read before the next one
        // is looked at.
        read(i);
        // Peeking leaves the reader on the last subrecord of the run. For RNAM, RNAM, FADT, read
        // gets 0 and then 1, and FADT is still ahead.
        if (r.peek().tag != tag) return;
        r.next();
    }
}

using Class = For<CLASRecord>;
// Row order is the order of writing. kept marks the field that a deleted record still writes
// beside its DELE.
constexpr std::tuple kClassTable{Class::Text{NAME, "name", &CLASRecord::name, kept}, Class::Dele{},
                                 Class::Text{FNAM, "fullName", &CLASRecord::fullName},
                                 Class::Fixed<ClassData>{CLDT, "data", &CLASRecord::data, fixedShape(kClassData)},
                                 Class::Plain{DESC, "description", &CLASRecord::description}};

// Every run of ranks fills the slots from 0. Nothing is held beyond the tenth slot, and a slot an
// earlier run filled is not overwritten.
using Faction = For<FACTRecord>;
void takeRanks(SubrecordReader& r, FACTRecord& rec, NoState&) {
    readRun(r, RNAM, [&](std::size_t slot) {
        // The order of the tests matters: at an eleventh RNAM slot is 10, the array's size, and
        // the read stops before ranks[10] is touched. A size other than 0 is what marks a slot as
        // filled.
        if (slot == rec.ranks.size() || rec.ranks[slot].size != 0) r.stop();
        auto f = r.fixed<FixedText<32>>();
        rec.ranks[slot] = {f.size, f.value};
    });
}
// One run of ranks, each 32 bytes, at most ten; a second run finds its first slot filled.
Fit fitsRanks(FormCursor& c, std::uint32_t& count) {
    // count outlives the call and holds the ranks seen so far, so a value other than 0 on entry
    // means an earlier run.
    if (count != 0) return Fit::Ends;
    for (;;) {
        // The count before the increment is compared: the tenth rank sees 9 and passes, an
        // eleventh sees 10 and ends the form.
        if (c.size() != 32 || count++ == 10) return Fit::Ends;
        if (c.peek().tag != RNAM) return Fit::Same;
        c.next();
    }
}
// RNAM carries no slot number; the reader gets it back from the place in the run, so the names go
// out in slot order.
void putRanks(RecordWriter& w, const FACTRecord& rec, const Put&) {
    for (const FactionRank& rank : rec.ranks)
        if (rank.size != 0) w.value(RNAM, rank.name);
}
// ANAM and its INTV, in runs counted from element 0; an element an earlier run filled is not
// overwritten. An ANAM that is empty or has no INTV after it cannot be held. The other faction's
// ID is kept exactly as stored, its zero byte included.
void takeReactions(SubrecordReader& r, FACTRecord& rec, NoState&) {
    readRun(r, ANAM, [&](std::size_t element) {
        // The INTV is only peeked at, so the pair is judged as a whole before either half is
        // taken.
        SubrecordHeader intv = r.peek();
        // Within a run element equals the list's size, as each turn adds one entry. After a run of
        // three, a second run starts at element 0, and 0 < 3 stops it.
        if (element < rec.reactions.size() || r.size() == 0 || intv.tag != INTV || intv.size != 4) r.stop();
        TextField faction = r.plain();
        // Steps onto the INTV just checked; readRun then peeks past it for another ANAM.
        r.next();
        auto reaction = r.fixed<std::int32_t>();
        listIn(rec.reactions, r).push_back({faction.size, std::move(faction.text), reaction.size, reaction.value});
    });
}
// One run of ANAM and INTV pairs; a second run finds its first element filled.
Fit fitsReactions(FormCursor& c, std::uint32_t& count) {
    // Here count counts runs, not elements as in fitsRanks: the number of pairs has no limit.
    if (count++ != 0) return Fit::Ends;
    for (;;) {
        const SubrecordHeader intv = c.peek();
        // The same tests as in takeReactions, so a pair the reader would stop at ends the written
        // form too.
        if (c.size() == 0 || intv.tag != INTV || intv.size != 4) return Fit::Ends;
        c.next();
        if (c.peek().tag != ANAM) return Fit::Same;
        c.next();
    }
}
void putReactions(RecordWriter& w, const FACTRecord& rec, const Put&) {
    // The first entry decides for the whole list: when its anamSize is 0, nothing is written.
    // takeReactions stops at an empty ANAM before adding an entry.
    if (rec.reactions.empty() || rec.reactions.front().anamSize == 0) return;
    for (const FactionReaction& e : rec.reactions) {
        w.sub(ANAM, e.faction);
        w.value(INTV, e.reaction);
    }
}
// The reactions row covers two tags: INTV has no row of its own, because takeReactions consumes it
// together with its ANAM.
constexpr std::tuple kFactionTable{
    Faction::Text{NAME, "name", &FACTRecord::name, kept},
    Faction::Dele{},
    Faction::Text{FNAM, "fullName", &FACTRecord::fullName},
    Faction::Custom{{"ranks", FieldSpec::Count::List, {RNAM, fixedShape(kIdLayout)}}, takeRanks, putRanks,
                    Deleted::Dropped, {}, fitsRanks},
    Faction::Fixed<FactionData>{FADT, "data", &FACTRecord::data, fixedShape(kFactionData)},
    Faction::Custom{{"reactions", FieldSpec::Count::Group, {ANAM, textShape()},
                     {SubrecordShape{INTV, numberShape(Scalar::I32)}}, 1},
                    takeReactions, putReactions, Deleted::Dropped, {INTV}, fitsReactions}};

// The spells of a race: NPCS after RADT count from element 0, and an element an earlier run
// filled is not overwritten: the decoded part ends there instead.
struct RaceState {
    // The element the next NPCS stands for. The list's size cannot serve instead, as it does not
    // go back to 0 at RADT.
    std::size_t spell = 0;
};
using Race = For<RACERecord, RaceState>;
void takeRaceData(SubrecordReader& r, RACERecord& rec, RaceState& s) {
    once(rec.data) = r.fixed<RaceData>();
    // With two spells read before RADT, the list holds 2 while the count returns to 0, so the next
    // NPCS finds 0 < 2 and stops.
    s.spell = 0;
}
void putRaceData(RecordWriter& w, const RACERecord& rec, const Put&) { w.fixed(RADT, rec.data); }
void takeRaceSpell(SubrecordReader& r, RACERecord& rec, RaceState& s) {
    // Unlike readRun's index, this count lasts between calls, so spells parted by a subrecord
    // other than RADT carry on from where they were.
    if (s.spell < rec.spells.size()) r.stop();
    auto f = r.fixed<FixedText<32>>();
    listIn(rec.spells, r).push_back({f.size, f.value});
    ++s.spell;
}
void putRaceSpells(RecordWriter& w, const RACERecord& rec, const Put&) { writeSpells(w, rec.spells); }
constexpr std::tuple kRaceTable{
    Race::Text{NAME, "name", &RACERecord::name, kept},
    Race::Dele{},
    Race::Text{FNAM, "fullName", &RACERecord::fullName},
    Race::Custom{{"data", FieldSpec::Count::Single, {RADT, fixedShape(kRaceData)}}, takeRaceData, putRaceData,
                 Deleted::Dropped, {}, fitsOnce<sizeof(RaceData)>},
    // After RADT, in the written order, the spells count from element 0 of an empty list.
    Race::Custom{spellsSpec(), takeRaceSpell, putRaceSpells, Deleted::Dropped, {}, fitsEach<32>},
    Race::Plain{DESC, "description", &RACERecord::description}};

using Skill = For<SKILRecord>;
// With no NAME to identify a skill, INDX is the row marked kept.
constexpr std::tuple kSkillTable{
    Skill::Fixed<std::int32_t>{INDX, "index", &SKILRecord::index, numberShape(Scalar::I32), kept}, Skill::Dele{},
    Skill::Fixed<SkillData>{SKDT, "data", &SKILRecord::data, fixedShape(kSkillData)},
    Skill::Plain{DESC, "description", &SKILRecord::description}};

using Birthsign = For<BSGNRecord>;
// Spells come last here, after the description, whereas a race writes them before it.
constexpr std::tuple kBirthsignTable{Birthsign::Text{NAME, "name", &BSGNRecord::name, kept},
                                     Birthsign::Dele{},
                                     Birthsign::Text{FNAM, "fullName", &BSGNRecord::fullName},
                                     Birthsign::Text{TNAM, "texture", &BSGNRecord::texture},
                                     Birthsign::Plain{DESC, "description", &BSGNRecord::description},
                                     Birthsign::Spells{&BSGNRecord::spells}};

}  // namespace

void readRecord(SubrecordReader& r, CLASRecord& rec, ReadContext&) { readTable(r, rec, kClassTable); }
void readRecord(SubrecordReader& r, FACTRecord& rec, ReadContext&) { readTable(r, rec, kFactionTable); }
void readRecord(SubrecordReader& r, RACERecord& rec, ReadContext&) {
    // The spell count belongs to one record, so it is made anew for each read. The other types
    // need no state and use the shorter readTable call.
    RaceState state;
    readTable(r, rec, [&]() -> RACERecord& { return rec; }, state, kRaceTable);
}
void readRecord(SubrecordReader& r, SKILRecord& rec, ReadContext&) { readTable(r, rec, kSkillTable); }
void readRecord(SubrecordReader& r, BSGNRecord& rec, ReadContext&) { readTable(r, rec, kBirthsignTable); }

void writeRecord(RecordWriter& w, const CLASRecord& rec, const WriteContext& ctx) { writeTable(w, rec, ctx, kClassTable); }
void writeRecord(RecordWriter& w, const FACTRecord& rec, const WriteContext& ctx) {
    writeTable(w, rec, ctx, kFactionTable);
}
void writeRecord(RecordWriter& w, const RACERecord& rec, const WriteContext& ctx) { writeTable(w, rec, ctx, kRaceTable); }
void writeRecord(RecordWriter& w, const SKILRecord& rec, const WriteContext& ctx) { writeTable(w, rec, ctx, kSkillTable); }
void writeRecord(RecordWriter& w, const BSGNRecord& rec, const WriteContext& ctx) {
    writeTable(w, rec, ctx, kBirthsignTable);
}

namespace {
// Built at compile time from the tables that read and write, so a row added there appears in the
// specs without a second edit.
constexpr auto kClassSpecs = specsOf(kClassTable);
constexpr auto kFactionSpecs = specsOf(kFactionTable);
constexpr auto kRaceSpecs = specsOf(kRaceTable);
constexpr auto kSkillSpecs = specsOf(kSkillTable);
constexpr auto kBirthsignSpecs = specsOf(kBirthsignTable);
}  // namespace

// The argument only picks the overload: the specs depend on the type, not on what the record
// holds.
FieldSpecs fieldSpecs(const CLASRecord&) { return kClassSpecs; }
FieldSpecs fieldSpecs(const FACTRecord&) { return kFactionSpecs; }
FieldSpecs fieldSpecs(const RACERecord&) { return kRaceSpecs; }
FieldSpecs fieldSpecs(const SKILRecord&) { return kSkillSpecs; }
FieldSpecs fieldSpecs(const BSGNRecord&) { return kBirthsignSpecs; }

// type_identity is an empty tag that picks the overload, as the check works on raw bytes before
// there is a record. dele is inherited from RecordBase, since none of these types declares its
// own.
WrittenForm writtenForm(std::type_identity<CLASRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, CLASRecord::dele, kClassTable);
}
WrittenForm writtenForm(std::type_identity<FACTRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, FACTRecord::dele, kFactionTable);
}
WrittenForm writtenForm(std::type_identity<RACERecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, RACERecord::dele, kRaceTable);
}
WrittenForm writtenForm(std::type_identity<SKILRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, SKILRecord::dele, kSkillTable);
}
WrittenForm writtenForm(std::type_identity<BSGNRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, BSGNRecord::dele, kBirthsignTable);
}

}  // namespace vornik
