#pragma once
// The NPC list: for every cell whose name contains a typed text, the NPCs placed in it with their
// name, gender, race, class and faction, each followed by blank slots for a description and for
// the writer assigned to it; written as plain text, phpBB mark-up or an HTML page.
//
// The list is built as data (walk, collect), then written by format (Writer, render); both are
// free of any window or file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/code_page.hpp"

namespace vornik {
class RecordStore;
}

namespace vornik::npclist {

enum class Format { Text, PhpBB, Html };

// The program's download page, linked from the HTML page. The one default of the setting.
inline constexpr std::string_view kDefaultDownloadPage = "https://github.com/vornik-project/vornik/releases";
// The charset the HTML page declares for a file of the default code page.
inline constexpr std::string_view kDefaultCharset = "windows-1252";

// One NPC entry: bytes in the code page, as stored in the records.
struct Npc {
    std::string name;
    std::string gender;   // "F" or "M"
    std::string race;     // the race ID, as stored
    std::string npcClass; // the class ID, as stored
    std::string faction;  // the faction text, rank title included
    bool operator==(const Npc&) const = default;
};

// A cell with at least one NPC listed, in the order the NPCs were found.
struct Cell {
    std::string name;
    bool hasRegion = false;  // the heading shows the grid
    std::int32_t gridX = 0;
    std::int32_t gridY = 0;
    std::vector<Npc> npcs;
    bool operator==(const Cell&) const = default;
};

struct List {
    std::vector<Cell> cells;
    std::size_t count() const;  // NPC entries over all cells: the total line's number
    bool operator==(const List&) const = default;
};

// Whether an NPC of this name is a clone (a guard, cattle, a generic worshipper…), compared
// without regard to case in the code page's letters.
bool isClone(std::string_view name, CodePage page);

// The faction text of an NPC: "None" for a faction text of fewer than 2 characters; otherwise
// the text, ", " and the rank titles found (see rankTitle), possibly none.
std::string factionText(std::string_view faction, std::string_view rankTitles);
// A 32-byte rank name up to its first zero byte (all 32 when it has none).
std::string_view rankTitle(std::string_view rankName32);

// The cell heading: name, " (X, Y)" when the cell has a region, then ":".
std::string cellHeading(const Cell& cell);

// &, <, > and " as HTML character references; every other byte as it stands.
std::string htmlEscape(std::string_view text);
void appendHtml(std::string& out, std::string_view text);  // htmlEscape, appended to out

// Appends the pieces of one format to an output buffer. cellText is the typed text (the HTML
// page names it); downloadPage is the address of the HTML page's link; charset the name the HTML
// page declares for its bytes ("windows-1252", "windows-1251", "utf-8", …).
class Writer {
public:
    Writer(Format format, std::string_view cellText, std::string_view downloadPage,
           std::string_view charset = kDefaultCharset)
        : format_(format), cellText_(cellText), downloadPage_(downloadPage), charset_(charset) {}
    void fileHeading(std::string& out) const;
    void cellStart(std::string& out, const Cell& cell) const;
    void npc(std::string& out, const Npc& npc) const;
    void cellEnd(std::string& out) const;
    // A cell's whole listing: its start, each NPC, its end.
    void cell(std::string& out, const Cell& cell, std::span<const Npc> npcs) const;
    void fileEnd(std::string& out, std::size_t count) const;

private:
    // A text from the records or the typed text, escaped for the HTML page.
    void text(std::string& out, std::string_view s) const;
    Format format_;
    std::string_view cellText_;
    std::string_view downloadPage_;
    std::string_view charset_;
};

// The whole file: heading, each cell with its NPCs, the total line.
std::string render(Format format, std::string_view cellText, const List& list,
                   std::string_view downloadPage = kDefaultDownloadPage, std::string_view charset = kDefaultCharset);

// Record IDs folded to one case (in the letters of a code page), each listing the positions of its
// records in store order; built once, then each lookup folds the ID looked up as it hashes it and
// finds its key in a table of the keys' hashes.
class FoldedIndex {
public:
    explicit FoldedIndex(CodePage page = kDefaultCodePage) : letters_(&lettersOf(page)) {}
    // id(record) gives a record's ID; positions count from 0 in the range's order.
    template <class Range, class GetId>
    FoldedIndex(const Range& records, GetId id, CodePage page) : letters_(&lettersOf(page)) {
        std::vector<std::pair<std::string, std::uint32_t>> entries;
        entries.reserve(std::size(records));
        std::uint32_t i = 0;
        for (const auto& r : records) entries.emplace_back(letters_->lowerCase(id(r)), i++);
        build(std::move(entries));
    }

    // The positions of the records whose ID equals id without regard to case, in store order.
    std::pair<const std::uint32_t*, const std::uint32_t*> find(std::string_view id) const;

private:
    void build(std::vector<std::pair<std::string, std::uint32_t>> entries);
    // A hash of the ID folded to lower case, folding as it goes.
    std::uint64_t hash(std::string_view id) const;
    const Letters* letters_;
    std::vector<std::string> keys_;         // each folded ID once
    std::vector<std::uint32_t> positions_;  // grouped by key; each group in store order
    std::vector<std::pair<std::uint32_t, std::uint32_t>> groups_;  // each key's group: [first, last)
    // Open addressing by the hash: each slot holds a key's hash and its number counted from 1 (0:
    // empty). At most half the slots are used.
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t key = 0;
    };
    std::vector<Slot> slots_;
};

// What the walk hands out, in list order: a cell's start before its first NPC listed (the cell
// without NPCs), each NPC entry, and the cell's end after its last one. One entry at a time, so
// that a cell's listing is never held whole.
struct Walker {
    std::function<void(const Cell& cell)> cellStart;
    std::function<void(const Npc& npc)> npc;
    std::function<void()> cellEnd;
};

// Walks the store: cells in store order whose name contains cellText (with case; an empty name
// never matches), their references in list order, and for each reference the NPC_ records in
// store order whose ID equals the reference's ID without regard to case; clones are skipped
// unless clones is set. A cell with no NPC listed hands out nothing. Texts, the cell text
// included, are bytes in the code page.
void walk(const RecordStore& store, std::string_view cellText, bool clones, const Walker& walker, CodePage page);
// The same walk with each cell's listing put as text by writer on the machine's cores (several
// cells at once); take(text, count) is handed the cells' texts in list order, with the number of
// NPCs in each.
using CellTextTake = std::function<void(std::string_view text, std::size_t count)>;
void walkText(const RecordStore& store, std::string_view cellText, bool clones, CodePage page, const Writer& writer,
              const CellTextTake& take);
// The whole walk as a list.
List collect(const RecordStore& store, std::string_view cellText, bool clones, CodePage page);

}  // namespace vornik::npclist
