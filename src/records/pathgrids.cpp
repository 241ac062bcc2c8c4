/*
 * Reads and writes path grid records, whose two lists, points and connections, are copied as raw
 * bytes between subrecord and vector. Each list has a stored size beside it that tells whether its
 * subrecord was present. Reading dispatches on the tag and needs DATA before PGRP; writing puts
 * them in that order.
 */
#include "records/pathgrids.hpp"

#include "records/field_rules.hpp"

#include <cstring>

#include "records/actors.hpp"

namespace vornik {
namespace {
using namespace rules;

constexpr Tag DATA = fourcc("DATA"), NAME = fourcc("NAME"), PGRP = fourcc("PGRP"), PGRC = fourcc("PGRC");

// A list of fixed-size elements filling the current subrecord exactly.
template <class T>
void readList(SubrecordReader& r, std::uint32_t& size, std::vector<T>& list) {
    // A nonzero size means this list was already read, so a second subrecord of the same tag ends
    // the decoded part.
    if (size != 0 || r.size() % sizeof(T) != 0) r.stop();
    std::string_view bytes = r.value().rest();
    list.resize(bytes.size() / sizeof(T));
    // An empty vector may give a null pointer, which memcpy must not receive even for zero bytes.
    if (!bytes.empty()) std::memcpy(list.data(), bytes.data(), bytes.size());
    // An empty subrecord leaves 0 here, the same as an absent one, and writeList then writes
    // nothing.
    size = r.size();
}

template <class T>
void writeList(RecordWriter& w, Tag tag, std::uint32_t size, const std::vector<T>& list) {
    // The size only decides whether to write; the length comes from the list itself.
    if (size == 0) return;
    w.sub(tag, std::string_view(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(T)));
}

}  // namespace

void readRecord(SubrecordReader& r, PGRDRecord& rec, ReadContext&) {
    readSubrecords(r, rec, [&] {
        switch (r.tag()) {
            case DATA: once(rec.data) = r.fixed<PathGridData>(); return true;
            case NAME: once(rec.name) = r.terminated(); return true;
            // A pointCount of 3 needs exactly 48 bytes, and a negative count matches no size.
            case PGRP:
                // The points are counted by DATA; a PGRP of another size, or one before DATA,
                // cannot be read by count.
                if (rec.data.size == 0 || r.size() != static_cast<std::int64_t>(rec.data.value.pointCount) * 16)
                    r.stop();
                readList(r, rec.pointsSize, rec.points);
                return true;
            // Entries are four bytes wide, so 20 bytes give 5 connections.
            case PGRC: readList(r, rec.connectionsSize, rec.connections); return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const PGRDRecord& rec, const WriteContext&) {
    // pointCount is written as held, not recounted, so code that changes the points must update it
    // too.
    w.fixed(DATA, rec.data);
    w.terminated(NAME, rec.name);
    writeList(w, PGRP, rec.pointsSize, rec.points);
    writeList(w, PGRC, rec.connectionsSize, rec.connections);
}

}  // namespace vornik
