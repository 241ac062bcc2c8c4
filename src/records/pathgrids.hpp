#pragma once
// Path grids (PGRD): the points between which actors find their way in one cell, and the
// connections between them.

#include <vector>

#include "records/common.hpp"

namespace vornik {

#pragma pack(push, 1)
// DATA of a path grid.
struct PathGridData {
    std::int32_t gridX = 0;  // the cell's grid column
    std::int32_t gridY = 0;  // the cell's grid row
    std::uint16_t granularity = 0;
    std::int16_t pointCount = 0;  // the number of points PGRP holds
    bool operator==(const PathGridData&) const = default;
};
// One point of PGRP.
struct PathPoint {
    std::array<std::int32_t, 3> position{};  // x, y, z
    std::uint8_t byte12 = 0;
    std::uint8_t connectionCount = 0;  // entries of the connection list belonging to this point
    std::uint8_t byte14 = 0;
    std::uint8_t byte15 = 0;
    bool operator==(const PathPoint&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(PathGridData) == 12);
static_assert(sizeof(PathPoint) == 16);

struct PGRDRecord : RecordBase {
    // A path grid has no deleted form: a DELE is not skipped but ends the decoded part.
    static constexpr DeleMode dele = DeleMode::Keep;
    static constexpr bool writtenWholeWhenDeleted = true;

    Field<PathGridData> data;  // DATA
    TextField name;            // NAME: the cell the grid belongs to
    std::uint32_t pointsSize = 0;  // PGRP; 0 when absent
    std::vector<PathPoint> points;
    std::uint32_t connectionsSize = 0;  // PGRC; 0 when absent
    std::vector<std::uint32_t> connections;
    bool operator==(const PGRDRecord&) const = default;
};

void readRecord(SubrecordReader& r, PGRDRecord& rec, ReadContext& ctx);
void writeRecord(RecordWriter& w, const PGRDRecord& rec, const WriteContext& ctx);

}  // namespace vornik
