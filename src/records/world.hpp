#pragma once
// World objects: STAT, DOOR, ACTI, CONT, BODY, LTEX.
//
// Not decoded yet: records of these tags are read and written undecoded, in the unknown
// array, until their structures, readers and writers are added here.

#include "records/common.hpp"

namespace vornik {

struct STATRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const STATRecord&) const = default;
};

struct DOORRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const DOORRecord&) const = default;
};

struct ACTIRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const ACTIRecord&) const = default;
};

struct CONTRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const CONTRecord&) const = default;
};

struct BODYRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const BODYRecord&) const = default;
};

struct LTEXRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const LTEXRecord&) const = default;
};

}  // namespace vornik
