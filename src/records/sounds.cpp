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

// One subrecord of each tag: true when taken (see readSubrecords).
bool take(SubrecordReader& r, SOUNRecord& rec) {
    switch (r.tag()) {
        case NAME: once(rec.name) = r.terminated(); return true;
        case FNAM: once(rec.file) = r.terminated(); return true;
        case DATA: once(rec.data) = r.fixed<SoundData>(); return true;
        default: return false;
    }
}

bool take(SubrecordReader& r, SNDGRecord& rec) {
    switch (r.tag()) {
        case NAME: once(rec.name) = r.terminated(); return true;
        case DATA: once(rec.data) = layout<SoundGeneratorData>(r); return true;
        case CNAM: once(rec.creature) = r.terminated(); return true;
        case SNAM: once(rec.sound) = r.terminated(); return true;
        default: return false;
    }
}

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

void readRecord(SubrecordReader& r, SOUNRecord& rec, ReadContext&) { readSubrecords(r, rec, [&] { return take(r, rec); }); }
void readRecord(SubrecordReader& r, SNDGRecord& rec, ReadContext&) { readSubrecords(r, rec, [&] { return take(r, rec); }); }
void readRecord(SubrecordReader& r, REGNRecord& rec, ReadContext&) { readSubrecords(r, rec, [&] { return take(r, rec); }); }

void writeRecord(RecordWriter& w, const SOUNRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.terminated(FNAM, rec.file);
    w.fixed(DATA, rec.data);
}

void writeRecord(RecordWriter& w, const SNDGRecord& rec, const WriteContext&) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.fixed(DATA, rec.data);
    w.terminated(SNAM, rec.sound);
    w.terminated(CNAM, rec.creature);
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
