#pragma once
// Character definitions: CLAS, FACT, RACE, SKIL, BSGN.
//
// Not decoded yet: records of these tags are read and written undecoded, in the unknown
// array, until their structures, readers and writers are added here.

#include "records/common.hpp"

namespace vornik {

struct CLASRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const CLASRecord&) const = default;
};

struct FACTRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const FACTRecord&) const = default;
};

struct RACERecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const RACERecord&) const = default;
};

struct SKILRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const SKILRecord&) const = default;
};

struct BSGNRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const BSGNRecord&) const = default;
};

}  // namespace vornik
