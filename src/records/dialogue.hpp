#pragma once
// Dialogue records: topics (DIAL) and responses (INFO).
//
// Not decoded yet: records of these tags are read and written undecoded, in the unknown
// array, until their structures, readers and writers are added here.

#include "records/common.hpp"

namespace vornik {

struct DIALRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const DIALRecord&) const = default;
};

struct INFORecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const INFORecord&) const = default;
};

}  // namespace vornik
