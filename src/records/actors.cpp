#include "records/actors.hpp"

#include <algorithm>
#include <type_traits>

namespace vornik {
namespace {
constexpr Tag NAME = fourcc("NAME"), MODL = fourcc("MODL"), FNAM = fourcc("FNAM"), RNAM = fourcc("RNAM"),
              CNAM = fourcc("CNAM"), ANAM = fourcc("ANAM"), BNAM = fourcc("BNAM"), KNAM = fourcc("KNAM"),
              SCRI = fourcc("SCRI"), NPDT = fourcc("NPDT"), FLAG = fourcc("FLAG"), INDX = fourcc("INDX"),
              XSCL = fourcc("XSCL"), NPCO = fourcc("NPCO"), NPCS = fourcc("NPCS"), AIDT = fourcc("AIDT"),
              AI_W = fourcc("AI_W"), AI_T = fourcc("AI_T"), AI_F = fourcc("AI_F"), AI_E = fourcc("AI_E"),
              AI_A = fourcc("AI_A"), CNDT = fourcc("CNDT"), DODT = fourcc("DODT"), DNAM = fourcc("DNAM");

// The subrecord after the current one, when it has the given tag, becomes the current one.
bool nextIs(SubrecordReader& r, Tag tag) {
    if (r.peek().tag != tag) return false;
    return r.next();
}

// A follow or escort package, then its CNDT when one follows. The package is stored before its
// CNDT is read, so a CNDT that cannot be held ends the decoded part without losing the package.
void readTarget(SubrecordReader& r, std::vector<AITarget>& list) {
    auto package = r.fixed<AITargetData>();
    AITarget& t = list.emplace_back(AITarget{package.size, package.value, {}});
    if (nextIs(r, CNDT)) t.cell = r.terminated();
}

// A DODT into the next free destination slot, then its DNAM when one follows. There are four
// slots: a fifth DODT ends the decoded part.
void readDestination(SubrecordReader& r, ActorLists& a) {
    auto free = std::find_if(a.destinations.begin(), a.destinations.end(),
                             [](const TravelDestination& d) { return d.size == 0; });
    if (free == a.destinations.end()) r.stop();
    auto dodt = r.fixed<Placement>();
    *free = TravelDestination{dodt.size, dodt.value, {}};
    if (nextIs(r, DNAM)) free->cell = r.terminated();
}

// The subrecords NPCs and creatures share. False when the current subrecord is none of them.
bool readActorList(SubrecordReader& r, ActorLists& a) {
    switch (r.tag()) {
        case NPCO: a.inventory.push_back(readContainerItem(r)); return true;
        case NPCS: {
            auto s = r.fixed<FixedText<32>>();
            a.spells.push_back({s.size, s.value});
            return true;
        }
        case AIDT: takeOnce(a.aiData, r.fixed<AIData>()); return true;
        case AI_W: a.wander.push_back(r.fixed<AIWanderData>()); return true;
        case AI_T: a.travel.push_back(r.fixed<AITravelData>()); return true;
        case AI_A: a.activate.push_back(r.fixed<AIActivateData>()); return true;
        case AI_F: readTarget(r, a.follow); return true;
        case AI_E: readTarget(r, a.escort); return true;
        case DODT: readDestination(r, a); return true;
        default: return false;
    }
}

ActorFlags readFlags(SubrecordReader& r) {
    r.expectSize(4);
    Cursor& v = r.value();
    ActorFlags f{r.size(), v.u8(), v.u8()};
    return f;
}

void writeFlags(RecordWriter& w, const ActorFlags& f) {
    if (f.size == 0) return;
    const std::array<std::uint8_t, 4> value{f.byte0, f.byte1, 0, 0};
    w.value(FLAG, value);
}

// A list of one package kind: written only when its first element is present.
template <class T>
void writePackages(RecordWriter& w, Tag tag, const std::vector<T>& list) {
    if (list.empty() || list.front().size == 0) return;
    for (const T& p : list) {
        w.value(tag, p.value);
        if constexpr (std::is_same_v<T, AITarget>) w.terminated(CNDT, p.cell);
    }
}

// Inventory, spells, AI settings, destinations, then the AI packages grouped by kind.
void writeActorLists(RecordWriter& w, const ActorLists& a) {
    writeContainerItems(w, a.inventory);
    if (!a.spells.empty() && a.spells.front().size != 0)
        for (const SpellEntry& s : a.spells) w.value(NPCS, s.spell);
    w.fixed(AIDT, a.aiData);
    for (const TravelDestination& d : a.destinations) {
        if (d.size == 0) continue;
        w.value(DODT, d.value);
        w.terminated(DNAM, d.cell);
    }
    writePackages(w, AI_W, a.wander);
    writePackages(w, AI_T, a.travel);
    writePackages(w, AI_E, a.escort);
    writePackages(w, AI_F, a.follow);
    writePackages(w, AI_A, a.activate);
}

}  // namespace

ContainerItem readContainerItem(SubrecordReader& r) {
    auto item = r.fixed<ContainerItemValue>();
    return {item.size, item.value.count, item.value.item};
}

void writeContainerItems(RecordWriter& w, const std::vector<ContainerItem>& items) {
    if (items.empty() || items.front().size == 0) return;
    for (const ContainerItem& i : items) w.value(NPCO, ContainerItemValue{i.count, i.item});
}

void readRecord(SubrecordReader& r, NPC_Record& rec, ReadContext&) {
    while (r.next()) {
        switch (r.tag()) {
            case NAME: takeOnce(rec.name, r.terminated()); break;
            case MODL: takeOnce(rec.model, r.terminated()); break;
            case FNAM: takeOnce(rec.fullName, r.terminated()); break;
            case RNAM: takeOnce(rec.race, r.terminated()); break;
            case CNAM: takeOnce(rec.npcClass, r.terminated()); break;
            case ANAM: takeOnce(rec.faction, r.terminated()); break;
            case BNAM: takeOnce(rec.head, r.terminated()); break;
            case KNAM: takeOnce(rec.hair, r.terminated()); break;
            case SCRI: takeOnce(rec.script, r.terminated()); break;
            case NPDT:
                if (rec.npdtSize != 0) r.stop();
                if (r.size() == NPC_Record::kShortStatsSize) {
                    rec.shortStats = r.fixed<decltype(rec.shortStats)>().value;
                } else {
                    rec.fullStats = r.fixed<decltype(rec.fullStats)>().value;
                }
                rec.npdtSize = r.size();
                break;
            case FLAG: takeOnce(rec.flag, readFlags(r)); break;
            case INDX: takeOnce(rec.index, r.fixed<std::uint32_t>()); break;
            default:
                if (!readActorList(r, rec)) return;
        }
    }
}

void writeRecord(RecordWriter& w, const NPC_Record& rec, const WriteContext&) {
    w.terminated(NAME, rec.name);
    if (rec.deleted()) {
        w.dele();
        return;
    }
    w.terminated(MODL, rec.model);
    w.terminated(FNAM, rec.fullName);
    w.terminated(RNAM, rec.race);
    w.terminated(CNAM, rec.npcClass);
    w.terminated(ANAM, rec.faction);
    w.terminated(BNAM, rec.head);
    w.terminated(KNAM, rec.hair);
    w.terminated(SCRI, rec.script);
    if (rec.npdtSize == NPC_Record::kShortStatsSize) w.value(NPDT, rec.shortStats);
    else if (rec.npdtSize != 0) w.value(NPDT, rec.fullStats);
    writeFlags(w, rec.flag);
    w.fixed(INDX, rec.index);
    writeActorLists(w, rec);
}

void readRecord(SubrecordReader& r, CREARecord& rec, ReadContext&) {
    while (r.next()) {
        switch (r.tag()) {
            case NAME: takeOnce(rec.name, r.terminated()); break;
            case MODL: takeOnce(rec.model, r.terminated()); break;
            case CNAM: takeOnce(rec.soundCreature, r.terminated()); break;
            case FNAM: takeOnce(rec.fullName, r.terminated()); break;
            case SCRI: takeOnce(rec.script, r.terminated()); break;
            case NPDT: takeOnce(rec.stats, r.fixed<decltype(rec.stats.value)>()); break;
            case FLAG: takeOnce(rec.flag, readFlags(r)); break;
            case XSCL: takeOnce(rec.scale, r.fixed<std::uint32_t>()); break;
            case INDX: takeOnce(rec.index, r.fixed<std::uint32_t>()); break;
            default:
                if (!readActorList(r, rec)) return;
        }
    }
}

void writeRecord(RecordWriter& w, const CREARecord& rec, const WriteContext&) {
    w.terminated(NAME, rec.name);
    if (rec.deleted()) {
        w.dele();
        return;
    }
    w.terminated(MODL, rec.model);
    w.terminated(CNAM, rec.soundCreature);
    w.terminated(FNAM, rec.fullName);
    w.terminated(SCRI, rec.script);
    w.fixed(NPDT, rec.stats);
    writeFlags(w, rec.flag);
    w.fixed(INDX, rec.index);
    w.fixed(XSCL, rec.scale);
    writeActorLists(w, rec);
}

}  // namespace vornik
