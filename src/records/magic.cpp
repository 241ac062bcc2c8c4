#include "records/magic.hpp"

#include "records/field_rules.hpp"

namespace vornik {
namespace {
using namespace rules;

constexpr Tag NAME = fourcc("NAME"), FNAM = fourcc("FNAM"), MODL = fourcc("MODL"), TEXT = fourcc("TEXT"),
              SCRI = fourcc("SCRI"), ITEX = fourcc("ITEX"), ENAM = fourcc("ENAM"), INDX = fourcc("INDX"),
              MEDT = fourcc("MEDT"), PTEX = fourcc("PTEX"), BSND = fourcc("BSND"), CSND = fourcc("CSND"),
              HSND = fourcc("HSND"), ASND = fourcc("ASND"), CVFX = fourcc("CVFX"), BVFX = fourcc("BVFX"),
              HVFX = fourcc("HVFX"), AVFX = fourcc("AVFX"), DESC = fourcc("DESC"), SPDT = fourcc("SPDT"),
              ENDT = fourcc("ENDT"), ALDT = fourcc("ALDT"), IRDT = fourcc("IRDT");

#pragma pack(push, 1)
// MEDT as it stands in the file: the colour words in the order red, blue, green.
struct MEDTLayout {
    std::int32_t school;
    std::uint32_t baseCost;
    std::uint32_t effectFlags;
    std::int32_t red, blue, green;
    std::uint32_t speed, size, sizeCap;
};
#pragma pack(pop)
static_assert(sizeof(MEDTLayout) == 36);

Field<MGEFData> readMEDT(SubrecordReader& r) {
    Field<MEDTLayout> f = r.fixed<MEDTLayout>();
    const MEDTLayout& v = f.value;
    return {f.size, {v.school, v.baseCost, v.effectFlags, v.red, v.green, v.blue, v.speed, v.size, v.sizeCap}};
}

void writeMEDT(RecordWriter& w, const Field<MGEFData>& f) {
    if (f.size == 0) return;
    const MGEFData& v = f.value;
    w.value(MEDT, MEDTLayout{v.school, v.baseCost, v.effectFlags, v.red, v.blue, v.green, v.speed, v.size, v.sizeCap});
}

// ENAM: the next empty effect slot takes it; the slots fill from 0 and are never reset, so a
// ninth effect finds none and ends the decoded part.
void readEffect(SubrecordReader& r, MagicEffects& effects) {
    for (MagicEffect& slot : effects) {
        if (slot.size != 0) continue;
        slot = layout<MagicEffectData>(r);
        return;
    }
    SubrecordReader::stop();
}

void writeEffects(RecordWriter& w, const MagicEffects& effects) {
    for (const MagicEffect& e : effects) w.fixed(ENAM, e);
}

// One subrecord of each tag: true when taken (see readSubrecords).
bool take(SubrecordReader& r, MGEFRecord& rec) {
    switch (r.tag()) {
        case INDX: once(rec.index) = r.fixed<std::int32_t>(); return true;
        case MEDT: once(rec.data) = readMEDT(r); return true;
        case ITEX: once(rec.icon) = r.terminated(); return true;
        case PTEX: once(rec.particleTexture) = r.terminated(); return true;
        case BSND: once(rec.boltSound) = r.terminated(); return true;
        case CSND: once(rec.castSound) = r.terminated(); return true;
        case HSND: once(rec.hitSound) = r.terminated(); return true;
        case ASND: once(rec.areaSound) = r.terminated(); return true;
        case CVFX: once(rec.castingVisual) = r.terminated(); return true;
        case BVFX: once(rec.boltVisual) = r.terminated(); return true;
        case HVFX: once(rec.hitVisual) = r.terminated(); return true;
        case AVFX: once(rec.areaVisual) = r.terminated(); return true;
        case DESC: once(rec.description) = plainText(r); return true;
        default: return false;
    }
}

bool take(SubrecordReader& r, SPELRecord& rec) {
    switch (r.tag()) {
        case NAME: once(rec.name) = r.terminated(); return true;
        case FNAM: once(rec.fullName) = r.terminated(); return true;
        case SPDT: once(rec.data) = layout<SpellData>(r); return true;
        case ENAM: readEffect(r, rec.effects); return true;
        default: return false;
    }
}

bool take(SubrecordReader& r, ENCHRecord& rec) {
    switch (r.tag()) {
        case NAME: once(rec.name) = r.terminated(); return true;
        case ENDT: once(rec.data) = layout<EnchantmentData>(r); return true;
        case ENAM: readEffect(r, rec.effects); return true;
        default: return false;
    }
}

bool take(SubrecordReader& r, ALCHRecord& rec) {
    switch (r.tag()) {
        case NAME: once(rec.name) = r.terminated(); return true;
        case MODL: once(rec.model) = r.terminated(); return true;
        case TEXT: once(rec.icon) = r.terminated(); return true;
        case SCRI: once(rec.script) = r.terminated(); return true;
        case FNAM: once(rec.fullName) = r.terminated(); return true;
        case ALDT: once(rec.data) = layout<PotionData>(r); return true;
        case ENAM: readEffect(r, rec.effects); return true;
        default: return false;
    }
}

bool take(SubrecordReader& r, INGRRecord& rec) {
    switch (r.tag()) {
        case NAME: once(rec.name) = r.terminated(); return true;
        case MODL: once(rec.model) = r.terminated(); return true;
        case FNAM: once(rec.fullName) = r.terminated(); return true;
        case IRDT: once(rec.data) = layout<IngredientData>(r); return true;
        case SCRI: once(rec.script) = r.terminated(); return true;
        case ITEX: once(rec.icon) = r.terminated(); return true;
        default: return false;
    }
}

}  // namespace

void readRecord(SubrecordReader& r, MGEFRecord& rec, ReadContext&) { readSubrecords(r, rec, take); }
void readRecord(SubrecordReader& r, SPELRecord& rec, ReadContext&) { readSubrecords(r, rec, take); }
void readRecord(SubrecordReader& r, ENCHRecord& rec, ReadContext&) { readSubrecords(r, rec, take); }
void readRecord(SubrecordReader& r, ALCHRecord& rec, ReadContext&) { readSubrecords(r, rec, take); }
void readRecord(SubrecordReader& r, INGRRecord& rec, ReadContext&) { readSubrecords(r, rec, take); }

void writeRecord(RecordWriter& w, const MGEFRecord& rec, const WriteContext&) {
    w.fixed(INDX, rec.index);
    if (rec.deleted()) {
        w.dele();
        return;
    }
    writeMEDT(w, rec.data);
    w.terminated(ITEX, rec.icon);
    w.terminated(PTEX, rec.particleTexture);
    w.terminated(BSND, rec.boltSound);
    w.terminated(CSND, rec.castSound);
    w.terminated(HSND, rec.hitSound);
    w.terminated(ASND, rec.areaSound);
    w.terminated(BVFX, rec.boltVisual);  // the bolt visual before the casting visual
    w.terminated(CVFX, rec.castingVisual);
    w.terminated(HVFX, rec.hitVisual);
    w.terminated(AVFX, rec.areaVisual);
    w.plain(DESC, rec.description);
}

void writeRecord(RecordWriter& w, const SPELRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(FNAM, rec.fullName);
    w.fixed(SPDT, rec.data);
    writeEffects(w, rec.effects);
}

void writeRecord(RecordWriter& w, const ENCHRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.fixed(ENDT, rec.data);
    writeEffects(w, rec.effects);
}

void writeRecord(RecordWriter& w, const ALCHRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(MODL, rec.model);
    w.terminated(FNAM, rec.fullName);
    w.fixed(ALDT, rec.data);
    w.terminated(SCRI, rec.script);
    w.terminated(TEXT, rec.icon);
    writeEffects(w, rec.effects);
}

void writeRecord(RecordWriter& w, const INGRRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(MODL, rec.model);
    w.terminated(FNAM, rec.fullName);
    w.fixed(IRDT, rec.data);
    w.terminated(SCRI, rec.script);
    w.terminated(ITEX, rec.icon);
}

}  // namespace vornik
