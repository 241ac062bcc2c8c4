#include "records/cells.hpp"

#include "records/field_rules.hpp"

#include <algorithm>
#include <cstring>

namespace vornik {
namespace {
using namespace rules;

constexpr Tag NAME = fourcc("NAME"), DATA = fourcc("DATA"), RGNN = fourcc("RGNN"), NAM0 = fourcc("NAM0"),
              NAM5 = fourcc("NAM5"), WHGT = fourcc("WHGT"), INTV = fourcc("INTV"), AMBI = fourcc("AMBI"),
              MPCD = fourcc("MPCD"), NAM8 = fourcc("NAM8"), MPNT = fourcc("MPNT"), FRMR = fourcc("FRMR"),
              MVRF = fourcc("MVRF"), DELE = fourcc("DELE"), CNDT = fourcc("CNDT"), CNAM = fourcc("CNAM"),
              DNAM = fourcc("DNAM"), KNAM = fourcc("KNAM"), TNAM = fourcc("TNAM"), ANAM = fourcc("ANAM"),
              BNAM = fourcc("BNAM"), XSOL = fourcc("XSOL"), XCHG = fourcc("XCHG"), XSCL = fourcc("XSCL"),
              FLTV = fourcc("FLTV"), INDX = fourcc("INDX"), NAM9 = fourcc("NAM9"), UNAM = fourcc("UNAM"),
              DODT = fourcc("DODT"), ZNAM = fourcc("ZNAM");

// The subrecords a savegame adds to a reference, kept whole.
constexpr Tag kSavedTags[] = {
    fourcc("LVCR"), fourcc("ACDT"), fourcc("ACSC"), fourcc("ACSL"), fourcc("CREC"), fourcc("SCRI"),
    fourcc("SLCS"), fourcc("CRED"), fourcc("SLSD"), fourcc("SLFD"), fourcc("CHRD"), fourcc("STPR"),
    fourcc("ACTN"), fourcc("MNAM"), fourcc("ANIS"), fourcc("LSTN"), fourcc("ND3D"), fourcc("CSTN"),
    fourcc("TGTN"), fourcc("CSHN"), fourcc("FGTN"), fourcc("LSHN"), fourcc("AADT"), fourcc("WNAM"),
};
static_assert(std::size(kSavedTags) == 24);

bool isSavedTag(Tag t) { return std::find(std::begin(kSavedTags), std::end(kSavedTags), t) != std::end(kSavedTags); }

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
void keepRare(CellReference& ref, Tag tag, TextField value) {
    ReferenceDetails& d = ref.details.make();
    if (d.find(tag)) SubrecordReader::stop();
    d.rare.push_back({tag, std::move(value)});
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
            ref.name = ReferenceId::view(r.value().bytes(r.size()));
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
            keepRare(ref, tag, std::move(text));
            return true;
        }
        case XCHG:
        case FLTV:
        case INDX:
            r.expectSize(4);
            keepRare(ref, tag, r.plain());
            return true;
        case UNAM:
            r.expectSize(1);
            keepRare(ref, tag, r.plain());
            return true;
        case DODT:
            r.expectSize(sizeof(Placement));
            keepRare(ref, tag, r.plain());
            return true;
        case XSCL: return keepFixed(r, ref, CellReference::kScale, ref.scale);
        case INTV: return keepFixed(r, ref, CellReference::kIntv, ref.intv);
        case NAM9: return keepFixed(r, ref, CellReference::kNam9, ref.nam9);
        case DATA:
            // A second DATA is the second placement savegames put directly after the first, where
            // the writer puts it.
            if (!ref.has(CellReference::kPlacement)) return keepFixed(r, ref, CellReference::kPlacement, ref.placement);
            once(ref.details.make().secondPlacement) = r.fixed<Placement>();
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
            ref.details.make().saved.push_back({tag, Bytes(r.value().rest())});
            return true;
    }
}

CellReference& addReference(std::vector<CellReference>& refs, const Field<std::uint32_t>& frmr, bool temporary) {
    CellReference& ref = refs.emplace_back();
    if (frmr.size != 0) ref.held |= CellReference::kFrmr;
    ref.frmr = frmr.value;
    ref.persistent = temporary ? 0 : 1;
    return ref;
}

// A moved reference: MVRF, then CNDT (exterior) or CNAM (interior), then the FRMR of the
// reference itself. All three are checked before anything is taken, so a moved reference in any
// other order, or one that names no target, stays whole in the undecoded tail.
CellReference& readMovedReference(SubrecordReader& r, std::vector<CellReference>& refs, bool temporary) {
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
    ReferenceDetails& d = ref.details.make();
    d.mvrfSize = mvrf.size;
    d.movedObjectIndex = mvrf.value & kIndexMask;
    d.movedIndexHigh = static_cast<std::uint8_t>(mvrf.value >> 24);
    d.targetGrid = grid;
    d.targetCell = std::move(cell);
    return ref;
}

// The number of references in the rest of the record: one FRMR each, moved or not. Counted ahead
// so that the list is allocated once.
std::size_t countReferences(const SubrecordReader& r) {
    SubrecordReader ahead = r;
    std::size_t n = 0;
    while (ahead.next())
        if (ahead.tag() == FRMR) ++n;
    return n;
}

void writeReference(RecordWriter& w, const CellReference& ref) {
    const ReferenceDetails& d = *ref.details;
    if (d.mvrfSize != 0) {
        w.value(MVRF, indexWord(d.movedObjectIndex, d.movedIndexHigh));
        if (d.targetGrid.size >= 1) w.value(CNDT, d.targetGrid.value);
        else if (d.targetCell.size >= 1) w.plain(CNAM, d.targetCell);
        else throw WriteError("Error while writing moved reference.");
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

}  // namespace

// References begin at the first FRMR or MVRF. From there on, a reference's subrecords belong to the
// latest reference, also after a subrecord of the cell's own among them (the writer puts those
// before the references), until NAM0, after which a reference must begin with its FRMR again.
void readRecord(SubrecordReader& r, CELLRecord& rec, ReadContext&) {
    bool temporary = false;        // NAM0 has been read: the references after it are temporary
    CellReference* ref = nullptr;  // the reference whose subrecords are being read
    rec.references.reserve(countReferences(r));
    readSubrecords(r, rec, [&] {
        if (ref != nullptr && readReferenceSubrecord(r, *ref)) return true;
        switch (r.tag()) {
            case NAME: once(rec.name) = r.terminated(); return true;
            case RGNN: once(rec.region) = r.terminated(); return true;
            case DATA: once(rec.data) = r.fixed<CellData>(); return true;
            case NAM0:
                once(rec.temporaryCount) = r.fixed<std::uint32_t>();
                temporary = true;
                ref = nullptr;
                return true;
            case NAM5: once(rec.mapColour) = readMapColour(r); return true;
            case WHGT: once(rec.waterHeight) = r.fixed<std::uint32_t>(); return true;
            case INTV: once(rec.intv) = r.fixed<std::uint32_t>(); return true;
            case AMBI: once(rec.ambient) = readAmbient(r); return true;
            case MPCD: once(rec.mpcd) = r.fixed<std::array<std::uint32_t, 3>>(); return true;
            case NAM8: once(rec.nam8) = r.plain(); return true;
            case MPNT:
                if (rec.mpntSize != 0) r.stop();
                rec.mpnt = Bytes(r.value().rest());
                rec.mpntSize = r.size();
                return true;
            case FRMR: ref = &addReference(rec.references, r.fixed<std::uint32_t>(), temporary); return true;
            case MVRF: ref = &readMovedReference(r, rec.references, temporary); return true;
            case DELE:
                r.expectSize(4);
                if (rec.deletedMarker != 0) r.stop();
                rec.deletedMarker = 1;
                return true;
            default: return false;
        }
    });
}

void writeRecord(RecordWriter& w, const CELLRecord& rec, const WriteContext&) {
    w.terminated(NAME, rec.name);
    if (rec.deletedMarker != 0) w.dele();
    w.fixed(DATA, rec.data);
    w.terminated(RGNN, rec.region);
    if (rec.mapColour.size != 0) {
        std::array<std::uint8_t, 4> v{};
        putColour(v.data(), rec.mapColour.value);
        w.value(NAM5, v);
    }
    w.plain(NAM8, rec.nam8);
    w.fixed(MPCD, rec.mpcd);
    w.fixed(WHGT, rec.waterHeight);
    if (rec.ambient.size != 0) {
        const AmbientLight& a = rec.ambient.value;
        std::array<std::uint8_t, 16> v{};
        putColour(v.data(), a.ambient);
        putColour(v.data() + 4, a.sunlight);
        putColour(v.data() + 8, a.fog);
        std::memcpy(v.data() + 12, &a.fogDensity, 4);
        w.value(AMBI, v);
    }
    w.fixed(INTV, rec.intv);
    if (rec.mpntSize != 0) w.sub(MPNT, rec.mpnt);

    if (!rec.referencesAsRead.empty()) w.raw(rec.referencesAsRead);
    else writeReferences(w, rec);
}

std::vector<CellReference> CELLRecord::allReferences() const {
    if (referencesAsRead.empty()) return references;
    CELLRecord decoded;
    std::string topic;  // the cell reader has no use for it
    ReadContext ctx{topic};
    SubrecordReader r(Cursor(referencesAsRead.str(), 0), CELLRecord::dele);
    r.decode([&](SubrecordReader& sr) { readRecord(sr, decoded, ctx); });  // decoded whole once already
    // Their texts view the bytes decoded: the file image when kept as read, which outlives them;
    // bytes of this record's own otherwise (a copy of the record), which must not.
    if (referencesAsRead.isView()) return std::move(decoded.references);
    return std::vector<CellReference>(decoded.references);
}

std::vector<CellReference>& CELLRecord::editReferences() {
    if (!referencesAsRead.empty()) {
        references = allReferences();
        referencesAsRead = Text();
    }
    return references;
}

void keepReferencesAsRead(CELLRecord& rec, std::string_view decoded) {
    // Where the references begin: the first FRMR, MVRF or NAM0.
    Cursor walk(decoded, 0);
    std::size_t start = decoded.size();
    while (walk.remaining() >= sizeof(SubrecordHeader)) {
        std::size_t at = walk.position();
        SubrecordHeader h = walk.pod<SubrecordHeader>();
        if (h.tag == FRMR || h.tag == MVRF || h.tag == NAM0) {
            start = at;
            break;
        }
        if (h.size > walk.remaining()) return;
        walk.skip(h.size);
    }
    std::string_view asRead = decoded.substr(start);
    if (asRead.empty()) return;
    thread_local Bytes written;
    written.clear();
    RecordWriter w(written);
    try {
        writeReferences(w, rec);
    } catch (const WriteError&) {
        return;
    }
    const bool same = written == asRead;
    if (written.capacity() > (1u << 20)) Bytes().swap(written);
    if (!same) return;
    rec.referencesAsRead = Text::view(asRead);
    std::vector<CellReference>().swap(rec.references);  // its capacity too
}

}  // namespace vornik
