#include "records/cells.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

#include "records/field_rules.hpp"
#include "records/named_fields.hpp"
#include "records/subrecord_tags.hpp"

namespace vornik {
namespace {
using namespace rules;
using namespace subrecords;

// The subrecords a savegame adds to a reference, kept whole.
constexpr Tag kSavedTags[] = {
    LVCR, ACDT, ACSC, ACSL, CREC, SCRI, SLCS, CRED, SLSD, SLFD, CHRD, STPR,
    ACTN, MNAM, ANIS, LSTN, ND3D, CSTN, TGTN, CSHN, FGTN, LSHN, AADT, WNAM,
};
static_assert(std::size(kSavedTags) == 24);

// The writer's order of a reference's subrecords after its FRMR; the saved ones and the second DATA
// stand at the zeros.
constexpr Tag kReferenceOrder[] = {NAME, XSCL, DODT, DNAM, FLTV, KNAM, TNAM, ANAM, CNAM, UNAM, BNAM,
                                   XCHG, INTV, NAM9, INDX, XSOL, ZNAM, 0 /* saved */, DATA, 0 /* second DATA */, DELE};

constexpr int kSaved = 17, kData = 18, kSecondData = 19;  // places in kReferenceOrder

// The place of each subrecord a reference can hold in kReferenceOrder (kSaved for a savegame's),
// found by a hash of its tag: a master's references hold hundreds of thousands of subrecords.
class ReferenceSlots {
public:
    constexpr ReferenceSlots() {
        for (std::size_t i = 0; i < std::size(kReferenceOrder); ++i)
            if (kReferenceOrder[i] != 0) add(kReferenceOrder[i], static_cast<int>(i));
        for (Tag t : kSavedTags) add(t, kSaved);
    }
    // -1 for a tag no reference holds.
    constexpr int of(Tag t) const {
        for (std::size_t i = place(t); tags_[i] != 0; i = (i + 1) % kSize)
            if (tags_[i] == t) return slots_[i];
        return -1;
    }

private:
    static constexpr std::size_t kSize = 128;
    static constexpr std::size_t place(Tag t) { return (t * 0x9E3779B1u) >> 25; }
    constexpr void add(Tag t, int slot) {
        std::size_t i = place(t);
        while (tags_[i] != 0) i = (i + 1) % kSize;
        tags_[i] = t;
        slots_[i] = static_cast<std::int8_t>(slot);
    }
    std::array<Tag, kSize> tags_{};
    std::array<std::int8_t, kSize> slots_{};
};
constexpr ReferenceSlots kReferenceSlots;
static_assert(kReferenceSlots.of(NAME) == 0 && kReferenceSlots.of(DATA) == kData &&
              kReferenceSlots.of(ACDT) == kSaved && kReferenceSlots.of(FRMR) == -1 && kReferenceSlots.of(0) == -1);
static_assert([] {  // no savegame subrecord is one the writer orders
    for (Tag t : kSavedTags)
        if (kReferenceSlots.of(t) != kSaved) return false;
    return true;
}());

bool isSavedTag(Tag t) { return kReferenceSlots.of(t) == kSaved; }

// The value a reference's DELE is written with.
constexpr std::array<std::uint8_t, 4> kReferenceDeleValue{0x64, 0x2C, 0x48, 0x00};

// FRMR and MVRF: an object index in the low three bytes, a fourth byte beside it.
constexpr std::uint32_t kIndexMask = 0xFFFFFF;
std::uint32_t indexWord(std::uint32_t index, std::uint8_t high) {
    return (index & kIndexMask) | static_cast<std::uint32_t>(high) << 24;
}

Colour readColour(Cursor& v) {
    Colour c{v.u8(), v.u8(), v.u8()};
    v.skip(1);  // unused; written as zero
    return c;
}

void putColour(std::uint8_t* out, const Colour& c) {
    out[0] = c.red;
    out[1] = c.green;
    out[2] = c.blue;
    out[3] = 0;
}

Field<Colour> readMapColour(SubrecordReader& r) {
    r.expectSize(4);
    return {r.size(), readColour(r.value())};
}

Field<AmbientLight> readAmbient(SubrecordReader& r) {
    r.expectSize(16);
    Cursor& v = r.value();
    AmbientLight a;
    a.ambient = readColour(v);
    a.sunlight = readColour(v);
    a.fog = readColour(v);
    a.fogDensity = v.u32();
    return {r.size(), a};
}

// A rare subrecord into the reference's list; a second of the same tag ends the decoded part.
void keepRare(SubrecordReader& r, CellReference& ref, Tag tag, TextField value) {
    ReferenceDetails& d = ref.details.make(r.arena());
    if (d.find(tag)) SubrecordReader::stop();
    d.rare.push_back({tag, std::move(value)}, r.arena());
}

// A fixed subrecord held in place in the reference; a second of the same tag ends the decoded
// part.
template <class T>
bool keepFixed(SubrecordReader& r, CellReference& ref, CellReference::Held which, T& value) {
    if (ref.has(which)) SubrecordReader::stop();
    value = r.fixed<T>().value;
    ref.held |= which;
    return true;
}

// A subrecord of the reference being read. False when the tag is not one a reference holds.
bool readReferenceSubrecord(SubrecordReader& r, CellReference& ref) {
    const Tag tag = r.tag();
    switch (tag) {
        case NAME: {
            // As a terminated text: size 1 or more, held whole (its zero byte, if any, included).
            if (ref.name.size() != 0 || r.size() == 0) r.stop();
            ref.name = ReferenceId(r.restAsText());
            return true;
        }
        case DNAM:
        case KNAM:
        case TNAM:
        case ANAM:
        case CNAM:
        case BNAM:
        case XSOL: {
            TextField text = r.terminated();
            keepRare(r, ref, tag, std::move(text));
            return true;
        }
        case XCHG:
        case FLTV:
        case INDX:
            r.expectSize(4);
            keepRare(r, ref, tag, r.plain());
            return true;
        case UNAM:
            r.expectSize(1);
            keepRare(r, ref, tag, r.plain());
            return true;
        case DODT:
            r.expectSize(sizeof(Placement));
            keepRare(r, ref, tag, r.plain());
            return true;
        case XSCL: return keepFixed(r, ref, CellReference::kScale, ref.scale);
        case INTV: return keepFixed(r, ref, CellReference::kIntv, ref.intv);
        case NAM9: return keepFixed(r, ref, CellReference::kNam9, ref.nam9);
        case DATA:
            // A second DATA is the second placement savegames put directly after the first, where
            // the writer puts it.
            if (!ref.has(CellReference::kPlacement)) return keepFixed(r, ref, CellReference::kPlacement, ref.placement);
            once(ref.details.make(r.arena()).secondPlacement) = r.fixed<Placement>();
            return true;
        case ZNAM:
            r.expectSize(1);
            if (ref.znam != 0) r.stop();
            ref.znam = 1;
            return true;
        case DELE:
            r.expectSize(4);
            if (ref.dele != 0) r.stop();
            ref.dele = 1;
            return true;
        default:
            if (!isSavedTag(tag)) return false;
            ref.details.make(r.arena()).saved.push_back({tag, Bytes(r.value().rest())}, r.arena());
            return true;
    }
}

CellReference& addReference(RecordList<CellReference>& refs, const Field<std::uint32_t>& frmr, bool temporary) {
    CellReference& ref = refs.emplace_back();
    if (frmr.size != 0) ref.held |= CellReference::kFrmr;
    ref.frmr = frmr.value;
    ref.persistent = temporary ? 0 : 1;
    return ref;
}

// A moved reference: MVRF, then CNDT (exterior) or CNAM (interior), then the FRMR of the
// reference itself. All three are checked before anything is taken, so a moved reference in any
// other order, or one that names no target, stays whole in the undecoded tail.
CellReference& readMovedReference(SubrecordReader& r, RecordList<CellReference>& refs, bool temporary) {
    SubrecordReader ahead = r;
    auto mvrf = ahead.fixed<std::uint32_t>();
    Field<CellGrid> grid;
    TextField cell;
    if (!ahead.next()) ahead.stop();
    if (ahead.tag() == CNDT) grid = ahead.fixed<CellGrid>();
    else if (ahead.tag() == CNAM && ahead.size() != 0) cell = ahead.plain();
    else ahead.stop();
    if (!ahead.next() || ahead.tag() != FRMR) ahead.stop();
    auto frmr = ahead.fixed<std::uint32_t>();
    r = ahead;

    CellReference& ref = addReference(refs, frmr, temporary);
    ReferenceDetails& d = ref.details.make(r.arena());
    d.mvrfSize = mvrf.size;
    d.movedObjectIndex = mvrf.value & kIndexMask;
    d.movedIndexHigh = static_cast<std::uint8_t>(mvrf.value >> 24);
    d.targetGrid = grid;
    d.targetCell = std::move(cell);
    return ref;
}

void writeReference(RecordWriter& w, const CellReference& ref) {
    const ReferenceDetails& d = *ref.details;
    if (d.mvrfSize != 0) {
        w.value(MVRF, indexWord(d.movedObjectIndex, d.movedIndexHigh));
        if (d.targetGrid.size >= 1) w.value(CNDT, d.targetGrid.value);
        else if (d.targetCell.size >= 1) w.plain(CNAM, d.targetCell);
        else throw WriteError(WriteError::Reason::MovedReferenceWithoutTarget);
    }
    if (ref.has(CellReference::kFrmr)) w.value(FRMR, ref.frmr);
    if (ref.name.size() != 0) w.sub(NAME, ref.name.value());
    if (ref.has(CellReference::kScale)) w.value(XSCL, ref.scale);
    // The rare subrecords in the writer's order: texts with their zero byte as read, fixed
    // layouts as their bytes.
    auto rare = [&](Tag tag, bool terminated) {
        if (const TextField* f = d.find(tag)) terminated ? w.terminated(tag, *f) : w.plain(tag, *f);
    };
    rare(DODT, false);
    rare(DNAM, true);
    rare(FLTV, false);
    rare(KNAM, true);
    rare(TNAM, true);
    rare(ANAM, true);
    rare(CNAM, true);
    rare(UNAM, false);
    rare(BNAM, true);
    rare(XCHG, false);
    if (ref.has(CellReference::kIntv)) w.value(INTV, ref.intv);
    if (ref.has(CellReference::kNam9)) w.value(NAM9, ref.nam9);
    rare(INDX, false);
    rare(XSOL, true);
    if (ref.znam != 0) w.value(ZNAM, std::uint8_t{0});
    for (const SavedSubrecord& s : d.saved) w.sub(s.tag, s.value);
    if (ref.has(CellReference::kPlacement)) {
        w.value(DATA, ref.placement);
        w.fixed(DATA, d.secondPlacement);
    }
    if (ref.dele != 0) w.value(DELE, kReferenceDeleValue);
}

// The references part of a cell: persistent references before NAM0, temporary ones after it.
void writeReferences(RecordWriter& w, const CELLRecord& rec) {
    const bool withReferences = !rec.references.empty() && rec.references.front().has(CellReference::kFrmr);
    if (withReferences)
        for (const CellReference& ref : rec.references)
            if (ref.persistent != 0) writeReference(w, ref);
    w.fixed(NAM0, rec.temporaryCount);
    if (withReferences)
        for (const CellReference& ref : rec.references)
            if (ref.persistent == 0) writeReference(w, ref);
}

// How a cell's references are named: each reference, moved or not, is one group of subrecords,
// numbered in written order (FRMR[3], NAME[3], DATA[3].position[0]); NAM0 stands between the
// persistent and the temporary ones. Written by hand: a reference begins at MVRF or FRMR, and CNAM
// before its FRMR is the cell a moved reference went to, after it the owner's faction.
constexpr Member kGridMembers[] = {number("x", &CellGrid::x), number("y", &CellGrid::y)};
constexpr Layout kGrid = describe<CellGrid>(kGridMembers);
constexpr Member kPlacementMembers[] = {floats("position", &Placement::position),
                                        floats("rotation", &Placement::rotation)};
constexpr Layout kPlacement = describe<Placement>(kPlacementMembers);

Shape referenceShape(Tag tag, bool moving) {
    switch (tag) {
        case MVRF:
        case FRMR:
        case INTV:
        case NAM9:
        case INDX: return numberShape(Scalar::U32);
        case CNDT: return fixedShape(kGrid);
        case CNAM: return moving ? plainShape() : textShape();
        case NAME:
        case DNAM:
        case KNAM:
        case TNAM:
        case ANAM:
        case BNAM:
        case XSOL: return textShape();
        case XSCL:
        case XCHG: return numberShape(Scalar::F32);
        case FLTV: return numberShape(Scalar::I32);
        case UNAM:
        case ZNAM: return numberShape(Scalar::U8);
        case DODT:
        case DATA: return fixedShape(kPlacement);
        default: return binaryShape();
    }
}

// The counterpart of the walk below: how a subrecord of the references part is shaped, given the
// subrecords of its reference before it, and whether it can stand there as the reader takes it. A
// reference begins with FRMR, or with MVRF and its CNDT or CNAM before FRMR; NAM0 stands alone.
bool referencePartShape(std::span<const Tag> before, Tag tag, Shape& shape) {
    if (before.empty()) {
        if (tag == NAM0) shape = numberShape(Scalar::U32);
        else if (tag == FRMR || tag == MVRF) shape = numberShape(Scalar::U32);
        else return false;
        return true;
    }
    if (before.front() == NAM0 || tag == NAM0 || tag == MVRF) return false;
    const bool moving = before.front() == MVRF && std::find(before.begin(), before.end(), FRMR) == before.end();
    if (moving) {
        // MVRF, then the cell it moved to, then its FRMR.
        const bool target = tag == CNDT || tag == CNAM;
        if (before.size() == 1 ? !target : tag != FRMR) return false;
    } else if (kReferenceSlots.of(tag) < 0) {
        return false;
    }
    shape = referenceShape(tag, moving);
    return true;
}

void walkReferences(SubrecordWalk& walk, FieldVisitor& v) {
    std::int32_t index = -1;
    bool moving = false;  // between a moved reference's MVRF and its FRMR
    Tag tag = 0;
    std::string_view value;
    while (walk.next(tag, value)) {
        if (tag == NAM0) {
            visitShaped({FieldName::Of::Subrecord, "temporaryCount", NAM0}, numberShape(Scalar::U32), value, v);
            moving = false;
            continue;
        }
        if (tag == MVRF || (tag == FRMR && !moving)) ++index;
        if (tag == MVRF) moving = true;
        visitShaped({FieldName::Of::Subrecord, kReferencesField, tag, index}, referenceShape(tag, moving), value, v);
        if (tag == FRMR) moving = false;
    }
}

#pragma pack(push, 1)
// NAM5 and AMBI as the file holds them: each colour followed by a byte written as zero.
struct ColourBytes {
    std::uint8_t red, green, blue, unused;
};
struct AmbientBytes {
    ColourBytes ambient, sunlight, fog;
    std::uint32_t fogDensity;
};
#pragma pack(pop)
constexpr Member kColourMembers[] = {number("red", &ColourBytes::red), number("green", &ColourBytes::green),
                                     number("blue", &ColourBytes::blue), padding(&ColourBytes::unused)};
constexpr Layout kColour = describe<ColourBytes>(kColourMembers);
constexpr Member kAmbientMembers[] = {nested("ambient", &AmbientBytes::ambient, kColour),
                                      nested("sunlight", &AmbientBytes::sunlight, kColour),
                                      nested("fog", &AmbientBytes::fog, kColour),
                                      floats("fogDensity", &AmbientBytes::fogDensity)};
constexpr Layout kAmbient = describe<AmbientBytes>(kAmbientMembers);
constexpr Member kCellDataMembers[] = {number("flags", &CellData::flags), number("gridX", &CellData::gridX),
                                       number("gridY", &CellData::gridY)};
constexpr Layout kCellData = describe<CellData>(kCellDataMembers);

// What the cell reader keeps while it reads the references.
struct CellState {
    bool temporary = false;        // NAM0 has been read: the references after it are temporary
    CellReference* ref = nullptr;  // the reference whose subrecords are being read
};
using Cell = For<CELLRecord, CellState>;

void takeMarker(SubrecordReader& r, CELLRecord& rec, CellState&) {
    r.expectSize(4);
    if (rec.deletedMarker != 0) r.stop();
    rec.deletedMarker = 1;
}
void putMarker(RecordWriter& w, const CELLRecord& rec, const Put&) {
    if (rec.deletedMarker != 0) w.dele();
}
void takeMapColour(SubrecordReader& r, CELLRecord& rec, CellState&) { once(rec.mapColour) = readMapColour(r); }
void putMapColour(RecordWriter& w, const CELLRecord& rec, const Put&) {
    if (rec.mapColour.size == 0) return;
    std::array<std::uint8_t, 4> v{};
    putColour(v.data(), rec.mapColour.value);
    w.value(NAM5, v);
}
void takeAmbient(SubrecordReader& r, CELLRecord& rec, CellState&) { once(rec.ambient) = readAmbient(r); }
void putAmbient(RecordWriter& w, const CELLRecord& rec, const Put&) {
    if (rec.ambient.size == 0) return;
    const AmbientLight& a = rec.ambient.value;
    std::array<std::uint8_t, 16> v{};
    putColour(v.data(), a.ambient);
    putColour(v.data() + 4, a.sunlight);
    putColour(v.data() + 8, a.fog);
    std::memcpy(v.data() + 12, &a.fogDensity, 4);
    w.value(AMBI, v);
}
void takeMapNotes(SubrecordReader& r, CELLRecord& rec, CellState&) {
    if (rec.mpntSize != 0) r.stop();
    rec.mpnt = Bytes(r.value().rest());
    rec.mpntSize = r.size();
}
void putMapNotes(RecordWriter& w, const CELLRecord& rec, const Put&) {
    if (rec.mpntSize != 0) w.sub(MPNT, rec.mpnt);
}
void takeTemporaryCount(SubrecordReader& r, CELLRecord& rec, CellState& s) {
    once(rec.temporaryCount) = r.fixed<std::uint32_t>();
    s.temporary = true;
    s.ref = nullptr;
}
void takeReference(SubrecordReader& r, CELLRecord& rec, CellState& s) {
    s.ref = &addReference(rec.references, r.fixed<std::uint32_t>(), s.temporary);
}
void takeMovedReference(SubrecordReader& r, CELLRecord& rec, CellState& s) {
    s.ref = &readMovedReference(r, rec.references, s.temporary);
}
// The references as read when kept so, or as decoded: NAM0 stands among them.
void putReferences(RecordWriter& w, const CELLRecord& rec, const Put&) {
    if (!rec.referencesAsRead.empty()) w.raw(rec.referencesAsRead);
    else writeReferences(w, rec);
}

// The written form of a cell's references, from the first FRMR, MVRF or NAM0 to the end of the
// decoded part, as readReferenceSubrecord and readMovedReference read them and writeReference puts
// them: each reference's subrecords in the writer's order, each at most once (a second ends the
// decoded part), ZNAM and DELE with the values the writer gives them; NAM0 once, between the
// persistent references and the temporary ones.
Fit fitsReferences(FormCursor& c, std::uint32_t&) {
    bool reference = false, nam0 = false;
    int at = -1;             // the slot of the current reference's last subrecord
    std::uint32_t seen = 0;  // the slots the current reference holds
    for (bool first = true;; first = false) {
        if (!first && !c.next()) return Fit::Same;
        const Tag t = c.tag();
        const std::uint32_t n = c.size();
        if (reference) {
            int slot = kReferenceSlots.of(t);
            if (slot == kData && (seen & (1u << kData)) != 0) slot = kSecondData;
            if (slot >= 0) {
                if (slot != kSaved && (seen & (1u << slot)) != 0) return Fit::Ends;  // once each
                switch (t) {
                    case NAME:
                    case DNAM:
                    case KNAM:
                    case TNAM:
                    case ANAM:
                    case CNAM:
                    case BNAM:
                    case XSOL:
                        if (n == 0) return Fit::Ends;
                        break;
                    case XCHG:
                    case FLTV:
                    case INDX:
                    case XSCL:
                    case INTV:
                    case NAM9:
                        if (n != 4) return Fit::Ends;
                        break;
                    case UNAM:
                        if (n != 1) return Fit::Ends;
                        break;
                    case DODT:
                    case DATA:
                        if (n != sizeof(Placement)) return Fit::Ends;
                        break;
                    case ZNAM:
                        if (n != 1) return Fit::Ends;
                        if (c.value()[0] != '\0') return Fit::Differs;  // written as zero
                        break;
                    case DELE:
                        if (n != 4) return Fit::Ends;
                        if (c.value() != std::string_view(reinterpret_cast<const char*>(kReferenceDeleValue.data()), 4))
                            return Fit::Differs;
                        break;
                    default: break;  // a savegame's subrecord, kept whole
                }
                if (slot < at) return Fit::Differs;  // the writer puts it before one read earlier
                at = slot;
                seen |= 1u << slot;
                continue;
            }
        }
        if (t == NAM0) {
            if (n != 4 || nam0) return Fit::Ends;
            nam0 = true;
            reference = false;
            continue;
        }
        if (t == FRMR || t == MVRF) {
            if (n != 4) return Fit::Ends;
            if (t == MVRF) {
                // MVRF, then CNDT or CNAM, then the FRMR of the reference, or none of it is read.
                FormCursor ahead = c;
                if (!ahead.next()) return Fit::Ends;
                if (ahead.tag() == CNDT ? ahead.size() != sizeof(CellGrid) : ahead.tag() != CNAM || ahead.size() == 0)
                    return Fit::Ends;
                if (!ahead.next() || ahead.tag() != FRMR || ahead.size() != 4) return Fit::Ends;
                c = ahead;
            }
            reference = true;
            at = -1;
            seen = 0;
            continue;
        }
        // A field of the cell's own among its references, which the writer puts before them; or a tag
        // the cell does not know, where its tail begins.
        return kReferenceSlots.of(t) >= 0 || t == DATA || t == RGNN || t == NAM5 || t == NAM8 || t == MPCD ||
                t == WHGT || t == AMBI || t == MPNT || t == DELE
            ? Fit::Differs
            : Fit::Ends;
    }
}

Fit fitsMarker(FormCursor& c, std::uint32_t& count) {
    if (c.size() != 4 || count++ != 0) return Fit::Ends;
    return zeroBytes(c.value(), 0, 4) ? Fit::Same : Fit::Differs;
}
Fit fitsMapColour(FormCursor& c, std::uint32_t& count) {
    if (c.size() != 4 || count++ != 0) return Fit::Ends;
    return zeroBytes(c.value(), 3, 4) ? Fit::Same : Fit::Differs;
}
Fit fitsAmbient(FormCursor& c, std::uint32_t& count) {
    if (c.size() != 16 || count++ != 0) return Fit::Ends;
    const std::string_view v = c.value();
    return v[3] == '\0' && v[7] == '\0' && v[11] == '\0' ? Fit::Same : Fit::Differs;
}
Fit fitsMapNotes(FormCursor&, std::uint32_t& count) { return count++ != 0 ? Fit::Ends : Fit::Same; }

// A cell is written whole also when deleted; its own DELE is a marker of the cell, kept where
// the writer puts it, after NAME. The references come last, from the first FRMR or MVRF.
constexpr std::tuple kCellTable{
    Cell::Text{NAME, "name", &CELLRecord::name, kept},
    Cell::Custom{{"deleted", FieldSpec::Count::Single, {DELE, numberShape(Scalar::U32)}}, takeMarker, putMarker, kept,
                 {}, fitsMarker},
    Cell::Fixed<CellData>{DATA, "data", &CELLRecord::data, fixedShape(kCellData), kept},
    Cell::Text{RGNN, "region", &CELLRecord::region, kept},
    Cell::Custom{{"mapColour", FieldSpec::Count::Single, {NAM5, fixedShape(kColour)}}, takeMapColour, putMapColour,
                 kept, {}, fitsMapColour},
    Cell::Plain{NAM8, "nam8", &CELLRecord::nam8, kept, true},
    Cell::Fixed<std::array<std::uint32_t, 3>>{MPCD, "mpcd", &CELLRecord::mpcd, numbersShape(Scalar::U32), kept},
    Cell::Fixed<std::uint32_t>{WHGT, "waterHeight", &CELLRecord::waterHeight, numberShape(Scalar::F32), kept},
    Cell::Custom{{"ambient", FieldSpec::Count::Single, {AMBI, fixedShape(kAmbient)}}, takeAmbient, putAmbient, kept,
                 {}, fitsAmbient},
    Cell::Fixed<std::uint32_t>{INTV, "intv", &CELLRecord::intv, numberShape(Scalar::U32), kept},
    Cell::Custom{{"mapNotes", FieldSpec::Count::Single, {MPNT, binaryShape()}}, takeMapNotes, putMapNotes, kept,
                 {}, fitsMapNotes},
    Cell::ReadOnly{NAM0, takeTemporaryCount, fitsReferences},
    Cell::ReadOnly{FRMR, takeReference, fitsReferences},
    Cell::ReadOnly{MVRF, takeMovedReference, fitsReferences},
    Cell::Custom{{kReferencesField, FieldSpec::Count::ByHand, {}, {}, 0, walkReferences, referencePartShape}, nullptr,
                 putReferences, kept}};
constexpr auto kCellSpecs = specsOf(kCellTable);

}  // namespace

// References begin at the first FRMR or MVRF. From there on, a reference's subrecords belong to the
// latest reference, also after a subrecord of the cell's own among them (the writer puts those
// before the references), until NAM0, after which a reference must begin with its FRMR again. A
// cell is written whole when deleted, so nothing it cannot hold is passed over.
void readRecord(SubrecordReader& r, CELLRecord& rec, ReadContext&) {
    CellState state;
    // On the heap, not in the reader's arena: the references of nearly every cell are dropped as
    // soon as they are read, kept as the bytes they were read from, and an arena would keep their
    // memory.
    rec.references.reserve(countAhead(r, FRMR));  // one FRMR each, moved or not
    readSubrecords(
        r, rec, [](Tag) { return true; },
        [&] {
            if (state.ref != nullptr && readReferenceSubrecord(r, *state.ref)) return true;
            return takeSubrecord(r, rec, state, kCellTable);
        });
}

void writeRecord(RecordWriter& w, const CELLRecord& rec, const WriteContext& ctx) { writeTable(w, rec, ctx, kCellTable); }

FieldSpecs fieldSpecs(const CELLRecord&) { return kCellSpecs; }

RecordList<CellReference> CELLRecord::allReferences() const {
    if (referencesAsRead.empty()) return references;
    CELLRecord decoded;
    ReadContext ctx;
    SubrecordReader r(Cursor(referencesAsRead.str(), 0), CELLRecord::dele);
    r.decode([&](SubrecordReader& sr) { readRecord(sr, decoded, ctx); });  // decoded whole once already
    // Their texts view the bytes decoded: the file image when kept as read, which outlives them;
    // bytes of this record's own otherwise (a copy of the record), which must not.
    if (referencesAsRead.isView()) return std::move(decoded.references);
    return RecordList<CellReference>(decoded.references);
}

RecordList<CellReference>& CELLRecord::editReferences() {
    if (!referencesAsRead.empty()) {
        references = allReferences();
        referencesAsRead = Text();
    }
    return references;
}

namespace {

// Where a cell's references begin: at its first FRMR, MVRF or NAM0; the end when it has none, and
// nothing when its subrecords cannot be framed up to there.
std::optional<std::size_t> referencesStart(std::string_view decoded) {
    Cursor walk(decoded, 0);
    while (walk.remaining() >= sizeof(SubrecordHeader)) {
        const std::size_t at = walk.position();
        const SubrecordHeader h = walk.pod<SubrecordHeader>();
        if (h.tag == FRMR || h.tag == MVRF || h.tag == NAM0) return at;
        if (h.size > walk.remaining()) return std::nullopt;
        walk.skip(h.size);
    }
    return decoded.size();
}

}  // namespace

void keepReferencesAsRead(CELLRecord& rec, const Text& decodedText) {
    const std::string_view decoded = decodedText.str();
    const std::optional<std::size_t> found = referencesStart(decoded);
    if (!found) return;
    const std::size_t start = *found;
    std::string_view asRead = decoded.substr(start);
    if (asRead.empty()) return;
    // A buffer of the call's own, not one kept per thread: cells are decoded on worker threads, and
    // the Windows build's runtime does not end a worker's thread-local objects safely (the heap
    // was seen corrupted, and a run hung, when this buffer was thread-local).
    Bytes written;
    written.reserve(asRead.size());
    RecordWriter w(written);
    try {
        writeReferences(w, rec);
    } catch (const WriteError&) {
        return;
    }
    if (written != asRead) return;
    rec.referencesAsRead = decodedText.suffix(start);
    rec.references.clear();
    rec.references.shrink_to_fit();
}

Text readWrittenForm(SubrecordReader& r, CELLRecord& rec, std::uint32_t decodedSize) {
    const std::string_view data = r.rest().str();
    const std::string_view decoded = data.substr(0, std::min<std::size_t>(decodedSize, data.size()));
    // A cell in its written form frames up to its references, which come last.
    const std::size_t start = referencesStart(decoded).value_or(decoded.size());
    SubrecordReader own(Cursor(decoded.substr(0, start), 0), CELLRecord::dele);
    own.useArena(r.arena());
    ReadContext ctx;
    own.decode([&](SubrecordReader& sr) { readRecord(sr, rec, ctx); });
    if (start < decoded.size()) {
        SubrecordReader references(Cursor(decoded.substr(start), 0), CELLRecord::dele);
        rec.referencesAsRead = references.rest();
        // NAM0, the count of temporary references, stands among them: at most once in the
        // written form.
        while (references.next())
            if (references.tag() == NAM0) {
                if (references.size() == 4) rec.temporaryCount = references.fixed<std::uint32_t>();
                break;
            }
    }
    return SubrecordReader(Cursor(data.substr(decoded.size()), 0)).rest();
}

WrittenForm writtenForm(std::type_identity<CELLRecord>, std::string_view data, std::uint32_t flags) {
    return checkTable(data, flags, CELLRecord::dele, kCellTable, true);
}

}  // namespace vornik
