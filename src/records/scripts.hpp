#pragma once
// Scripts (SCPT): the header with the script's name and variable counts, the names of its local
// variables, the compiled script, its source text and, in savegames, the current values of its
// local variables.
//
// Scripts have no deleted form: a DELE subrecord is not part of a script and stays undecoded.

#include <vector>

#include "records/common.hpp"

namespace vornik {

#pragma pack(push, 1)
// SCHD.
struct ScriptHeader {
    FixedText<32> name{};  // the script's ID, zero padded
    std::int32_t shortCount = 0;
    std::int32_t longCount = 0;
    std::int32_t floatCount = 0;
    std::int32_t compiledSize = 0;
    std::int32_t localVarSize = 0;
    bool operator==(const ScriptHeader&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(ScriptHeader) == 52);

struct SCPTRecord : RecordBase {
    static constexpr DeleMode dele = DeleMode::Keep;

    Field<ScriptHeader> header;
    // SCVR: the variable names, split by the header's counts.
    std::uint32_t scvrSize = 0;
    std::vector<Bytes> shortNames;
    std::vector<Bytes> longNames;
    std::vector<Bytes> floatNames;
    TextField compiled;  // SCDT, byte for byte
    TextField source;    // SCTX, plain
    TextField reference;  // RNAM, savegames
    std::uint32_t slsdSize = 0;
    std::vector<std::int16_t> shortValues;  // SLSD, savegames
    std::uint32_t slfdSize = 0;
    std::vector<float> floatValues;  // SLFD, savegames
    TextField variableCounts;        // SLCS, savegames, byte for byte
    bool operator==(const SCPTRecord&) const = default;
};

// The variable names come after SCHD; an SCVR whose names do not match the header's counts, or
// would not be written back as they stand, ends the decoded part.
void readRecord(SubrecordReader& r, SCPTRecord& rec, ReadContext& ctx);
// SCHD, SCVR, SCDT, SCTX, SLCS, SLSD, SLFD, RNAM. SCTX is written even when empty, except to a
// savegame. A subrecord whose size says it has a value that the record does not hold cannot be
// written: WriteError with the exclamation icon.
void writeRecord(RecordWriter& w, const SCPTRecord& rec, const WriteContext& ctx);
FieldSpecs fieldSpecs(const SCPTRecord& rec);
WrittenForm writtenForm(std::type_identity<SCPTRecord>, std::string_view data, std::uint32_t flags);

}  // namespace vornik
