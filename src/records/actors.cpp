#include "records/actors.hpp"

#include <type_traits>

#include "records/field_rules.hpp"
#include "records/subrecord_tags.hpp"

namespace vornik {
namespace {
using namespace rules;
using namespace subrecords;

constexpr Member kPlacementMembers[] = {floats("position", &Placement::position),
                                        floats("rotation", &Placement::rotation)};
constexpr Layout kPlacement = describe<Placement>(kPlacementMembers);

// AIDT as the file holds it: the greeting distance, fight, flee and alarm, three bytes, the services.
constexpr Member kAIDataMembers[] = {numberAt("hello", Scalar::U16), numberAt("fight", Scalar::U8),
                                     numberAt("flee", Scalar::U8),   numberAt("alarm", Scalar::U8),
                                     bytesAt("unknown", 3),          numberAt("services", Scalar::U32)};
constexpr Layout kAIData = describeBytes(kAIDataMembers, sizeof(AIData));

constexpr Member kWanderMembers[] = {number("distance", &AIWanderData::distance),
                                     number("duration", &AIWanderData::duration),
                                     number("timeOfDay", &AIWanderData::timeOfDay), number("idles", &AIWanderData::idles),
                                     number("lastByte", &AIWanderData::lastByte)};
constexpr Layout kWander = describe<AIWanderData>(kWanderMembers);
constexpr Member kTravelMembers[] = {floats("position", &AITravelData::position),
                                     number("lastWord", &AITravelData::lastWord)};
constexpr Layout kTravel = describe<AITravelData>(kTravelMembers);
constexpr Member kTargetMembers[] = {floats("position", &AITargetData::position),
                                     number("duration", &AITargetData::duration), text("target", &AITargetData::target),
                                     number("lastWord", &AITargetData::lastWord)};
constexpr Layout kTarget = describe<AITargetData>(kTargetMembers);
constexpr Member kActivateMembers[] = {text("target", &AIActivateData::target),
                                       number("lastByte", &AIActivateData::lastByte)};
constexpr Layout kActivate = describe<AIActivateData>(kActivateMembers);

// NPDT of an NPC: the short form, for NPCs whose statistics the game computes, and the full one.
constexpr Member kShortStatsMembers[] = {numberAt("level", Scalar::I16), numberAt("disposition", Scalar::U8),
                                         numberAt("reputation", Scalar::U8), numberAt("rank", Scalar::U8),
                                         bytesAt("unknown", 3), numberAt("gold", Scalar::I32)};
constexpr Layout kShortStats = describeBytes(kShortStatsMembers, NPC_Record::kShortStatsSize);
constexpr Member kFullStatsMembers[] = {
    numberAt("level", Scalar::I16),      numberAt("attributes", Scalar::U8, 8), numberAt("skills", Scalar::U8, 27),
    bytesAt("unknown", 1),               numberAt("health", Scalar::U16),       numberAt("magicka", Scalar::U16),
    numberAt("fatigue", Scalar::U16),    numberAt("disposition", Scalar::U8),   numberAt("reputation", Scalar::U8),
    numberAt("rank", Scalar::U8),        bytesAt("unknown2", 1),                numberAt("gold", Scalar::I32)};
constexpr Layout kFullStats = describeBytes(kFullStatsMembers, NPC_Record::kFullStatsSize);
constexpr const Layout* kNpcStats[] = {&kShortStats, &kFullStats};

// NPDT of a creature.
constexpr Member kCreatureStatsMembers[] = {
    numberAt("type", Scalar::I32),    numberAt("level", Scalar::I32),   numberAt("attributes", Scalar::I32, 8),
    numberAt("health", Scalar::I32),  numberAt("magicka", Scalar::I32), numberAt("fatigue", Scalar::I32),
    numberAt("soul", Scalar::I32),    numberAt("combat", Scalar::I32),  numberAt("magic", Scalar::I32),
    numberAt("stealth", Scalar::I32), numberAt("attacks", Scalar::I32, 6), numberAt("gold", Scalar::I32)};
constexpr Layout kCreatureStats = describeBytes(kCreatureStatsMembers, 96);

// What the reader of an actor's lists keeps to place the CNDT and DNAM subrecords that name the
// cells of packages and destinations.
//
// A CNDT belongs to the follow or escort package before it, a DNAM to the destination before it.
// One that does not directly follow an element without a cell goes with the latest element still
// without one: the writer puts each cell directly after its element, so the record reads back as
// it was read. When every element has its cell, the subrecord has nowhere to go and ends the
// decoded part. The table cannot say this: a CNDT finds its package across the follow and escort
// lists, in the order they were read.
struct ActorState {
    struct TargetAt {
        CompactList<AITarget>* list;
        std::size_t index;
    };
    std::vector<TargetAt> targets;  // follow and escort packages in the order read
    std::size_t used = 0;           // destination slots filled
};

template <class Actor>
struct Lists {
    using F = For<Actor, ActorState>;

    static void takeWander(SubrecordReader& r, Actor& a, ActorState&) { a.wander.push_back(r.fixed<AIWanderData>(), r.arena()); }
    static void takeTravel(SubrecordReader& r, Actor& a, ActorState&) { a.travel.push_back(r.fixed<AITravelData>(), r.arena()); }
    static void takeActivate(SubrecordReader& r, Actor& a, ActorState&) {
        a.activate.push_back(r.fixed<AIActivateData>(), r.arena());
    }
    static void target(SubrecordReader& r, CompactList<AITarget>& list, ActorState& s) {
        auto package = r.fixed<AITargetData>();
        list.push_back({package.size, package.value, {}}, r.arena());
        s.targets.push_back({&list, list.size() - 1});
    }
    static void takeFollow(SubrecordReader& r, Actor& a, ActorState& s) { target(r, a.follow, s); }
    static void takeEscort(SubrecordReader& r, Actor& a, ActorState& s) { target(r, a.escort, s); }
    static void takeTargetCell(SubrecordReader& r, Actor&, ActorState& s) {
        for (auto t = s.targets.rbegin(); t != s.targets.rend(); ++t) {
            TextField& cell = (*t->list)[t->index].cell;
            if (cell.size != 0) continue;
            cell = r.terminated();
            return;
        }
        r.stop();
    }
    // Into the next free slot of the four; a fifth ends the decoded part.
    static void takeDestination(SubrecordReader& r, Actor& a, ActorState& s) {
        auto dodt = r.fixed<Placement>();
        if (s.used == ActorLists::kDestinationSlots) r.stop();
        a.destinations.make(r.arena())[s.used++] = {dodt.size, dodt.value, {}};
    }
    static void takeDestinationCell(SubrecordReader& r, Actor& a, ActorState& s) {
        for (std::size_t i = s.used; i > 0; --i) {
            TextField& cell = a.destinations.make()[i - 1].cell;
            if (cell.size != 0) continue;
            cell = r.terminated();
            return;
        }
        r.stop();
    }

    static void putDestinations(RecordWriter& w, const Actor& a, const Put&) {
        for (const TravelDestination& d : *a.destinations) {
            if (d.size == 0) continue;
            w.value(DODT, d.value);
            w.terminated(DNAM, d.cell);
        }
    }
    // A list of one package kind: written only when its first element is present.
    template <Tag tag, auto member>
    static void putPackages(RecordWriter& w, const Actor& a, const Put&) {
        const auto& list = a.*member;
        if (list.empty() || list.front().size == 0) return;
        for (const auto& p : list) {
            w.value(tag, p.value);
            if constexpr (std::is_same_v<std::decay_t<decltype(p)>, AITarget>) w.terminated(CNDT, p.cell);
        }
    }

    // A package or destination and the cell directly after it: the reader gives that cell to the
    // element just read, and the writer puts it there again.
    static Fit fitsWithCell(FormCursor& c, std::uint32_t size, Tag cell) {
        if (c.size() != size) return Fit::Ends;
        if (c.peek().tag == cell) {
            c.next();
            if (c.size() == 0) return Fit::Ends;
        }
        return Fit::Same;
    }
    static Fit fitsTarget(FormCursor& c, std::uint32_t&) { return fitsWithCell(c, sizeof(AITargetData), CNDT); }
    static Fit fitsDestination(FormCursor& c, std::uint32_t& count) {
        if (c.size() != sizeof(Placement) || count++ == ActorLists::kDestinationSlots) return Fit::Ends;
        return fitsWithCell(c, sizeof(Placement), DNAM);
    }

    static constexpr FieldSpec group(std::string_view name, Tag tag, const Layout& l, Tag cell) {
        return {name, FieldSpec::Count::Group, {tag, fixedShape(l)}, {SubrecordShape{cell, textShape()}}, 1};
    }
    static constexpr FieldSpec list(std::string_view name, Tag tag, const Layout& l) {
        return {name, FieldSpec::Count::List, {tag, fixedShape(l)}};
    }

    // Inventory, spells, AI settings, destinations, then the AI packages grouped by kind: wander,
    // travel, escort, follow, activate.
    static constexpr auto table() {
        return std::tuple{
            typename F::Inventory{&Actor::inventory},
            typename F::Spells{&Actor::spells},
            typename F::template Fixed<AIData>{AIDT, "aiData", &Actor::aiData, fixedShape(kAIData)},
            typename F::Custom{group("destinations", DODT, kPlacement, DNAM), takeDestination, putDestinations,
                               Deleted::Dropped, {DNAM}, fitsDestination},
            typename F::ReadOnly{DNAM, takeDestinationCell},
            typename F::Custom{list("wander", AI_W, kWander), takeWander, putPackages<AI_W, &Actor::wander>,
                               Deleted::Dropped, {}, fitsEach<sizeof(AIWanderData)>},
            typename F::Custom{list("travel", AI_T, kTravel), takeTravel, putPackages<AI_T, &Actor::travel>,
                               Deleted::Dropped, {}, fitsEach<sizeof(AITravelData)>},
            typename F::Custom{group("escort", AI_E, kTarget, CNDT), takeEscort, putPackages<AI_E, &Actor::escort>,
                               Deleted::Dropped, {CNDT}, fitsTarget},
            typename F::Custom{group("follow", AI_F, kTarget, CNDT), takeFollow, putPackages<AI_F, &Actor::follow>,
                               Deleted::Dropped, {CNDT}, fitsTarget},
            typename F::ReadOnly{CNDT, takeTargetCell},
            typename F::Custom{list("activate", AI_A, kActivate), takeActivate, putPackages<AI_A, &Actor::activate>,
                               Deleted::Dropped, {}, fitsEach<sizeof(AIActivateData)>}};
    }
};

// FLAG of an actor: its two low bytes are kept, the upper two are written as zero.
template <class Actor>
void takeFlags(SubrecordReader& r, Actor& rec, ActorState&) {
    r.expectSize(4);
    Cursor& v = r.value();
    ActorFlags f{r.size(), v.u8(), v.u8()};
    once(rec.flag) = f;
}
template <class Actor>
void putFlags(RecordWriter& w, const Actor& rec, const Put&) {
    if (rec.flag.size == 0) return;
    const std::array<std::uint8_t, 4> value{rec.flag.byte0, rec.flag.byte1, 0, 0};
    w.value(FLAG, value);
}
// The two upper bytes come back as zero.
Fit fitsFlags(FormCursor& c, std::uint32_t& count) {
    if (c.size() != 4 || count++ != 0) return Fit::Ends;
    return zeroBytes(c.value(), 2, 4) ? Fit::Same : Fit::Differs;
}
template <class Actor>
constexpr typename For<Actor, ActorState>::Custom flagsEntry() {
    return {{"flags", FieldSpec::Count::Single, {FLAG, numberShape(Scalar::U32)}}, takeFlags<Actor>, putFlags<Actor>,
            Deleted::Dropped, {}, fitsFlags};
}

// NPDT of an NPC: 12 bytes (the short form) or 52 (the full one).
void takeNpcStats(SubrecordReader& r, NPC_Record& rec, ActorState&) {
    if (rec.npdtSize != 0) r.stop();
    if (r.size() == NPC_Record::kShortStatsSize) rec.shortStats = r.fixed<decltype(rec.shortStats)>().value;
    else rec.fullStats = r.fixed<decltype(rec.fullStats)>().value;
    rec.npdtSize = r.size();
}
Fit fitsNpcStats(FormCursor& c, std::uint32_t& count) {
    if (count++ != 0) return Fit::Ends;
    return c.size() == NPC_Record::kShortStatsSize || c.size() == NPC_Record::kFullStatsSize ? Fit::Same : Fit::Ends;
}
void putNpcStats(RecordWriter& w, const NPC_Record& rec, const Put&) {
    if (rec.npdtSize == NPC_Record::kShortStatsSize) w.value(NPDT, rec.shortStats);
    else if (rec.npdtSize != 0) w.value(NPDT, rec.fullStats);
}

using Npc = For<NPC_Record, ActorState>;
const auto kNpcTable = std::tuple_cat(
    std::tuple{Npc::Text{NAME, "name", &NPC_Record::name, kept}, Npc::Dele{},
               Npc::Text{MODL, "model", &NPC_Record::model}, Npc::Text{FNAM, "fullName", &NPC_Record::fullName},
               Npc::Text{RNAM, "race", &NPC_Record::race}, Npc::Text{CNAM, "class", &NPC_Record::npcClass},
               Npc::Text{ANAM, "faction", &NPC_Record::faction}, Npc::Text{BNAM, "head", &NPC_Record::head},
               Npc::Text{KNAM, "hair", &NPC_Record::hair}, Npc::Text{SCRI, "script", &NPC_Record::script},
               Npc::Custom{{"stats", FieldSpec::Count::Single, {NPDT, variantShape(kNpcStats)}}, takeNpcStats,
                           putNpcStats, Deleted::Dropped, {}, fitsNpcStats},
               flagsEntry<NPC_Record>(),
               Npc::Fixed<std::uint32_t>{INDX, "index", &NPC_Record::index, numberShape(Scalar::U32)}},
    Lists<NPC_Record>::table());

using Creature = For<CREARecord, ActorState>;
const auto kCreatureTable = std::tuple_cat(
    std::tuple{Creature::Text{NAME, "name", &CREARecord::name, kept}, Creature::Dele{},
               Creature::Text{MODL, "model", &CREARecord::model},
               Creature::Text{CNAM, "soundCreature", &CREARecord::soundCreature},
               Creature::Text{FNAM, "fullName", &CREARecord::fullName}, Creature::Text{SCRI, "script", &CREARecord::script},
               Creature::Fixed<std::array<std::uint8_t, 96>>{NPDT, "stats", &CREARecord::stats,
                                                              fixedShape(kCreatureStats)},
               flagsEntry<CREARecord>(),
               Creature::Fixed<std::uint32_t>{INDX, "index", &CREARecord::index, numberShape(Scalar::U32)},
               Creature::Fixed<std::uint32_t>{XSCL, "scale", &CREARecord::scale, numberShape(Scalar::F32)}},
    Lists<CREARecord>::table());

const auto kNpcSpecs = specsOf(kNpcTable);
const auto kCreatureSpecs = specsOf(kCreatureTable);

}  // namespace

void readRecord(SubrecordReader& r, NPC_Record& rec, ReadContext&) {
    ActorState state;
    readTable(r, rec, [&]() -> NPC_Record& { return rec; }, state, kNpcTable);
}
void writeRecord(RecordWriter& w, const NPC_Record& rec, const WriteContext& ctx) { writeTable(w, rec, ctx, kNpcTable); }
FieldSpecs fieldSpecs(const NPC_Record&) { return kNpcSpecs; }

void readRecord(SubrecordReader& r, CREARecord& rec, ReadContext&) {
    ActorState state;
    readTable(r, rec, [&]() -> CREARecord& { return rec; }, state, kCreatureTable);
}
void writeRecord(RecordWriter& w, const CREARecord& rec, const WriteContext& ctx) {
    writeTable(w, rec, ctx, kCreatureTable);
}
FieldSpecs fieldSpecs(const CREARecord&) { return kCreatureSpecs; }

WrittenForm writtenForm(std::type_identity<NPC_Record>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, NPC_Record::dele, kNpcTable);
}
WrittenForm writtenForm(std::type_identity<CREARecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, CREARecord::dele, kCreatureTable);
}

}  // namespace vornik
