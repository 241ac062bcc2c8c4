#pragma once
// Magic: MGEF, SPEL, ENCH, ALCH, INGR.
//
// Not decoded yet: records of these tags are read and written undecoded, in the unknown
// array, until their structures, readers and writers are added here.

#include "records/common.hpp"

namespace vornik {

struct MGEFRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const MGEFRecord&) const = default;
};

struct SPELRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const SPELRecord&) const = default;
};

struct ENCHRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const ENCHRecord&) const = default;
};

struct ALCHRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const ALCHRecord&) const = default;
};

struct INGRRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const INGRRecord&) const = default;
};

}  // namespace vornik
