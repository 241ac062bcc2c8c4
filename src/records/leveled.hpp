#pragma once
// Leveled lists: LEVI, LEVC.
//
// Not decoded yet: records of these tags are read and written undecoded, in the unknown
// array, until their structures, readers and writers are added here.

#include "records/common.hpp"

namespace vornik {

struct LEVIRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const LEVIRecord&) const = default;
};

struct LEVCRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const LEVCRecord&) const = default;
};

}  // namespace vornik
