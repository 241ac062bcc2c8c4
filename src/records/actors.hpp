#pragma once
// Actor records: NPCs (NPC_) and creatures (CREA).
//
// Not decoded yet: records of these tags are read and written undecoded, in the unknown
// array, until their structures, readers and writers are added here.

#include "records/common.hpp"

namespace vornik {

struct NPC_Record : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const NPC_Record&) const = default;
};

struct CREARecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const CREARecord&) const = default;
};

}  // namespace vornik
