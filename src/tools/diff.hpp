#pragma once
// Two data files compared record by record and field by field, each as Save would write it to a
// file of its own extension, one line per difference:
//   STATUS<TAB>TAG<TAB>KEY<TAB>FIELD<TAB>OLD<TAB>NEW
// STATUS is "added", "removed" or "changed". Records are paired by KEY, compared without regard
// to letter case as the game compares IDs: the record's ID; a response's topic, "/" and its ID;
// a cell's name (interior) or "x,y" (exterior); a path grid's or a landscape's cell; a reference
// its cell's key, "/" and "M:N" (master index, reference number); empty for the header; the
// record's place among the keyless records of its tag for the rest (savegame and unknown
// records). A "/" or "\" inside a name is written "\/" and "\\". An added or removed record is
// one line with FIELD and both values empty. A changed record gives one line per field that
// differs, FIELD and the values as the record dump shows them (the flags word and the header
// word in hex among them); a field one side lacks has an empty value there.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "format/code_page.hpp"
#include "store/store.hpp"

namespace vornik {

// One file of the two: its store as read, the file type Save gives a file of its name, and the
// records read (header included), which Save counts into the header.
struct DiffSide {
    const RecordStore& store;
    std::uint32_t fileType = 0;
    std::uint64_t recordsRead = 0;
};

struct DiffOptions {
    CodePage page = kDefaultCodePage;
    std::vector<Tag> types;   // only records of these tags; empty: every record
    bool ignoreCase = false;  // texts compared without regard to letter case
};

struct DiffResult {
    std::uint64_t differences = 0;  // the lines given
    bool written = true;            // false when out refused a piece
    // A record that cannot be written, as Save would refuse it, and whether it was NEW's.
    std::optional<WriteError> error;
    bool errorInNew = false;
};

// Hands the differences to out in pieces; stops when out returns false. Each side is compared as
// Save writes it (records/named_fields.hpp: the walk over the subrecords its writer puts), with
// the file type of its side and as total its records read less the responses Save leaves out
// (those of no topic), so that a file and the file Save made of it compare equal. Nothing is given
// once a record is met that cannot be written.
DiffResult diffStores(const DiffSide& before, const DiffSide& after, const DiffOptions& options,
                      const std::function<bool(std::string_view)>& out);

}  // namespace vornik
