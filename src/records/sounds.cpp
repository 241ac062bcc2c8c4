#include "records/sounds.hpp"

#include "records/field_rules.hpp"

namespace vornik {
namespace {
using namespace rules;

constexpr Tag NAME = fourcc("NAME"), FNAM = fourcc("FNAM"), DATA = fourcc("DATA"), CNAM = fourcc("CNAM"),
              SNAM = fourcc("SNAM"), WEAT = fourcc("WEAT"), BNAM = fourcc("BNAM"), WNAM = fourcc("WNAM");

// WEAT: one chance per byte. An empty one would read as absent, so it ends the decoded part.
void readWeather(SubrecordReader& r, REGNRecord& rec) {
    if (rec.weatherSize != 0 || r.size() == 0) SubrecordReader::stop();
    std::string_view chances = r.value().bytes(r.size());
    rec.weather.assign(chances.begin(), chances.end());
    rec.weatherSize = r.size();
}

void writeWeather(RecordWriter& w, const REGNRecord& rec) {
    if (rec.weatherSize == 0) return;
    w.sub(WEAT, std::string_view(reinterpret_cast<const char*>(rec.weather.data()), rec.weather.size()));
}

// The fields of sounds and sound generators, in the writer's order.
constexpr std::tuple kSoundFields{Listed{FNAM, &SOUNRecord::file}, Listed{DATA, &SOUNRecord::data}};
constexpr std::tuple kSoundGeneratorFields{Listed{DATA, &SNDGRecord::data}, Listed{SNAM, &SNDGRecord::sound},
                                           Listed{CNAM, &SNDGRecord::creature}};

// One subrecord of a region: true when taken (see readSubrecords).
bool take(SubrecordReader& r, REGNRecord& rec) {
    switch (r.tag()) {
        case NAME: once(rec.name) = r.terminated(); return true;
        case FNAM: once(rec.fullName) = r.terminated(); return true;
        case WEAT: readWeather(r, rec); return true;
        case BNAM: once(rec.sleepList) = r.terminated(); return true;
        case CNAM: once(rec.mapColor) = layout<RegionColor>(r); return true;
        case SNAM: rec.sounds.push_back(r.fixed<RegionSoundData>()); return true;
        case WNAM: once(rec.wnam) = r.fixed<std::uint32_t>(); return true;
        default: return false;
    }
}

}  // namespace

void readRecord(SubrecordReader& r, SOUNRecord& rec, ReadContext&) { readFields(r, rec, kSoundFields); }
void readRecord(SubrecordReader& r, SNDGRecord& rec, ReadContext&) { readFields(r, rec, kSoundGeneratorFields); }
void readRecord(SubrecordReader& r, REGNRecord& rec, ReadContext&) { readSubrecords(r, rec, take); }

void writeRecord(RecordWriter& w, const SOUNRecord& rec, const WriteContext&) { writeFields(w, rec, kSoundFields); }

void writeRecord(RecordWriter& w, const SNDGRecord& rec, const WriteContext&) {
    writeFields(w, rec, kSoundGeneratorFields);
}

void writeRecord(RecordWriter& w, const REGNRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(FNAM, rec.fullName);
    writeWeather(w, rec);
    w.terminated(BNAM, rec.sleepList);
    w.fixed(CNAM, rec.mapColor);
    for (const RegionSound& s : rec.sounds) w.fixed(SNAM, s);
    w.fixed(WNAM, rec.wnam);
}

}  // namespace vornik
