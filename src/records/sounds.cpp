/*
 * Describes sounds, sound generators and regions as compile-time tables, in which an entry ties a
 * subrecord tag to a record member. One table per record type drives reading, writing, the field
 * descriptions and the check of whether raw data is already in its written form, so a change to an
 * entry reaches all four. Only a region's weather chances need functions of their own, because
 * their number varies.
 */
#include "records/sounds.hpp"

#include "records/field_rules.hpp"
#include "records/subrecord_tags.hpp"

namespace vornik {
namespace {
using namespace rules;
using namespace subrecords;

// The layouts name the parts of the fixed-size structures for the field descriptions. A padding
// entry covers a member that gets no name there.
constexpr Member kSoundDataMembers[] = {number("volume", &SoundData::volume),
                                        number("minimumRange", &SoundData::minimumRange),
                                        number("maximumRange", &SoundData::maximumRange)};
constexpr Layout kSoundData = describe<SoundData>(kSoundDataMembers);
constexpr Member kSoundGeneratorDataMembers[] = {number("soundType", &SoundGeneratorData::soundType),
                                                 padding(&SoundGeneratorData::dropped)};
constexpr Layout kSoundGeneratorData = describe<SoundGeneratorData>(kSoundGeneratorDataMembers);
constexpr Member kRegionColorMembers[] = {number("red", &RegionColor::red), number("green", &RegionColor::green),
                                          number("blue", &RegionColor::blue), padding(&RegionColor::dropped)};
constexpr Layout kRegionColor = describe<RegionColor>(kRegionColorMembers);
constexpr Member kRegionSoundMembers[] = {text("sound", &RegionSoundData::sound),
                                          number("chance", &RegionSoundData::chance)};
constexpr Layout kRegionSound = describe<RegionSoundData>(kRegionSoundMembers);

using Sound = For<SOUNRecord>;
// Entries stand in the order in which they are written. The mark kept on NAME lets it stay in a
// deleted record, where it identifies what was deleted.
constexpr std::tuple kSoundTable{Sound::Text{NAME, "name", &SOUNRecord::name, kept}, Sound::Dele{},
                                 Sound::Text{FNAM, "file", &SOUNRecord::file},
                                 Sound::Fixed<SoundData>{DATA, "data", &SOUNRecord::data, fixedShape(kSoundData)}};

using SoundGenerator = For<SNDGRecord>;
constexpr std::tuple kSoundGeneratorTable{
    SoundGenerator::Text{NAME, "name", &SNDGRecord::name, kept}, SoundGenerator::Dele{},
    SoundGenerator::Fixed<SoundGeneratorData>{DATA, "data", &SNDGRecord::data, fixedShape(kSoundGeneratorData)},
    SoundGenerator::Text{SNAM, "sound", &SNDGRecord::sound},
    SoundGenerator::Text{CNAM, "creature", &SNDGRecord::creature}};

// WEAT: one chance per byte, as many as its size says (ten in current files, eight in older ones).
// An empty one would read as absent, so it ends the decoded part.
using Region = For<REGNRecord>;
void takeWeather(SubrecordReader& r, REGNRecord& rec, NoState&) {
    // weatherSize doubles as the sign that a WEAT was already taken, so a second one ends the
    // decoded part as well.
    if (rec.weatherSize != 0 || r.size() == 0) SubrecordReader::stop();
    std::string_view chances = r.value().bytes(r.size());
    rec.weather.assign(chances.begin(), chances.end());
    // For a WEAT of ten bytes both the list's length and this size become 10.
    rec.weatherSize = r.size();
}
// Mirrors the conditions of takeWeather and must change together with it. The first WEAT with
// content finds count at 0, raises it to 1 and fits; a second finds 1 and ends the decoded part.
Fit fitsWeather(FormCursor& c, std::uint32_t& count) { return c.size() == 0 || count++ != 0 ? Fit::Ends : Fit::Same; }
void putWeather(RecordWriter& w, const REGNRecord& rec, const Put&) {
    // The size only tells whether WEAT is present, while the bytes and their number come from the
    // list. Code that fills weather itself must therefore set weatherSize too, or nothing is
    // written.
    if (rec.weatherSize == 0) return;
    w.sub(WEAT, std::string_view(reinterpret_cast<const char*>(rec.weather.data()), rec.weather.size()));
}
// WEAT is a custom entry since a fixed one has the size of its type. Its reader, writer and fit
// check are passed together, and the chances are dropped from a deleted region.
constexpr std::tuple kRegionTable{
    Region::Text{NAME, "name", &REGNRecord::name, kept},
    Region::Dele{},
    Region::Text{FNAM, "fullName", &REGNRecord::fullName},
    Region::Custom{{"weather", FieldSpec::Count::Single, {WEAT, numbersShape(Scalar::U8)}}, takeWeather, putWeather,
                   Deleted::Dropped, {}, fitsWeather},
    Region::Text{BNAM, "sleepList", &REGNRecord::sleepList},
    Region::Fixed<RegionColor>{CNAM, "mapColor", &REGNRecord::mapColor, fixedShape(kRegionColor)},
    Region::List<RegionSoundData>{SNAM, "sounds", &REGNRecord::sounds, fixedShape(kRegionSound)},
    Region::Fixed<std::uint32_t>{WNAM, "wnam", &REGNRecord::wnam, numberShape(Scalar::U32)}};

// Derived from the tables at compile time, so the descriptions cannot drift from what is read and
// written.
constexpr auto kSoundSpecs = specsOf(kSoundTable);
constexpr auto kSoundGeneratorSpecs = specsOf(kSoundGeneratorTable);
constexpr auto kRegionSpecs = specsOf(kRegionTable);

}  // namespace

// The record's type picks the overload and with it the table. The read context is not used for
// these records.
void readRecord(SubrecordReader& r, SOUNRecord& rec, ReadContext&) { readTable(r, rec, kSoundTable); }
void readRecord(SubrecordReader& r, SNDGRecord& rec, ReadContext&) { readTable(r, rec, kSoundGeneratorTable); }
void readRecord(SubrecordReader& r, REGNRecord& rec, ReadContext&) { readTable(r, rec, kRegionTable); }

// Unlike reading, writing hands its context on to the table code.
void writeRecord(RecordWriter& w, const SOUNRecord& rec, const WriteContext& ctx) { writeTable(w, rec, ctx, kSoundTable); }
void writeRecord(RecordWriter& w, const SNDGRecord& rec, const WriteContext& ctx) {
    writeTable(w, rec, ctx, kSoundGeneratorTable);
}
void writeRecord(RecordWriter& w, const REGNRecord& rec, const WriteContext& ctx) { writeTable(w, rec, ctx, kRegionTable); }

FieldSpecs fieldSpecs(const SOUNRecord&) { return kSoundSpecs; }
FieldSpecs fieldSpecs(const SNDGRecord&) { return kSoundGeneratorSpecs; }
FieldSpecs fieldSpecs(const REGNRecord&) { return kRegionSpecs; }

// The type_identity argument carries no data; it selects the record type where only raw bytes are
// at hand. The result of checkTable stands unchanged, as no rule is added here that spans several
// fields, unlike for scripts or globals.
WrittenForm writtenForm(std::type_identity<SOUNRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, SOUNRecord::dele, kSoundTable);
}
WrittenForm writtenForm(std::type_identity<SNDGRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, SNDGRecord::dele, kSoundGeneratorTable);
}
// The weather rule reaches this check through fitsWeather in the table.
WrittenForm writtenForm(std::type_identity<REGNRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, REGNRecord::dele, kRegionTable);
}

}  // namespace vornik
