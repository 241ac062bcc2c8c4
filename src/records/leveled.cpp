#include "records/leveled.hpp"

#include "records/field_rules.hpp"

namespace vornik {
namespace {
using namespace rules;

constexpr Tag NAME = fourcc("NAME"), DATA = fourcc("DATA"), NNAM = fourcc("NNAM"), INDX = fourcc("INDX"),
              INTV = fourcc("INTV");

// An entry ID and its INTV. The INTV is checked before the ID is taken, so an ID without one
// stays in the tail.
void readEntry(SubrecordReader& r, std::vector<LeveledEntry>& entries) {
    SubrecordHeader next = r.peek();
    if (next.tag != INTV || next.size != sizeof(std::int16_t)) SubrecordReader::stop();
    TextField id = r.terminated();
    r.next();
    entries.push_back({id, r.fixed<std::int16_t>()});
}

// One subrecord of a list: true when taken (see readSubrecords).
template <class List>
bool take(SubrecordReader& r, List& rec) {
    if (r.tag() == List::entryTag) {
        readEntry(r, rec.entries);
        return true;
    }
    switch (r.tag()) {
        case NAME: once(rec.name) = r.terminated(); return true;
        case DATA: once(rec.data) = layout<LeveledListData>(r); return true;
        case NNAM: once(rec.chanceNone) = r.fixed<std::uint8_t>(); return true;
        case INDX: once(rec.entryCount) = r.fixed<std::uint32_t>(); return true;
        case INTV: SubrecordReader::stop();  // a level away from its entry ID
        default: return false;
    }
}

void writeList(RecordWriter& w, const LeveledListRecord& rec, Tag entryTag) {
    if (!writeIdentity(w, rec, rec.name)) return;
    w.fixed(DATA, rec.data);
    w.fixed(NNAM, rec.chanceNone);
    w.fixed(INDX, rec.entryCount);
    for (const LeveledEntry& e : rec.entries) {
        w.terminated(entryTag, e.id);
        w.fixed(INTV, e.level);
    }
}

}  // namespace

void readRecord(SubrecordReader& r, LEVIRecord& rec, ReadContext&) { readSubrecords(r, rec, take); }
void readRecord(SubrecordReader& r, LEVCRecord& rec, ReadContext&) { readSubrecords(r, rec, take); }

void writeRecord(RecordWriter& w, const LEVIRecord& rec, const WriteContext&) {
    writeList(w, rec, LEVIRecord::entryTag);
}
void writeRecord(RecordWriter& w, const LEVCRecord& rec, const WriteContext&) {
    writeList(w, rec, LEVCRecord::entryTag);
}

}  // namespace vornik
