#include "records/items.hpp"

#include "records/field_rules.hpp"

namespace vornik {
namespace {
using namespace rules;

constexpr Tag NAME = fourcc("NAME"), MODL = fourcc("MODL"), FNAM = fourcc("FNAM"), SCRI = fourcc("SCRI"),
              ITEX = fourcc("ITEX"), ENAM = fourcc("ENAM"), TEXT = fourcc("TEXT"), SNAM = fourcc("SNAM"),
              INDX = fourcc("INDX"), BNAM = fourcc("BNAM"), CNAM = fourcc("CNAM");

// INDX and the body part IDs that follow it, BNAM and CNAM in either order, each at most once.
// The slot is taken as soon as INDX is read, so a name that cannot be held ends the decoded
// part with the INDX kept in its slot. The slots fill from 0 and are never reset: an eighth
// INDX finds none free.
void readBodyPart(SubrecordReader& r, BodyParts& parts) {
    BodyPartSlot* slot = nullptr;
    for (BodyPartSlot& s : parts) {
        if (s.index.size == 0) {
            slot = &s;
            break;
        }
    }
    if (slot == nullptr) SubrecordReader::stop();
    slot->index = r.fixed<std::uint8_t>();
    for (;;) {
        const Tag next = r.peek().tag;
        TextField* id = next == BNAM ? &slot->male : next == CNAM ? &slot->female : nullptr;
        if (id == nullptr || id->size != 0) return;
        r.next();
        *id = plainText(r);
    }
}

void writeBodyParts(RecordWriter& w, const BodyParts& parts) {
    for (const BodyPartSlot& s : parts) {
        if (s.index.size == 0) continue;
        w.fixed(INDX, s.index);
        w.plain(BNAM, s.male);
        w.plain(CNAM, s.female);
    }
}

// The subrecords an item holds beyond the common ones; true when the current one was taken.
bool readOwn(SubrecordReader&, RecordBase&) { return false; }  // MISC, APPA, LOCK, PROB, REPA

bool readOwn(SubrecordReader& r, WEAPRecord& rec) {
    if (r.tag() != ENAM) return false;
    once(rec.enchantment) = r.terminated();
    return true;
}

template <class Worn>
bool readWornOwn(SubrecordReader& r, Worn& rec) {
    switch (r.tag()) {
        case INDX: readBodyPart(r, rec.bodyParts); return true;
        case ENAM: once(rec.enchantment) = r.terminated(); return true;
        case BNAM:
        case CNAM: SubrecordReader::stop();  // a body part ID away from its INDX
        default: return false;
    }
}
bool readOwn(SubrecordReader& r, ARMORecord& rec) { return readWornOwn(r, rec); }
bool readOwn(SubrecordReader& r, CLOTRecord& rec) { return readWornOwn(r, rec); }

bool readOwn(SubrecordReader& r, BOOKRecord& rec) {
    switch (r.tag()) {
        case TEXT: once(rec.text) = plainText(r); return true;
        case ENAM: once(rec.enchantment) = r.terminated(); return true;
        default: return false;
    }
}

bool readOwn(SubrecordReader& r, LIGHRecord& rec) {
    if (r.tag() != SNAM) return false;
    once(rec.sound) = r.terminated();
    return true;
}

// One subrecord of an item: NAME, MODL, FNAM, SCRI, ITEX and its data subrecord, then what is
// its own. True when taken (see readSubrecords).
template <class Item>
bool take(SubrecordReader& r, Item& rec) {
    using Data = decltype(rec.data.value);
    if (r.tag() == Item::dataTag) {
        once(rec.data) = layout<Data>(r);
        return true;
    }
    switch (r.tag()) {
        case NAME: once(rec.name) = r.terminated(); return true;
        case MODL: once(rec.model) = r.terminated(); return true;
        case FNAM: once(rec.fullName) = r.terminated(); return true;
        case SCRI: once(rec.script) = r.terminated(); return true;
        case ITEX: once(rec.icon) = r.terminated(); return true;
        default: return readOwn(r, rec);
    }
}

// NAME (and DELE alone for a deleted item), MODL, FNAM: true when the rest is to be written.
template <class Data>
bool writeHead(RecordWriter& w, const ItemRecord<Data>& rec) {
    if (!writeIdentity(w, rec, rec.name)) return false;
    w.terminated(MODL, rec.model);
    w.terminated(FNAM, rec.fullName);
    return true;
}

template <class Item>
void writeData(RecordWriter& w, const Item& rec) {
    w.fixed(Item::dataTag, rec.data);
}

// The items with nothing of their own: the data subrecord, then SCRI and ITEX.
template <class Item>
void writePlainItem(RecordWriter& w, const Item& rec) {
    if (!writeHead(w, rec)) return;
    writeData(w, rec);
    w.terminated(SCRI, rec.script);
    w.terminated(ITEX, rec.icon);
}

// Armour and clothing: SCRI, the data subrecord, ITEX, the body parts, ENAM.
template <class Worn>
void writeWorn(RecordWriter& w, const Worn& rec) {
    if (!writeHead(w, rec)) return;
    w.terminated(SCRI, rec.script);
    writeData(w, rec);
    w.terminated(ITEX, rec.icon);
    writeBodyParts(w, rec.bodyParts);
    w.terminated(ENAM, rec.enchantment);
}

}  // namespace

void readRecord(SubrecordReader& r, WEAPRecord& rec, ReadContext&) { readSubrecords(r, rec, take); }
void readRecord(SubrecordReader& r, ARMORecord& rec, ReadContext&) { readSubrecords(r, rec, take); }
void readRecord(SubrecordReader& r, CLOTRecord& rec, ReadContext&) { readSubrecords(r, rec, take); }
void readRecord(SubrecordReader& r, BOOKRecord& rec, ReadContext&) { readSubrecords(r, rec, take); }
void readRecord(SubrecordReader& r, MISCRecord& rec, ReadContext&) { readSubrecords(r, rec, take); }
void readRecord(SubrecordReader& r, LIGHRecord& rec, ReadContext&) { readSubrecords(r, rec, take); }
void readRecord(SubrecordReader& r, APPARecord& rec, ReadContext&) { readSubrecords(r, rec, take); }
void readRecord(SubrecordReader& r, LOCKRecord& rec, ReadContext&) { readSubrecords(r, rec, take); }
void readRecord(SubrecordReader& r, PROBRecord& rec, ReadContext&) { readSubrecords(r, rec, take); }
void readRecord(SubrecordReader& r, REPARecord& rec, ReadContext&) { readSubrecords(r, rec, take); }

void writeRecord(RecordWriter& w, const WEAPRecord& rec, const WriteContext&) {
    if (!writeHead(w, rec)) return;
    writeData(w, rec);
    w.terminated(SCRI, rec.script);
    w.terminated(ITEX, rec.icon);
    w.terminated(ENAM, rec.enchantment);
}

void writeRecord(RecordWriter& w, const ARMORecord& rec, const WriteContext&) { writeWorn(w, rec); }
void writeRecord(RecordWriter& w, const CLOTRecord& rec, const WriteContext&) { writeWorn(w, rec); }

void writeRecord(RecordWriter& w, const BOOKRecord& rec, const WriteContext&) {
    if (!writeHead(w, rec)) return;
    writeData(w, rec);
    w.terminated(SCRI, rec.script);
    w.terminated(ITEX, rec.icon);
    w.plain(TEXT, rec.text);
    w.terminated(ENAM, rec.enchantment);
}

void writeRecord(RecordWriter& w, const MISCRecord& rec, const WriteContext&) { writePlainItem(w, rec); }

void writeRecord(RecordWriter& w, const LIGHRecord& rec, const WriteContext&) {
    if (!writeHead(w, rec)) return;
    w.terminated(ITEX, rec.icon);
    writeData(w, rec);
    w.terminated(SCRI, rec.script);
    w.terminated(SNAM, rec.sound);
}

void writeRecord(RecordWriter& w, const APPARecord& rec, const WriteContext&) {
    if (!writeHead(w, rec)) return;
    w.terminated(SCRI, rec.script);
    writeData(w, rec);
    w.terminated(ITEX, rec.icon);
}

void writeRecord(RecordWriter& w, const LOCKRecord& rec, const WriteContext&) { writePlainItem(w, rec); }
void writeRecord(RecordWriter& w, const PROBRecord& rec, const WriteContext&) { writePlainItem(w, rec); }
void writeRecord(RecordWriter& w, const REPARecord& rec, const WriteContext&) { writePlainItem(w, rec); }

}  // namespace vornik
