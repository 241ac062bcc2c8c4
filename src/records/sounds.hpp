#pragma once
// Sounds and regions: SOUN, SNDG, REGN.
//
// Not decoded yet: records of these tags are read and written undecoded, in the unknown
// array, until their structures, readers and writers are added here.

#include "records/common.hpp"

namespace vornik {

struct SOUNRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const SOUNRecord&) const = default;
};

struct SNDGRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const SNDGRecord&) const = default;
};

struct REGNRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const REGNRecord&) const = default;
};

}  // namespace vornik
