#include "records/world.hpp"

#include "records/field_rules.hpp"

#include "records/actors.hpp"

namespace vornik {
namespace {
using namespace rules;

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
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); return true;
            case MODL: once(rec.model) = r.terminated(); return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const STATRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(MODL, rec.model);
}

void readRecord(SubrecordReader& r, DOORRecord& rec, ReadContext&) {
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); return true;
            case MODL: once(rec.model) = r.terminated(); return true;
            case FNAM: once(rec.fullName) = r.terminated(); return true;
            case SCRI: once(rec.script) = r.terminated(); return true;
            case SNAM: once(rec.openSound) = r.terminated(); return true;
            case ANAM: once(rec.closeSound) = r.terminated(); return true;
            default: return false;
        }
    });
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
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); return true;
            case MODL: once(rec.model) = r.terminated(); return true;
            case FNAM: once(rec.fullName) = r.terminated(); return true;
            case SCRI: once(rec.script) = r.terminated(); return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const ACTIRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(MODL, rec.model);
    w.terminated(FNAM, rec.fullName);
    w.terminated(SCRI, rec.script);
}

void readRecord(SubrecordReader& r, CONTRecord& rec, ReadContext&) {
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); return true;
            case MODL: once(rec.model) = r.terminated(); return true;
            case FNAM: once(rec.fullName) = r.terminated(); return true;
            case SCRI: once(rec.script) = r.terminated(); return true;
            case CNDT: once(rec.capacity) = r.fixed<std::uint32_t>(); return true;
            case INDX: once(rec.index) = r.fixed<std::uint32_t>(); return true;
            case FLAG: once(rec.containerFlags) = readContainerFlags(r); return true;
            case NPCO: rec.contents.push_back(readContainerItem(r)); return true;
            default: return false;
        }
    });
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
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); return true;
            case MODL: once(rec.model) = r.terminated(); return true;
            case FNAM: once(rec.race) = r.terminated(); return true;
            case BYDT: once(rec.bodyData) = r.fixed<BodyPartData>(); return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const BODYRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(MODL, rec.model);
    w.terminated(FNAM, rec.race);
    w.fixed(BYDT, rec.bodyData);
}

void readRecord(SubrecordReader& r, LTEXRecord& rec, ReadContext&) {
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); return true;
            case INTV: once(rec.textureIndex) = r.fixed<std::int32_t>(); return true;
            case DATA: once(rec.texture) = r.terminated(); return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const LTEXRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.fixed(INTV, rec.textureIndex);
    w.terminated(DATA, rec.texture);
}

}  // namespace vornik
