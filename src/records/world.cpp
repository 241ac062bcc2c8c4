#include "records/world.hpp"

#include "records/actors.hpp"

namespace vornik {
namespace {
constexpr Tag NAME = fourcc("NAME"), MODL = fourcc("MODL"), FNAM = fourcc("FNAM"), SCRI = fourcc("SCRI"),
              SNAM = fourcc("SNAM"), ANAM = fourcc("ANAM"), CNDT = fourcc("CNDT"), INDX = fourcc("INDX"),
              FLAG = fourcc("FLAG"), NPCO = fourcc("NPCO"), BYDT = fourcc("BYDT"), INTV = fourcc("INTV"),
              DATA = fourcc("DATA");

// Every world object opens with its ID; a deleted one is its ID and DELE only. Returns whether
// the rest of the record is to be written.
bool writeIdentity(RecordWriter& w, const RecordBase& rec, const TextField& name) {
    w.terminated(NAME, name);
    if (!rec.deleted()) return true;
    w.dele();
    return false;
}

// FLAG of a container: the lowest byte of its word.
Field<std::uint8_t> readContainerFlags(SubrecordReader& r) {
    r.expectSize(4);
    return {r.size(), r.value().u8()};
}

}  // namespace

void readRecord(SubrecordReader& r, STATRecord& rec, ReadContext&) {
    while (r.next()) {
        switch (r.tag()) {
            case NAME: takeOnce(rec.name, r.terminated()); break;
            case MODL: takeOnce(rec.model, r.terminated()); break;
            default: return;
        }
    }
}

void writeRecord(RecordWriter& w, const STATRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(MODL, rec.model);
}

void readRecord(SubrecordReader& r, DOORRecord& rec, ReadContext&) {
    while (r.next()) {
        switch (r.tag()) {
            case NAME: takeOnce(rec.name, r.terminated()); break;
            case MODL: takeOnce(rec.model, r.terminated()); break;
            case FNAM: takeOnce(rec.fullName, r.terminated()); break;
            case SCRI: takeOnce(rec.script, r.terminated()); break;
            case SNAM: takeOnce(rec.openSound, r.terminated()); break;
            case ANAM: takeOnce(rec.closeSound, r.terminated()); break;
            default: return;
        }
    }
}

void writeRecord(RecordWriter& w, const DOORRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(MODL, rec.model);
    w.terminated(FNAM, rec.fullName);
    w.terminated(SCRI, rec.script);
    w.terminated(SNAM, rec.openSound);
    w.terminated(ANAM, rec.closeSound);
}

void readRecord(SubrecordReader& r, ACTIRecord& rec, ReadContext&) {
    while (r.next()) {
        switch (r.tag()) {
            case NAME: takeOnce(rec.name, r.terminated()); break;
            case MODL: takeOnce(rec.model, r.terminated()); break;
            case FNAM: takeOnce(rec.fullName, r.terminated()); break;
            case SCRI: takeOnce(rec.script, r.terminated()); break;
            default: return;
        }
    }
}

void writeRecord(RecordWriter& w, const ACTIRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(MODL, rec.model);
    w.terminated(FNAM, rec.fullName);
    w.terminated(SCRI, rec.script);
}

void readRecord(SubrecordReader& r, CONTRecord& rec, ReadContext&) {
    while (r.next()) {
        switch (r.tag()) {
            case NAME: takeOnce(rec.name, r.terminated()); break;
            case MODL: takeOnce(rec.model, r.terminated()); break;
            case FNAM: takeOnce(rec.fullName, r.terminated()); break;
            case SCRI: takeOnce(rec.script, r.terminated()); break;
            case CNDT: takeOnce(rec.capacity, r.fixed<std::uint32_t>()); break;
            case INDX: takeOnce(rec.index, r.fixed<std::uint32_t>()); break;
            case FLAG: takeOnce(rec.containerFlags, readContainerFlags(r)); break;
            case NPCO: rec.contents.push_back(readContainerItem(r)); break;
            default: return;
        }
    }
}

void writeRecord(RecordWriter& w, const CONTRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(MODL, rec.model);
    w.terminated(FNAM, rec.fullName);
    w.fixed(CNDT, rec.capacity);
    if (rec.containerFlags.size != 0) w.value(FLAG, static_cast<std::uint32_t>(rec.containerFlags.value));
    w.fixed(INDX, rec.index);
    w.terminated(SCRI, rec.script);
    writeContainerItems(w, rec.contents);
}

void readRecord(SubrecordReader& r, BODYRecord& rec, ReadContext&) {
    while (r.next()) {
        switch (r.tag()) {
            case NAME: takeOnce(rec.name, r.terminated()); break;
            case MODL: takeOnce(rec.model, r.terminated()); break;
            case FNAM: takeOnce(rec.race, r.terminated()); break;
            case BYDT: takeOnce(rec.bodyData, r.fixed<BodyPartData>()); break;
            default: return;
        }
    }
}

void writeRecord(RecordWriter& w, const BODYRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(MODL, rec.model);
    w.terminated(FNAM, rec.race);
    w.fixed(BYDT, rec.bodyData);
}

void readRecord(SubrecordReader& r, LTEXRecord& rec, ReadContext&) {
    while (r.next()) {
        switch (r.tag()) {
            case NAME: takeOnce(rec.name, r.terminated()); break;
            case INTV: takeOnce(rec.textureIndex, r.fixed<std::int32_t>()); break;
            case DATA: takeOnce(rec.texture, r.terminated()); break;
            default: return;
        }
    }
}

void writeRecord(RecordWriter& w, const LTEXRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.fixed(INTV, rec.textureIndex);
    w.terminated(DATA, rec.texture);
}

}  // namespace vornik
