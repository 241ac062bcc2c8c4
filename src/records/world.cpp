/*
 * Reads, writes, describes and checks six kinds of world object from one constexpr table per
 * record type. An entry ties a subrecord tag to a field name, a record member and a rule for its
 * value. The public functions at the end only hand the matching table to readTable, writeTable or
 * checkTable, or return the specs derived from it, so a changed entry changes all four at once.
 * Only a container's FLAG needs handlers of its own, because part of its value is not stored.
 */
#include "records/world.hpp"

#include "records/field_rules.hpp"
#include "records/subrecord_tags.hpp"

namespace vornik {
namespace {
using namespace rules;
using namespace subrecords;

// Listed in the order of the struct, one byte each, so they cover all four bytes of BYDT. A member
// added to BodyPartData has to be added here too, since the field's shape is built from this list.
constexpr Member kBodyPartDataMembers[] = {
    number("part", &BodyPartData::part), number("vampire", &BodyPartData::vampire),
    number("flags", &BodyPartData::flags), number("partType", &BodyPartData::partType)};
constexpr Layout kBodyPartData = describe<BodyPartData>(kBodyPartDataMembers);

using Stat = For<STATRecord>;
// The mark kept is for the field that stays in a deleted record: NAME still identifies it, while
// an unmarked field such as MODL goes.
constexpr std::tuple kStatTable{Stat::Text{NAME, "name", &STATRecord::name, kept}, Stat::Dele{},
                                Stat::Text{MODL, "model", &STATRecord::model}};

using Door = For<DOORRecord>;
constexpr std::tuple kDoorTable{Door::Text{NAME, "name", &DOORRecord::name, kept},
                                Door::Dele{},
                                Door::Text{MODL, "model", &DOORRecord::model},
                                Door::Text{FNAM, "fullName", &DOORRecord::fullName},
                                Door::Text{SCRI, "script", &DOORRecord::script},
                                Door::Text{SNAM, "openSound", &DOORRecord::openSound},
                                Door::Text{ANAM, "closeSound", &DOORRecord::closeSound}};

using Activator = For<ACTIRecord>;
constexpr std::tuple kActivatorTable{Activator::Text{NAME, "name", &ACTIRecord::name, kept}, Activator::Dele{},
                                     Activator::Text{MODL, "model", &ACTIRecord::model},
                                     Activator::Text{FNAM, "fullName", &ACTIRecord::fullName},
                                     Activator::Text{SCRI, "script", &ACTIRecord::script}};

// FLAG of a container: the lowest byte of its word is kept, the other three are written as zero.
using Container = For<CONTRecord>;
// Reading accepts any upper three bytes and forgets them; fitsContainerFlags is what notices that
// they were not zero.
void takeContainerFlags(SubrecordReader& r, CONTRecord& rec, NoState&) {
    // Checked first because only one byte is read below, which alone would let a FLAG of another
    // length pass.
    r.expectSize(4);
    // The size is stored beside the byte so that a FLAG whose value is 0 can be told from an
    // absent one.
    once(rec.containerFlags) = {r.size(), r.value().u8()};
}
// Judges the stored bytes without building a record, and has to agree with what takeContainerFlags
// accepts and putContainerFlags writes.
Fit fitsContainerFlags(FormCursor& c, std::uint32_t& count) {
    // count is 0 at the first FLAG and 1 at a second, which therefore ends the form. A wrong size
    // returns before the count is raised.
    if (c.size() != 4 || count++ != 0) return Fit::Ends;
    // Bytes 08 00 00 00 would be written back unchanged, so they are Same; 08 00 01 00 would come
    // out as 08 00 00 00, so they are Differs.
    return zeroBytes(c.value(), 1, 4) ? Fit::Same : Fit::Differs;
}
void putContainerFlags(RecordWriter& w, const CONTRecord& rec, const Put&) {
    // Tests the size, not the value, so flags of 0 are still written. The cast widens the byte to
    // the four-byte word that reading demands.
    if (rec.containerFlags.size != 0) w.value(FLAG, static_cast<std::uint32_t>(rec.containerFlags.value));
}
// SCRI stands after INDX although the struct has script before capacity: the table has its own
// order. The capacity is described as a float but held as a u32, so its bits survive unchanged;
// 100.0 is held as 0x42C80000.
constexpr std::tuple kContainerTable{
    Container::Text{NAME, "name", &CONTRecord::name, kept},
    Container::Dele{},
    Container::Text{MODL, "model", &CONTRecord::model},
    Container::Text{FNAM, "fullName", &CONTRecord::fullName},
    Container::Fixed<std::uint32_t>{CNDT, "capacity", &CONTRecord::capacity, numberShape(Scalar::F32)},
    Container::Custom{{"containerFlags", FieldSpec::Count::Single, {FLAG, numberShape(Scalar::U32)}},
                      takeContainerFlags, putContainerFlags, Deleted::Dropped, {}, fitsContainerFlags},
    Container::Fixed<std::uint32_t>{INDX, "index", &CONTRecord::index, numberShape(Scalar::U32)},
    Container::Text{SCRI, "script", &CONTRecord::script},
    Container::Inventory{&CONTRecord::contents}};

using BodyPart = For<BODYRecord>;
// FNAM holds the race here, not a display name as in the door, activator and container tables.
constexpr std::tuple kBodyPartTable{
    BodyPart::Text{NAME, "name", &BODYRecord::name, kept}, BodyPart::Dele{},
    BodyPart::Text{MODL, "model", &BODYRecord::model}, BodyPart::Text{FNAM, "race", &BODYRecord::race},
    BodyPart::Fixed<BodyPartData>{BYDT, "bodyData", &BODYRecord::bodyData, fixedShape(kBodyPartData)}};

using LandTexture = For<LTEXRecord>;
// DATA is a text in this record, not a block of fixed size, and INTV is signed.
constexpr std::tuple kLandTextureTable{
    LandTexture::Text{NAME, "name", &LTEXRecord::name, kept}, LandTexture::Dele{},
    LandTexture::Fixed<std::int32_t>{INTV, "textureIndex", &LTEXRecord::textureIndex, numberShape(Scalar::I32)},
    LandTexture::Text{DATA, "texture", &LTEXRecord::texture}};

// Worked out at compile time, so these must follow the tables they are derived from.
constexpr auto kStatSpecs = specsOf(kStatTable);
constexpr auto kDoorSpecs = specsOf(kDoorTable);
constexpr auto kActivatorSpecs = specsOf(kActivatorTable);
constexpr auto kContainerSpecs = specsOf(kContainerTable);
constexpr auto kBodyPartSpecs = specsOf(kBodyPartTable);
constexpr auto kLandTextureSpecs = specsOf(kLandTextureTable);

}  // namespace

void readRecord(SubrecordReader& r, STATRecord& rec, ReadContext&) { readTable(r, rec, kStatTable); }
void writeRecord(RecordWriter& w, const STATRecord& rec, const WriteContext& ctx) { writeTable(w, rec, ctx, kStatTable); }
// The record is unnamed because only its type matters: it selects the overload, and the answer is
// the same for every STATRecord.
FieldSpecs fieldSpecs(const STATRecord&) { return kStatSpecs; }

void readRecord(SubrecordReader& r, DOORRecord& rec, ReadContext&) { readTable(r, rec, kDoorTable); }
void writeRecord(RecordWriter& w, const DOORRecord& rec, const WriteContext& ctx) { writeTable(w, rec, ctx, kDoorTable); }
FieldSpecs fieldSpecs(const DOORRecord&) { return kDoorSpecs; }

void readRecord(SubrecordReader& r, ACTIRecord& rec, ReadContext&) { readTable(r, rec, kActivatorTable); }
void writeRecord(RecordWriter& w, const ACTIRecord& rec, const WriteContext& ctx) {
    writeTable(w, rec, ctx, kActivatorTable);
}
FieldSpecs fieldSpecs(const ACTIRecord&) { return kActivatorSpecs; }

void readRecord(SubrecordReader& r, CONTRecord& rec, ReadContext&) { readTable(r, rec, kContainerTable); }
void writeRecord(RecordWriter& w, const CONTRecord& rec, const WriteContext& ctx) {
    writeTable(w, rec, ctx, kContainerTable);
}
FieldSpecs fieldSpecs(const CONTRecord&) { return kContainerSpecs; }

void readRecord(SubrecordReader& r, BODYRecord& rec, ReadContext&) { readTable(r, rec, kBodyPartTable); }
void writeRecord(RecordWriter& w, const BODYRecord& rec, const WriteContext& ctx) {
    writeTable(w, rec, ctx, kBodyPartTable);
}
FieldSpecs fieldSpecs(const BODYRecord&) { return kBodyPartSpecs; }

void readRecord(SubrecordReader& r, LTEXRecord& rec, ReadContext&) { readTable(r, rec, kLandTextureTable); }
void writeRecord(RecordWriter& w, const LTEXRecord& rec, const WriteContext& ctx) {
    writeTable(w, rec, ctx, kLandTextureTable);
}
FieldSpecs fieldSpecs(const LTEXRecord&) { return kLandTextureSpecs; }

// There is no record object at this point, only its bytes and flags, so an empty type_identity
// selects the overload.
WrittenForm writtenForm(std::type_identity<STATRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, STATRecord::dele, kStatTable);
}
WrittenForm writtenForm(std::type_identity<DOORRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, DOORRecord::dele, kDoorTable);
}
WrittenForm writtenForm(std::type_identity<ACTIRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, ACTIRecord::dele, kActivatorTable);
}
// Reaches fitsContainerFlags through the table, so a container that reads without complaint can
// still be reported as differing from its written form.
WrittenForm writtenForm(std::type_identity<CONTRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, CONTRecord::dele, kContainerTable);
}
WrittenForm writtenForm(std::type_identity<BODYRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, BODYRecord::dele, kBodyPartTable);
}
WrittenForm writtenForm(std::type_identity<LTEXRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, LTEXRecord::dele, kLandTextureTable);
}

}  // namespace vornik
