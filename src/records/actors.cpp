#include "records/actors.hpp"

#include "records/field_rules.hpp"

#include <type_traits>

namespace vornik {
namespace {
using namespace rules;

constexpr Tag NAME = fourcc("NAME"), MODL = fourcc("MODL"), FNAM = fourcc("FNAM"), RNAM = fourcc("RNAM"),
              CNAM = fourcc("CNAM"), ANAM = fourcc("ANAM"), BNAM = fourcc("BNAM"), KNAM = fourcc("KNAM"),
              SCRI = fourcc("SCRI"), NPDT = fourcc("NPDT"), FLAG = fourcc("FLAG"), INDX = fourcc("INDX"),
              XSCL = fourcc("XSCL"), NPCO = fourcc("NPCO"), NPCS = fourcc("NPCS"), AIDT = fourcc("AIDT"),
              AI_W = fourcc("AI_W"), AI_T = fourcc("AI_T"), AI_F = fourcc("AI_F"), AI_E = fourcc("AI_E"),
              AI_A = fourcc("AI_A"), CNDT = fourcc("CNDT"), DODT = fourcc("DODT"), DNAM = fourcc("DNAM");

// Reads the subrecords NPCs and creatures share into their lists, keeping what it needs to place
// the CNDT and DNAM subrecords that name the cells of packages and destinations.
//
// A CNDT belongs to the follow or escort package before it, a DNAM to the destination before it.
// One that does not directly follow an element without a cell goes with the latest element still
// without one: the writer puts each cell directly after its element, so the record reads back as
// it was read. When every element has its cell, the subrecord has nowhere to go and ends the
// decoded part.
class ActorListReader {
public:
    ActorListReader(SubrecordReader& r, ActorLists& lists) : r_(r), a_(lists) {}

    // False when the current subrecord is none of the shared ones.
    bool read() {
        switch (r_.tag()) {
            case NPCO: a_.inventory.push_back(readContainerItem(r_)); return true;
            case NPCS: {
                auto s = r_.fixed<FixedText<32>>();
                a_.spells.push_back({s.size, s.value});
                return true;
            }
            case AIDT: once(a_.aiData) = r_.fixed<AIData>(); return true;
            case AI_W: a_.wander.push_back(r_.fixed<AIWanderData>()); return true;
            case AI_T: a_.travel.push_back(r_.fixed<AITravelData>()); return true;
            case AI_A: a_.activate.push_back(r_.fixed<AIActivateData>()); return true;
            case AI_F: target(a_.follow); return true;
            case AI_E: target(a_.escort); return true;
            case CNDT: targetCell(); return true;
            case DODT: destination(); return true;
            case DNAM: destinationCell(); return true;
            default: return false;
        }
    }

private:
    void target(CompactList<AITarget>& list) {
        auto package = r_.fixed<AITargetData>();
        list.push_back({package.size, package.value, {}});
        targets_.push_back({&list, list.size() - 1});
    }

    void targetCell() {
        for (auto t = targets_.rbegin(); t != targets_.rend(); ++t) {
            TextField& cell = (*t->list)[t->index].cell;
            if (cell.size != 0) continue;
            cell = r_.terminated();
            return;
        }
        r_.stop();
    }

    // Into the next free slot of the four; a fifth ends the decoded part.
    void destination() {
        auto dodt = r_.fixed<Placement>();
        if (used_ == ActorLists::kDestinationSlots) r_.stop();
        a_.destinations.make()[used_++] = {dodt.size, dodt.value, {}};
    }

    void destinationCell() {
        for (std::size_t i = used_; i > 0; --i) {
            TextField& cell = a_.destinations.make()[i - 1].cell;
            if (cell.size != 0) continue;
            cell = r_.terminated();
            return;
        }
        r_.stop();
    }

    struct TargetAt {
        CompactList<AITarget>* list;
        std::size_t index;
    };
    SubrecordReader& r_;
    ActorLists& a_;
    std::vector<TargetAt> targets_;  // follow and escort packages in the order read
    std::size_t used_ = 0;           // destination slots filled
};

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
void writePackages(RecordWriter& w, Tag tag, const CompactList<T>& list) {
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
    for (const TravelDestination& d : *a.destinations) {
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
    ActorListReader lists(r, rec);
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); return true;
            case MODL: once(rec.model) = r.terminated(); return true;
            case FNAM: once(rec.fullName) = r.terminated(); return true;
            case RNAM: once(rec.race) = r.terminated(); return true;
            case CNAM: once(rec.npcClass) = r.terminated(); return true;
            case ANAM: once(rec.faction) = r.terminated(); return true;
            case BNAM: once(rec.head) = r.terminated(); return true;
            case KNAM: once(rec.hair) = r.terminated(); return true;
            case SCRI: once(rec.script) = r.terminated(); return true;
            case NPDT:
                if (rec.npdtSize != 0) r.stop();
                if (r.size() == NPC_Record::kShortStatsSize) {
                    rec.shortStats = r.fixed<decltype(rec.shortStats)>().value;
                } else {
                    rec.fullStats = r.fixed<decltype(rec.fullStats)>().value;
                }
                rec.npdtSize = r.size();
                return true;
            case FLAG: once(rec.flag) = readFlags(r); return true;
            case INDX: once(rec.index) = r.fixed<std::uint32_t>(); return true;
            default:
                return lists.read();
        }
    });
}

void writeRecord(RecordWriter& w, const NPC_Record& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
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
    ActorListReader lists(r, rec);
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); return true;
            case MODL: once(rec.model) = r.terminated(); return true;
            case CNAM: once(rec.soundCreature) = r.terminated(); return true;
            case FNAM: once(rec.fullName) = r.terminated(); return true;
            case SCRI: once(rec.script) = r.terminated(); return true;
            case NPDT: once(rec.stats) = r.fixed<decltype(rec.stats.value)>(); return true;
            case FLAG: once(rec.flag) = readFlags(r); return true;
            case XSCL: once(rec.scale) = r.fixed<std::uint32_t>(); return true;
            case INDX: once(rec.index) = r.fixed<std::uint32_t>(); return true;
            default:
                return lists.read();
        }
    });
}

void writeRecord(RecordWriter& w, const CREARecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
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
