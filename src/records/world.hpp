#pragma once
// World objects: statics (STAT), doors (DOOR), activators (ACTI), containers (CONT), body parts
// (BODY) and land textures (LTEX).

#include <vector>

#include "records/common.hpp"

namespace vornik {

struct STATRecord : RecordBase {
    TextField name;   // NAME: the ID
    TextField model;  // MODL
    bool operator==(const STATRecord&) const = default;
};

struct DOORRecord : RecordBase {
    TextField name;        // NAME
    TextField model;       // MODL
    TextField fullName;    // FNAM
    TextField script;      // SCRI
    TextField openSound;   // SNAM: the sound played on opening
    TextField closeSound;  // ANAM
    bool operator==(const DOORRecord&) const = default;
};

struct ACTIRecord : RecordBase {
    TextField name;      // NAME
    TextField model;     // MODL
    TextField fullName;  // FNAM
    TextField script;    // SCRI
    bool operator==(const ACTIRecord&) const = default;
};

struct CONTRecord : RecordBase {
    TextField name;                  // NAME
    TextField model;                 // MODL
    TextField fullName;              // FNAM
    TextField script;                // SCRI
    Field<std::uint32_t> capacity;   // CNDT: a float kept as its bits
    Field<std::uint32_t> index;      // INDX
    Field<std::uint8_t> containerFlags;  // FLAG: its lowest byte; the other three are written as zero
    RecordList<ContainerItem> contents;  // NPCO, in file order
    bool operator==(const CONTRecord&) const = default;
};

#pragma pack(push, 1)
// BYDT of a body part.
struct BodyPartData {
    std::uint8_t part = 0;
    std::uint8_t vampire = 0;
    std::uint8_t flags = 0;
    std::uint8_t partType = 0;
    bool operator==(const BodyPartData&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(BodyPartData) == 4);

struct BODYRecord : RecordBase {
    TextField name;              // NAME
    TextField model;             // MODL
    TextField race;              // FNAM: the race the part belongs to
    Field<BodyPartData> bodyData;  // BYDT
    bool operator==(const BODYRecord&) const = default;
};

struct LTEXRecord : RecordBase {
    TextField name;                    // NAME
    Field<std::int32_t> textureIndex;  // INTV
    TextField texture;                 // DATA: the texture's file name
    bool operator==(const LTEXRecord&) const = default;
};

void readRecord(SubrecordReader& r, STATRecord& rec, ReadContext& ctx);
void writeRecord(RecordWriter& w, const STATRecord& rec, const WriteContext& ctx);
FieldSpecs fieldSpecs(const STATRecord& rec);
WrittenForm writtenForm(std::type_identity<STATRecord>, std::string_view data, std::uint32_t flags);
void readRecord(SubrecordReader& r, DOORRecord& rec, ReadContext& ctx);
void writeRecord(RecordWriter& w, const DOORRecord& rec, const WriteContext& ctx);
FieldSpecs fieldSpecs(const DOORRecord& rec);
WrittenForm writtenForm(std::type_identity<DOORRecord>, std::string_view data, std::uint32_t flags);
void readRecord(SubrecordReader& r, ACTIRecord& rec, ReadContext& ctx);
void writeRecord(RecordWriter& w, const ACTIRecord& rec, const WriteContext& ctx);
FieldSpecs fieldSpecs(const ACTIRecord& rec);
WrittenForm writtenForm(std::type_identity<ACTIRecord>, std::string_view data, std::uint32_t flags);
void readRecord(SubrecordReader& r, CONTRecord& rec, ReadContext& ctx);
void writeRecord(RecordWriter& w, const CONTRecord& rec, const WriteContext& ctx);
FieldSpecs fieldSpecs(const CONTRecord& rec);
WrittenForm writtenForm(std::type_identity<CONTRecord>, std::string_view data, std::uint32_t flags);
void readRecord(SubrecordReader& r, BODYRecord& rec, ReadContext& ctx);
void writeRecord(RecordWriter& w, const BODYRecord& rec, const WriteContext& ctx);
FieldSpecs fieldSpecs(const BODYRecord& rec);
WrittenForm writtenForm(std::type_identity<BODYRecord>, std::string_view data, std::uint32_t flags);
void readRecord(SubrecordReader& r, LTEXRecord& rec, ReadContext& ctx);
void writeRecord(RecordWriter& w, const LTEXRecord& rec, const WriteContext& ctx);
FieldSpecs fieldSpecs(const LTEXRecord& rec);
WrittenForm writtenForm(std::type_identity<LTEXRecord>, std::string_view data, std::uint32_t flags);

}  // namespace vornik
