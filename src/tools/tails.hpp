#pragma once
// What Vornik keeps without understanding: the records that kept an undecoded tail, the part of a
// record from the first subrecord its reader could not decode to the end, written back verbatim.

#include <cstddef>
#include <string>
#include <vector>

#include "store/store.hpp"

namespace vornik {

struct UndecodedTail {
    ArrayId array;
    std::size_t index = 0;  // the record's place in its array, from 0
    Bytes id;               // the record's ID (NAME, INAM, SCHD, INDX …) up to a zero byte; may be empty
    std::size_t bytes = 0;  // the tail's length
    Bytes firstTag;         // the tag of the tail's first subrecord; empty when it is shorter than a tag
};

// Every record of the typed arrays that kept a tail, in store order, each array in its order.
std::vector<UndecodedTail> undecodedTails(const RecordStore& store);

}  // namespace vornik
