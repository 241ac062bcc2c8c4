#pragma once
// What the actor, cell, path grid and world object tests add to the record round trips: records
// that come back exactly as read, and the one record of a tag read from a file.

#include "record_io.hpp"

namespace vornik::test {

// Records whose subrecords stand in the writer's order: they come back byte for byte.
struct UnchangedCase {
    const char* name;
    Bytes records;
};

inline void expectUnchanged(std::initializer_list<UnchangedCase> cases) {
    for (const UnchangedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rewrite(c.records), c.records);
    }
}

// The one record of a tag's array after reading a file of that record.
template <class Array, class T = typename Array::value_type>
T readOne(const Bytes& record, Array RecordStore::*array) {
    RecordStore store = readRecords(record);
    const std::vector<T>& v = store.*array;
    EXPECT_EQ(v.size(), 1u);
    return v.empty() ? T{} : v.front();
}

}  // namespace vornik::test
