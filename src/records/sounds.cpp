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

}  // namespace

void readRecord(SubrecordReader& r, SOUNRecord& rec, ReadContext&) {
    while (r.next()) {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); break;
            case FNAM: once(rec.file) = r.terminated(); break;
            case DATA: once(rec.data) = r.fixed<SoundData>(); break;
            default: return;
        }
    }
}

void readRecord(SubrecordReader& r, SNDGRecord& rec, ReadContext&) {
    while (r.next()) {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); break;
            case DATA: once(rec.data) = layout<SoundGeneratorData>(r); break;
            case CNAM: once(rec.creature) = r.terminated(); break;
            case SNAM: once(rec.sound) = r.terminated(); break;
            default: return;
        }
    }
}

void readRecord(SubrecordReader& r, REGNRecord& rec, ReadContext&) {
    while (r.next()) {
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); break;
            case FNAM: once(rec.fullName) = r.terminated(); break;
            case WEAT: readWeather(r, rec); break;
            case BNAM: once(rec.sleepList) = r.terminated(); break;
            case CNAM: once(rec.mapColor) = layout<RegionColor>(r); break;
            case SNAM: rec.sounds.push_back(r.fixed<RegionSoundData>()); break;
            case WNAM: once(rec.wnam) = r.fixed<std::uint32_t>(); break;
            default: return;
        }
    }
}

void writeRecord(RecordWriter& w, const SOUNRecord& rec, const WriteContext&) {
    if (!writeName(w, rec.name, rec)) return;
    w.terminated(FNAM, rec.file);
    w.fixed(DATA, rec.data);
}

void writeRecord(RecordWriter& w, const SNDGRecord& rec, const WriteContext&) {
    if (!writeName(w, rec.name, rec)) return;
    w.fixed(DATA, rec.data);
    w.terminated(SNAM, rec.sound);
    w.terminated(CNAM, rec.creature);
}

void writeRecord(RecordWriter& w, const REGNRecord& rec, const WriteContext&) {
    if (!writeName(w, rec.name, rec)) return;
    w.terminated(FNAM, rec.fullName);
    writeWeather(w, rec);
    w.terminated(BNAM, rec.sleepList);
    w.fixed(CNAM, rec.mapColor);
    for (const RegionSound& s : rec.sounds) w.fixed(SNAM, s);
    w.fixed(WNAM, rec.wnam);
}

}  // namespace vornik
