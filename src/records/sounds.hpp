#pragma once
// Sounds and regions: SOUN (a sound), SNDG (a sound generator), REGN (a region).

#include <vector>

#include "records/common.hpp"

namespace vornik {

#pragma pack(push, 1)
// SOUN DATA.
struct SoundData {
    std::uint8_t volume = 0;
    std::uint8_t minimumRange = 0;
    std::uint8_t maximumRange = 0;
    bool operator==(const SoundData&) const = default;
};

// SNDG DATA.
struct SoundGeneratorData {
    std::uint8_t soundType = 0;             // lowest byte of the DATA word: the event that plays the sound
    std::array<std::uint8_t, 3> dropped{};  // the rest of the word: written as zero
    bool operator==(const SoundGeneratorData&) const = default;
};

// REGN CNAM: the region's colour on the map.
struct RegionColor {
    std::uint8_t red = 0, green = 0, blue = 0;
    std::array<std::uint8_t, 1> dropped{};  // the fourth byte: written as zero
    bool operator==(const RegionColor&) const = default;
};

// REGN SNAM: one ambient sound.
struct RegionSoundData {
    FixedText<32> sound{};  // ID of the sound, zero padded
    std::uint8_t chance = 0;
    bool operator==(const RegionSoundData&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(SoundData) == 3);
static_assert(sizeof(SoundGeneratorData) == 4);
static_assert(sizeof(RegionColor) == 4);
static_assert(sizeof(RegionSoundData) == 33);

// One SNAM of a region: its stored size and value.
using RegionSound = Field<RegionSoundData>;

struct SOUNRecord : RecordBase {
    TextField name;  // NAME: the sound's ID
    TextField file;  // FNAM: the sound file
    Field<SoundData> data;
    bool operator==(const SOUNRecord&) const = default;
};

struct SNDGRecord : RecordBase {
    TextField name;  // NAME: the generator's ID
    Field<SoundGeneratorData> data;
    TextField creature;  // CNAM: ID of the creature, empty for a generic generator
    TextField sound;     // SNAM: ID of the sound played
    bool operator==(const SNDGRecord&) const = default;
};

struct REGNRecord : RecordBase {
    TextField name;                     // NAME: the region's ID
    TextField fullName;                 // FNAM
    std::uint32_t weatherSize = 0;      // WEAT's stored size: the number of weather chances
    std::vector<std::uint8_t> weather;  // one percentage per kind of weather
    TextField sleepList;                // BNAM: leveled creature list used when the player sleeps
    Field<RegionColor> mapColor;        // CNAM
    std::vector<RegionSound> sounds;    // SNAM, in file order
    Field<std::uint32_t> wnam;          // WNAM, kept as read
    bool operator==(const REGNRecord&) const = default;
};

void readRecord(SubrecordReader& r, SOUNRecord& rec, ReadContext& ctx);
void readRecord(SubrecordReader& r, SNDGRecord& rec, ReadContext& ctx);
// WEAT takes as many chances as its size says (ten in current files, eight in older ones).
// Every SNAM joins the sound list in file order, also one of a later run.
void readRecord(SubrecordReader& r, REGNRecord& rec, ReadContext& ctx);

// NAME, then DELE alone when deleted; otherwise each tag's own order (SNDG: SNAM before CNAM).
void writeRecord(RecordWriter& w, const SOUNRecord& rec, const WriteContext& ctx);
void writeRecord(RecordWriter& w, const SNDGRecord& rec, const WriteContext& ctx);
// A region read without WEAT is written without it.
void writeRecord(RecordWriter& w, const REGNRecord& rec, const WriteContext& ctx);

FieldSpecs fieldSpecs(const SOUNRecord& rec);
WrittenForm writtenForm(std::type_identity<SOUNRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const SNDGRecord& rec);
WrittenForm writtenForm(std::type_identity<SNDGRecord>, std::string_view data, std::uint32_t flags);
FieldSpecs fieldSpecs(const REGNRecord& rec);
WrittenForm writtenForm(std::type_identity<REGNRecord>, std::string_view data, std::uint32_t flags);

}  // namespace vornik
