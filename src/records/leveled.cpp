/*
 * Reads, writes and checks leveled lists of items and of creatures through one table template. The
 * two record types differ in their entryTag, INAM or CNAM, which the template takes from the type.
 * The single fields are plain table entries, while each pair of ID and level goes through
 * takeEntry, putEntries and fitsEntry, which must agree on what a complete pair is.
 */
#include "records/leveled.hpp"

#include "records/field_rules.hpp"
#include "records/subrecord_tags.hpp"

namespace vornik {
namespace {
using namespace rules;
using namespace subrecords;

constexpr Member kListDataMembers[] = {number("flags", &LeveledListData::listFlags),
                                       padding(&LeveledListData::dropped)};
constexpr Layout kListData = describe<LeveledListData>(kListDataMembers);

// An entry ID and its INTV. The INTV is checked before the ID is taken, so an ID without one
// stays in the tail.
template <class List>
void takeEntry(SubrecordReader& r, List& rec, NoState&) {
    // The reader still stands on the ID while the subrecord after it is examined. An ID followed
    // by another ID, or by an INTV of four bytes, stops here with nothing added to the list.
    SubrecordHeader next = r.peek();
    if (next.tag != INTV || next.size != sizeof(std::int16_t)) SubrecordReader::stop();
    RecordList<LeveledEntry>& entries = listIn(rec.entries, r);
    // The ID has to be read before next() moves the reader on to the INTV.
    TextField id = r.terminated();
    r.next();
    entries.push_back({id, r.fixed<std::int16_t>()});
}

// Accepts the same pairs as takeEntry and also ends at an empty ID; the size tested is the ID's,
// as the cursor has not moved yet. The count goes unused because the number of entries has no
// limit.
Fit fitsEntry(FormCursor& c, std::uint32_t&) {
    const SubrecordHeader next = c.peek();
    if (next.tag != INTV || next.size != sizeof(std::int16_t) || c.size() == 0) return Fit::Ends;
    c.next();
    return Fit::Same;
}

template <class List>
void putEntries(RecordWriter& w, const List& rec, const Put&) {
    // The INDX count is a field of its own and is not worked out from this loop, so code that adds
    // or removes entries has to set entryCount too.
    for (const LeveledEntry& e : rec.entries) {
        w.terminated(List::entryTag, e.id);
        w.fixed(INTV, e.level);
    }
}

// NAME, DELE, DATA, NNAM, INDX, then each entry's ID and level; a level away from its entry ID
// ends the decoded part.
template <class List>
constexpr auto listTable() {
    using F = For<List>;
    // The closing 1 is the number of shapes that follow the ID.
    FieldSpec entries{"entries", FieldSpec::Count::Group, {List::entryTag, textShape()},
                      {SubrecordShape{INTV, numberShape(Scalar::I16)}}, 1};
    return std::tuple{
        typename F::Text{NAME, "name", &List::name, kept},
        typename F::Dele{},
        typename F::template Fixed<LeveledListData>{DATA, "data", &List::data, fixedShape(kListData)},
        typename F::template Fixed<std::uint8_t>{NNAM, "chanceNone", &List::chanceNone, numberShape(Scalar::U8)},
        typename F::template Fixed<std::uint32_t>{INDX, "entryCount", &List::entryCount, numberShape(Scalar::U32)},
        typename F::Custom{entries, takeEntry<List>, putEntries<List>, Deleted::Dropped, {INTV}, fitsEntry},
        typename F::Stray{INTV}};
}
constexpr auto kItemListTable = listTable<LEVIRecord>();
constexpr auto kCreatureListTable = listTable<LEVCRecord>();
// Held at namespace scope, so the specs outlive each fieldSpecs call that returns them.
constexpr auto kItemListSpecs = specsOf(kItemListTable);
constexpr auto kCreatureListSpecs = specsOf(kCreatureListTable);

}  // namespace

void readRecord(SubrecordReader& r, LEVIRecord& rec, ReadContext&) { readTable(r, rec, kItemListTable); }
void readRecord(SubrecordReader& r, LEVCRecord& rec, ReadContext&) { readTable(r, rec, kCreatureListTable); }

void writeRecord(RecordWriter& w, const LEVIRecord& rec, const WriteContext& ctx) {
    writeTable(w, rec, ctx, kItemListTable);
}
void writeRecord(RecordWriter& w, const LEVCRecord& rec, const WriteContext& ctx) {
    writeTable(w, rec, ctx, kCreatureListTable);
}

FieldSpecs fieldSpecs(const LEVIRecord&) { return kItemListSpecs; }
FieldSpecs fieldSpecs(const LEVCRecord&) { return kCreatureListSpecs; }

WrittenForm writtenForm(std::type_identity<LEVIRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, LEVIRecord::dele, kItemListTable);
}
WrittenForm writtenForm(std::type_identity<LEVCRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, LEVCRecord::dele, kCreatureListTable);
}

}  // namespace vornik
