#include "records/world.hpp"

#include "records/actors.hpp"
#include "records/field_rules.hpp"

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

// The fields of the families that are a NAME and single fields, in the writer's order.
constexpr std::tuple kStatFields{Listed{MODL, &STATRecord::model}};
constexpr std::tuple kDoorFields{Listed{MODL, &DOORRecord::model}, Listed{FNAM, &DOORRecord::fullName},
                                 Listed{SCRI, &DOORRecord::script}, Listed{SNAM, &DOORRecord::openSound},
                                 Listed{ANAM, &DOORRecord::closeSound}};
constexpr std::tuple kActivatorFields{Listed{MODL, &ACTIRecord::model}, Listed{FNAM, &ACTIRecord::fullName},
                                      Listed{SCRI, &ACTIRecord::script}};
constexpr std::tuple kBodyPartFields{Listed{MODL, &BODYRecord::model}, Listed{FNAM, &BODYRecord::race},
                                     Listed{BYDT, &BODYRecord::bodyData}};
constexpr std::tuple kLandTextureFields{Listed{INTV, &LTEXRecord::textureIndex},
                                        Listed{DATA, &LTEXRecord::texture}};

}  // namespace

void readRecord(SubrecordReader& r, STATRecord& rec, ReadContext&) { readFields(r, rec, kStatFields); }

void writeRecord(RecordWriter& w, const STATRecord& rec, const WriteContext&) { writeFields(w, rec, kStatFields); }

void readRecord(SubrecordReader& r, DOORRecord& rec, ReadContext&) { readFields(r, rec, kDoorFields); }

void writeRecord(RecordWriter& w, const DOORRecord& rec, const WriteContext&) { writeFields(w, rec, kDoorFields); }

void readRecord(SubrecordReader& r, ACTIRecord& rec, ReadContext&) { readFields(r, rec, kActivatorFields); }

void writeRecord(RecordWriter& w, const ACTIRecord& rec, const WriteContext&) {
    writeFields(w, rec, kActivatorFields);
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

void readRecord(SubrecordReader& r, BODYRecord& rec, ReadContext&) { readFields(r, rec, kBodyPartFields); }

void writeRecord(RecordWriter& w, const BODYRecord& rec, const WriteContext&) { writeFields(w, rec, kBodyPartFields); }

void readRecord(SubrecordReader& r, LTEXRecord& rec, ReadContext&) { readFields(r, rec, kLandTextureFields); }

void writeRecord(RecordWriter& w, const LTEXRecord& rec, const WriteContext&) {
    writeFields(w, rec, kLandTextureFields);
}

}  // namespace vornik
