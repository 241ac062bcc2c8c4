#pragma once
// Settings and globals: GMST, GLOB, SSCR.
//
// Not decoded yet: records of these tags are read and written undecoded, in the unknown
// array, until their structures, readers and writers are added here.

#include "records/common.hpp"

namespace vornik {

struct GMSTRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const GMSTRecord&) const = default;
};

struct GLOBRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const GLOBRecord&) const = default;
};

struct SSCRRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const SSCRRecord&) const = default;
};

}  // namespace vornik
