#include "records/chardefs.hpp"

#include "records/field_rules.hpp"

namespace vornik {
namespace {
using namespace rules;

constexpr Tag NAME = fourcc("NAME"), FNAM = fourcc("FNAM"), DESC = fourcc("DESC"), CLDT = fourcc("CLDT"),
              RNAM = fourcc("RNAM"), FADT = fourcc("FADT"), ANAM = fourcc("ANAM"), INTV = fourcc("INTV"),
              RADT = fourcc("RADT"), NPCS = fourcc("NPCS"), INDX = fourcc("INDX"), SKDT = fourcc("SKDT"),
              TNAM = fourcc("TNAM");

// A run of subrecords of one tag, starting at the current one: read(i) for its i-th element,
// counted from 0 for every run. The run ends at the first subrecord of another tag, which is
// then left for the record's loop.
template <class F>
void readRun(SubrecordReader& r, Tag tag, F&& read) {
    for (std::size_t i = 0;; ++i) {
        read(i);
        if (r.peek().tag != tag) return;
        r.next();
    }
}

// One NPCS as element `counter` of a spell list. An element an earlier run filled is not
// overwritten: the decoded part ends there instead.
void readSpell(SubrecordReader& r, std::vector<SpellEntry>& spells, std::size_t& counter) {
    if (counter < spells.size()) r.stop();
    auto f = r.fixed<FixedText<32>>();
    spells.push_back({f.size, f.value});
    ++counter;
}

// A spell list: nothing when it is empty or its first element is absent.
void writeSpells(RecordWriter& w, const std::vector<SpellEntry>& spells) {
    if (spells.empty() || spells.front().size == 0) return;
    for (const SpellEntry& s : spells) w.value(NPCS, s.spell);
}
}  // namespace

void readRecord(SubrecordReader& r, CLASRecord& rec, ReadContext&) {
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); return true;
            case FNAM: once(rec.fullName) = r.terminated(); return true;
            case CLDT: once(rec.data) = layout<ClassData>(r); return true;
            case DESC: once(rec.description) = plainText(r); return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const CLASRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(FNAM, rec.fullName);
    w.fixed(CLDT, rec.data);
    w.plain(DESC, rec.description);
}

void readRecord(SubrecordReader& r, FACTRecord& rec, ReadContext&) {
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); return true;
            case FNAM: once(rec.fullName) = r.terminated(); return true;
            case RNAM:
                // Every run of ranks fills the slots from 0. Nothing is held beyond the tenth
                // slot, and a slot an earlier run filled is not overwritten.
                readRun(r, RNAM, [&](std::size_t slot) {
                    if (slot == rec.ranks.size() || rec.ranks[slot].size != 0) r.stop();
                    auto f = r.fixed<FixedText<32>>();
                    rec.ranks[slot] = {f.size, f.value};
                });
                return true;
            case FADT: once(rec.data) = r.fixed<FactionData>(); return true;
            case ANAM:
                // ANAM and its INTV, in runs counted from element 0; an element an earlier run
                // filled is not overwritten. An ANAM that is empty or has no INTV after it
                // cannot be held.
                readRun(r, ANAM, [&](std::size_t element) {
                    SubrecordHeader intv = r.peek();
                    if (element < rec.reactions.size() || r.size() == 0 || intv.tag != INTV || intv.size != 4)
                        r.stop();
                    TextField faction = r.plain();
                    r.next();
                    auto reaction = r.fixed<std::int32_t>();
                    rec.reactions.push_back({faction.size, std::move(faction.text), reaction.size, reaction.value});
                });
                return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const FACTRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(FNAM, rec.fullName);
    for (const FactionRank& rank : rec.ranks)
        if (rank.size != 0) w.value(RNAM, rank.name);
    w.fixed(FADT, rec.data);
    if (!rec.reactions.empty() && rec.reactions.front().anamSize != 0) {
        for (const FactionReaction& e : rec.reactions) {
            w.sub(ANAM, e.faction);
            w.value(INTV, e.reaction);
        }
    }
}

void readRecord(SubrecordReader& r, RACERecord& rec, ReadContext&) {
    std::size_t spell = 0;
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); return true;
            case FNAM: once(rec.fullName) = r.terminated(); return true;
            case RADT:
                once(rec.data) = r.fixed<RaceData>();
                spell = 0;  // NPCS after RADT count from element 0
                return true;
            case NPCS: readSpell(r, rec.spells, spell); return true;
            case DESC: once(rec.description) = plainText(r); return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const RACERecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(FNAM, rec.fullName);
    w.fixed(RADT, rec.data);
    writeSpells(w, rec.spells);
    w.plain(DESC, rec.description);
}

void readRecord(SubrecordReader& r, SKILRecord& rec, ReadContext&) {
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case INDX: once(rec.index) = r.fixed<std::int32_t>(); return true;
            case SKDT: once(rec.data) = r.fixed<SkillData>(); return true;
            case DESC: once(rec.description) = plainText(r); return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const SKILRecord& rec, const WriteContext&) {
    w.fixed(INDX, rec.index);
    if (rec.deleted()) {
        w.dele();
        return;
    }
    w.fixed(SKDT, rec.data);
    w.plain(DESC, rec.description);
}

void readRecord(SubrecordReader& r, BSGNRecord& rec, ReadContext&) {
    std::size_t spell = 0;  // counts over the whole record
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); return true;
            case FNAM: once(rec.fullName) = r.terminated(); return true;
            case TNAM: once(rec.texture) = r.terminated(); return true;
            case DESC: once(rec.description) = plainText(r); return true;
            case NPCS: readSpell(r, rec.spells, spell); return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const BSGNRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(FNAM, rec.fullName);
    w.terminated(TNAM, rec.texture);
    w.plain(DESC, rec.description);
    writeSpells(w, rec.spells);
}

}  // namespace vornik
