#pragma once
// Cell records (CELL) with their references.
//
// Not decoded yet: records of these tags are read and written undecoded, in the unknown
// array, until their structures, readers and writers are added here.

#include "records/common.hpp"

namespace vornik {

struct CELLRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const CELLRecord&) const = default;
};

}  // namespace vornik
