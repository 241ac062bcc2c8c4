#include "records/world.hpp"

#include "records/actors.hpp"

namespace vornik {
namespace {
constexpr Tag NAME = fourcc("NAME"), MODL = fourcc("MODL"), FNAM = fourcc("FNAM"), SCRI = fourcc("SCRI"),
              SNAM = fourcc("SNAM"), ANAM = fourcc("ANAM"), CNDT = fourcc("CNDT"), INDX = fourcc("INDX"),
              FLAG = fourcc("FLAG"), NPCO = fourcc("NPCO"), BYDT = fourcc("BYDT"), INTV = fourcc("INTV"),
              DATA = fourcc("DATA");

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
            case MODL: take(rec, rec.model, r.terminated()); break;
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
            case MODL: take(rec, rec.model, r.terminated()); break;
            case FNAM: take(rec, rec.fullName, r.terminated()); break;
            case SCRI: take(rec, rec.script, r.terminated()); break;
            case SNAM: take(rec, rec.openSound, r.terminated()); break;
            case ANAM: take(rec, rec.closeSound, r.terminated()); break;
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
            case MODL: take(rec, rec.model, r.terminated()); break;
            case FNAM: take(rec, rec.fullName, r.terminated()); break;
            case SCRI: take(rec, rec.script, r.terminated()); break;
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
            case MODL: take(rec, rec.model, r.terminated()); break;
            case FNAM: take(rec, rec.fullName, r.terminated()); break;
            case SCRI: take(rec, rec.script, r.terminated()); break;
            case CNDT: take(rec, rec.capacity, r.fixed<std::uint32_t>()); break;
            case INDX: take(rec, rec.index, r.fixed<std::uint32_t>()); break;
            case FLAG: take(rec, rec.containerFlags, readContainerFlags(r)); break;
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
            case MODL: take(rec, rec.model, r.terminated()); break;
            case FNAM: take(rec, rec.race, r.terminated()); break;
            case BYDT: take(rec, rec.bodyData, r.fixed<BodyPartData>()); break;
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
            case INTV: take(rec, rec.textureIndex, r.fixed<std::int32_t>()); break;
            case DATA: take(rec, rec.texture, r.terminated()); break;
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
