#pragma once
// Path grids (PGRD).
//
// Not decoded yet: records of these tags are read and written undecoded, in the unknown
// array, until their structures, readers and writers are added here.

#include "records/common.hpp"

namespace vornik {

struct PGRDRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const PGRDRecord&) const = default;
};

}  // namespace vornik
