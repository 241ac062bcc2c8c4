#pragma once
// The TES3 file header: the first record of every data file.

#include <vector>

#include "records/common.hpp"

namespace vornik {

#pragma pack(push, 1)
// HEDR's value.
struct TES3Header {
    std::array<std::uint8_t, 4> version{};  // kept as read
    std::uint32_t fileType = 0;             // the writer puts its own value here
    FixedText<32> author{};
    FixedText<256> description{};
    std::uint32_t recordCount = 0;          // records after the header; the writer puts its own value
    bool operator==(const TES3Header&) const = default;
};
// GMDT: the game data of a savegame, never interpreted.
struct TES3GameData {
    std::array<std::uint32_t, 6> words{};
    FixedText<64> text1{};
    std::uint32_t word = 0;
    FixedText<32> text2{};
    bool operator==(const TES3GameData&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(TES3Header) == 300);
static_assert(sizeof(TES3GameData) == 124);

// One master file the data file depends on: a MAST text and the DATA that follows it.
struct MasterFile {
    std::uint32_t mastSize = 0;  // terminator included
    Text name;
    std::uint32_t dataSize = 0;
    std::array<std::uint8_t, 8> data{};
    bool operator==(const MasterFile&) const = default;
};

struct TES3Record : RecordBase {
    Field<TES3Header> hedr;
    std::vector<MasterFile> masters;
    Field<TES3GameData> gmdt;
    Field<std::array<std::uint8_t, 20>> scrd;
    std::uint32_t scrsSize = 0;
    Bytes scrs;  // 65,536 bytes of a savegame's screenshot when scrsSize is not 0
    bool operator==(const TES3Record&) const = default;
};

void readRecord(SubrecordReader& r, TES3Record& rec, ReadContext& ctx);
// Puts HEDR with the context's file type and total - 1 as its record count.
void writeRecord(RecordWriter& w, const TES3Record& rec, const WriteContext& ctx);
FieldSpecs fieldSpecs(const TES3Record& rec);
WrittenForm writtenForm(std::type_identity<TES3Record>, std::string_view data, std::uint32_t flags);

}  // namespace vornik
