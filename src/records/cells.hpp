#pragma once
// Cell records (CELL) with their references: every object placed in the cell, and in savegames
// the references that moved in from other cells and the state the game saved with them.

#include <memory>
#include <string_view>
#include <vector>

#include "records/actors.hpp"

namespace vornik {

#pragma pack(push, 1)
// DATA of a cell.
struct CellData {
    std::uint32_t flags = 0;
    std::int32_t gridX = 0;  // the exterior grid column
    std::int32_t gridY = 0;  // the exterior grid row
    bool operator==(const CellData&) const = default;
};
// CNDT of a moved reference: the exterior cell it moved to.
struct CellGrid {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const CellGrid&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(CellData) == 12);
static_assert(sizeof(CellGrid) == 8);

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Colour&) const = default;
};

// AMBI: the cell's lighting. Each colour is followed by one unused byte in the file.
struct AmbientLight {
    Colour ambient;
    Colour sunlight;
    Colour fog;
    std::uint32_t fogDensity = 0;  // a float kept as its bits
    bool operator==(const AmbientLight&) const = default;
};

// A savegame-only subrecord inside a reference, kept whole.
struct SavedSubrecord {
    Tag tag = 0;
    Bytes value;
    bool operator==(const SavedSubrecord&) const = default;
};

// A subrecord most references do not carry, kept as read: a terminated text, or a fixed
// layout's bytes.
struct ReferenceSubrecord {
    Tag tag = 0;
    TextField field;
    bool operator==(const ReferenceSubrecord&) const = default;
};

// The subrecords of a reference that most references do not carry.
struct ReferenceDetails {
    // Those present of XCHG charge, DODT door destination, DNAM destination cell, FLTV lock
    // level, KNAM key, TNAM trap, UNAM, ANAM owner, CNAM owner faction, BNAM global, INDX and
    // XSOL soul; in the order read, each tag at most once.
    CompactList<ReferenceSubrecord> rare;
    // The rare subrecord of a tag; nullptr when the reference has none.
    const TextField* find(Tag tag) const {
        for (const ReferenceSubrecord& s : rare)
            if (s.tag == tag) return &s.field;
        return nullptr;
    }
    // A moved reference: MVRF, then CNDT (an exterior cell) or CNAM (an interior one).
    std::uint32_t mvrfSize = 0;
    std::uint32_t movedObjectIndex = 0;  // the low three bytes of MVRF
    std::uint8_t movedIndexHigh = 0;     // the fourth byte of MVRF
    Field<CellGrid> targetGrid;          // CNDT
    TextField targetCell;                // CNAM, a plain text
    Field<Placement> secondPlacement;    // savegames: a DATA directly after DATA
    CompactList<SavedSubrecord> saved;   // savegame-only subrecords, in file order
    bool operator==(const ReferenceDetails&) const = default;
};

// NAME of a reference: the ID of the object placed, a terminated text, held as stored (its zero
// byte, if any, included): a view into the file image as read, bytes of its own when copied.
class ReferenceId {
public:
    ReferenceId() = default;
    // value: the subrecord's value as stored, the text and its zero byte (or the text alone, when
    // it was stored without one): bytes of its own, or the view the reader made.
    explicit ReferenceId(Text value) : value_(std::move(value)) {}

    std::uint32_t size() const { return static_cast<std::uint32_t>(value_.size()); }  // 0 when absent
    std::string_view value() const { return value_; }
    std::string_view text() const { return textOf(value()); }
    // The ID a NAME's value as stored holds: without its zero byte.
    static std::string_view textOf(std::string_view v) {
        return !v.empty() && v.back() == '\0' ? v.substr(0, v.size() - 1) : v;
    }
    bool operator==(const ReferenceId& o) const { return value_ == o.value_; }

private:
    // 12 bytes; the reference's next member sits beside them.
    [[no_unique_address]] Text value_;
};

// One object placed in a cell, or moved into it (a moved reference). 64 bytes: a master holds
// hundreds of thousands. The fixed subrecords most references carry are held in place, their
// presence in `held`; the rarer ones in the details box.
struct CellReference {
    enum Held : std::uint8_t { kFrmr = 1, kScale = 2, kIntv = 4, kNam9 = 8, kPlacement = 16 };

    [[no_unique_address]] ReferenceId name;  // NAME: the ID of the object placed
    std::uint32_t frmr = 0;         // FRMR: the object index in the low three bytes, a fourth beside it
    std::uint32_t scale = 0;        // XSCL, a float kept as its bits
    std::uint32_t intv = 0;         // INTV
    std::uint32_t nam9 = 0;         // NAM9
    Placement placement;            // DATA
    std::uint8_t held = 0;          // which of FRMR, XSCL, INTV, NAM9 and DATA the reference holds
    std::uint8_t znam = 0;          // 1 when the reference held ZNAM
    std::uint8_t dele = 0;          // 1 when the reference held DELE
    std::uint8_t persistent = 0;    // 1 when read before the cell's NAM0
    Boxed<ReferenceDetails> details;

    bool has(Held h) const { return (held & h) != 0; }
    std::uint32_t objectIndex() const { return frmr & 0xFFFFFF; }
    std::uint8_t indexHigh() const { return static_cast<std::uint8_t>(frmr >> 24); }
    std::string_view id() const { return name.text(); }
    bool moved() const { return details->mvrfSize != 0; }
    bool operator==(const CellReference&) const = default;
};
#if !defined(_MSC_VER)
static_assert(sizeof(CellReference) == 64);
#endif

struct CELLRecord : RecordBase {
    // A cell's own DELE is a marker of the cell, not the deleted test of its flags.
    static constexpr DeleMode dele = DeleMode::Keep;

    TextField name;                            // NAME: empty for most exterior cells
    Field<CellData> data;                      // DATA
    TextField region;                          // RGNN: absent for interiors
    Field<std::uint32_t> temporaryCount;       // NAM0: the game's count of temporary references
    Field<Colour> mapColour;                   // NAM5
    Field<std::uint32_t> waterHeight;          // WHGT: a float kept as its bits
    Field<std::uint32_t> intv;                 // INTV
    Field<AmbientLight> ambient;               // AMBI
    Field<std::array<std::uint32_t, 3>> mpcd;  // MPCD (savegames)
    TextField nam8;                            // NAM8 (savegames), a plain text
    std::uint32_t mpntSize = 0;                // MPNT (savegames), kept whole
    Bytes mpnt;
    // FRMR and MVRF references, in file order. Those of a cell read from a file stay as read,
    // undecoded in referencesAsRead, when writing them back gives the same bytes (as for nearly
    // every cell): a master's hundreds of thousands of references then cost nothing until a
    // command asks for them. Otherwise they are decoded here.
    RecordList<CellReference> references;
    // From the first FRMR, MVRF or NAM0 to the end of the decoded part: the references, NAM0
    // and the temporary references, a view into the file image. Written as they stand.
    Text referencesAsRead;
    std::uint8_t deletedMarker = 0;            // 1 when the record held DELE

    // The references, decoded from referencesAsRead when they were kept as read.
    RecordList<CellReference> allReferences() const;
    // The references to change: those kept as read are decoded first, and written as decoded
    // from then on.
    RecordList<CellReference>& editReferences();

    std::string_view cellName() const { return name.text; }
    std::int32_t gridX() const { return data.value.gridX; }
    std::int32_t gridY() const { return data.value.gridY; }
    std::uint32_t regionSize() const { return region.size; }
    bool operator==(const CELLRecord&) const = default;
};

void readRecord(SubrecordReader& r, CELLRecord& rec, ReadContext& ctx);
// After a read: keeps the cell's references as read, dropping their decoded form, when the
// writer would put exactly those bytes back. decoded: the record's data without its tail, as the
// reader viewed it.
void keepReferencesAsRead(CELLRecord& rec, const Text& decoded);
// Reads a cell its written-form check found in its written form (decodedSize: where the check
// found its decoded part to end) into the record that readRecord and keepReferencesAsRead give,
// without decoding the references: they stand after the cell's own fields, and are kept as the
// bytes they were read from. r: over the record's data, not yet moved. Returns the record's tail.
Text readWrittenForm(SubrecordReader& r, CELLRecord& rec, std::uint32_t decodedSize);
// Throws WriteError (MovedReferenceWithoutTarget) for a moved reference with neither a
// target grid nor a target cell.
void writeRecord(RecordWriter& w, const CELLRecord& rec, const WriteContext& ctx);
FieldSpecs fieldSpecs(const CELLRecord& rec);
WrittenForm writtenForm(std::type_identity<CELLRecord>, std::string_view data, std::uint32_t flags);
// Calls f(id) with the object ID of each of the cell's references, in file order, without
// decoding those kept as read: the IDs are those allReferences() gives.
template <class F>
void forEachReferenceId(const CELLRecord& cell, F&& f) {
    if (cell.referencesAsRead.empty()) {
        for (const CellReference& ref : cell.references) f(ref.id());
        return;
    }
    // Kept as read, the references are in their written form: each begins at its FRMR (a moved
    // one's MVRF and target stand before it) and holds at most one NAME, after it.
    SubrecordReader r(Cursor(cell.referencesAsRead.str(), 0), CELLRecord::dele);
    bool open = false;
    std::string_view id;
    while (r.next()) {
        if (r.tag() == fourcc("FRMR")) {
            if (open) f(id);
            open = true;
            id = {};
        } else if (r.tag() == fourcc("NAME") && open) {
            id = ReferenceId::textOf(r.value().rest());
        }
    }
    if (open) f(id);
}

// The field name every subrecord of a cell's references carries in the walk over its fields
// (FieldName::field), each with its reference's place in written order as its index: a tool that
// takes references one by one (diff) groups them by it.
inline constexpr std::string_view kReferencesField = "references";

}  // namespace vornik
