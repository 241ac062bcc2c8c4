#pragma once
// Items: WEAP, ARMO, CLOT, BOOK, MISC, LIGH, APPA, LOCK, PROB, REPA.
//
// Not decoded yet: records of these tags are read and written undecoded, in the unknown
// array, until their structures, readers and writers are added here.

#include "records/common.hpp"

namespace vornik {

struct WEAPRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const WEAPRecord&) const = default;
};

struct ARMORecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const ARMORecord&) const = default;
};

struct CLOTRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const CLOTRecord&) const = default;
};

struct BOOKRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const BOOKRecord&) const = default;
};

struct MISCRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const MISCRecord&) const = default;
};

struct LIGHRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const LIGHRecord&) const = default;
};

struct APPARecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const APPARecord&) const = default;
};

struct LOCKRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const LOCKRecord&) const = default;
};

struct PROBRecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const PROBRecord&) const = default;
};

struct REPARecord : RecordBase {
    static constexpr bool decoded = false;
    bool operator==(const REPARecord&) const = default;
};

}  // namespace vornik
