/*
 * Lists the NPCs placed in the cells whose name contains a given text, with gender, race, class
 * and faction, and writes them as plain text, phpBB or HTML. walkCells does the search: it indexes
 * NPC and faction records by folded ID, scans the cells in parallel batches and hands the results
 * out in store order. On top of it, walk calls back for each entry, walkText delivers each cell
 * already formatted, and collect gathers a List that render turns into a whole document. A
 * document is a file heading, the cells, then the file end with the total.
 */
#include "tools/npc_list.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

#include "store/parallel.hpp"
#include "store/store.hpp"

namespace vornik::npclist {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kDescription = "***Description***";
constexpr std::string_view kWriter = "***To be asigned***";

// Names that mark a clone when they occur anywhere in the folded name, and when they are the
// whole folded name.
constexpr std::string_view kCloneParts[] = {"guard", "adventurer", "sharpshooter"};
// isClone compares these with the folded name, so entries in both tables must be in lower case.
// "Town Guard" is a clone through the part "guard", while "Player Two" is none, as "player" has to
// be the whole name.
constexpr std::string_view kCloneNames[] = {
    "ordinator",      "dead ordinator", "imperial archer", "dreamer",         "dead dreamer",
    "dreamer worker", "player",         "vampire",         "playersavegame",  "egg miner",
    "dead egg miner", "dead body",      "cattle",          "buoyant armiger", "worshipper",
};

}  // namespace

std::size_t List::count() const {
    std::size_t n = 0;
    for (const Cell& c : cells) n += c.npcs.size();
    return n;
}

bool isClone(std::string_view name, CodePage page) {
    std::string folded = lettersOf(page).lowerCase(name);
    for (std::string_view part : kCloneParts)
        if (folded.find(part) != std::string::npos) return true;
    for (std::string_view whole : kCloneNames)
        if (folded == whole) return true;
    return false;
}

// A title that fills all 32 bytes has no terminating zero and is taken whole.
std::string_view rankTitle(std::string_view rankName32) {
    auto zero = rankName32.find('\0');
    return zero == std::string_view::npos ? rankName32 : rankName32.substr(0, zero);
}

// An ID shorter than two characters counts as no faction. The comma is written even when there is
// no title, so the ID "guild" alone gives "guild, ".
std::string factionText(std::string_view faction, std::string_view rankTitles) {
    if (faction.size() < 2) return "None";
    std::string t(faction);
    t += ", ";
    t += rankTitles;
    return t;
}

// The grid position is added only for a cell that has a region: "Town (-3, -2):" against "Town:".
std::string cellHeading(const Cell& cell) {
    std::string h = cell.name;
    if (cell.hasRegion) h += " (" + std::to_string(cell.gridX) + ", " + std::to_string(cell.gridY) + ")";
    h += ":";
    return h;
}

// Works in one pass over the input, so the ampersand of an entity just written is not escaped
// again. Other bytes, accented letters included, pass through unchanged.
void appendHtml(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
}

std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendHtml(out, text);
    return out;
}

void Writer::text(std::string& out, std::string_view s) const {
    if (format_ == Format::Html) appendHtml(out, s);
    else out += s;
}

void Writer::fileHeading(std::string& out) const {
    switch (format_) {
        case Format::Text: return;
        case Format::PhpBB:
            out += "COLOR CODE:\r\n"
                   "[color=white]White - Name[/color]\r\n"
                   "[color=red]Red - Gender[/color]\r\n"
                   "[color=orange]Orange - Race[/color]\r\n"
                   "[color=yellow]Yellow - Class[/color]\r\n"
                   "[color=green]Green - Faction[/color]\r\n"
                   "[color=blue]Blue - Description[/color]\r\n"
                   "[color=purple]Purple - Writer[/color]\r\n"
                   "[color=gray]Gray - DONE[/color]\r\n"
                   "\r\n\r\n";
            return;
        case Format::Html:
            out += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\r\n"
                   "\"http://www.w3.org/TR/html4/loose.dtd\">";
            out += "<html>\r\n\r\n<head>";
            out += "<meta http-equiv=\"Content-Language\" content=\"en-us\">\r\n";
            // The texts are written byte for byte with no conversion, so the charset named here
            // has to be the one they are encoded in.
            out += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=";
            out += charset_;
            out += "\">\r\n";
            out += "<title>NPCs List for ";
            text(out, cellText_);
            out += " by Vornik</title>\r\n";
            out += "</head>\r\n\r\n";
            out += "<body bgcolor=\"#000000\" text=\"#00FFFF\">\r\n\r\n";
            out += "<p align=\"center\">NPCs List for ";
            text(out, cellText_);
            out += " by <a href=\"";
            text(out, downloadPage_);
            out += "\">Vornik</a></p>\r\n<br>\r\n";
            out += "Color code:<br>\r\n<br>\r\n";
            out += "<font color=\"#FFFFFF\">White - Name</font><br>\r\n"
                   "<font color=\"#FF0000\">Red - Gender</font><br>\r\n"
                   "<font color=\"#FF9933\">Orange - Race</font><br>\r\n"
                   "<font color=\"#FFFF00\">Yellow - Class</font><br>\r\n"
                   "<font color=\"#00FF00\">Green - Faction</font><br>\r\n"
                   "<font color=\"#0066FF\">Blue - Description</font><br>\r\n"
                   "<font color=\"#800080\">Purple - Writer</font><br>\r\n"
                   "<font color=\"#808080\">Gray - DONE</font><br>\r\n"
                   "<br>\r\n<br>\r\n<br>";
            return;
    }
}

// Opens the list that cellEnd closes, so the two must be called in pairs and their mark-up changed
// together.
void Writer::cellStart(std::string& out, const Cell& cell) const {
    text(out, cellHeading(cell));
    switch (format_) {
        case Format::Text: out += "\r\n\r\n"; return;
        case Format::PhpBB: out += "\r\n\r\n[list]\r\n"; return;
        case Format::Html: out += "\r\n<br>\r\n<br>\r\n<ul>\r\n"; return;
    }
}

void Writer::npc(std::string& out, const Npc& n) const {
    // Each field between the format's opening and closing mark-up, then its line end.
    auto field = [&](std::string_view open, std::string_view value, std::string_view close, bool fromRecord) {
        out += open;
        // Texts from records go through the format's escaping; the fixed placeholders are written
        // as they stand.
        if (fromRecord) text(out, value);
        else out += value;
        out += close;
        out += kCrLf;
    };
    switch (format_) {
        case Format::Text:
            // The views are spelled out because a braced list in a range-for needs elements of one
            // type.
            for (std::string_view v : {std::string_view(n.name), std::string_view(n.gender), std::string_view(n.race),
                                       std::string_view(n.npcClass), std::string_view(n.faction)})
                field("", v, "", true);
            field("", kDescription, "", false);
            field("", kWriter, "", false);
            out += kCrLf;
            return;
        case Format::PhpBB:
            field("[*][color=white]", n.name, "[/color]", true);
            field("[color=red]", n.gender, "[/color]", true);
            field("[color=orange]", n.race, "[/color]", true);
            field("[color=yellow]", n.npcClass, "[/color]", true);
            field("[color=green]", n.faction, "[/color]", true);
            field("[color=blue]", kDescription, "[/color]", false);
            field("[color=purple]", kWriter, "[/color]", false);
            out += kCrLf;
            return;
        case Format::Html:
            // The list item opened with the name stays open over the seven fields and is closed
            // after the last one.
            field("<li><font color=\"#FFFFFF\">", n.name, "</font><br>", true);
            field("<font color=\"#FF0000\">", n.gender, "</font><br>", true);
            field("<font color=\"#FF9933\">", n.race, "</font><br>", true);
            field("<font color=\"#FFFF00\">", n.npcClass, "</font><br>", true);
            field("<font color=\"#00FF00\">", n.faction, "</font><br>", true);
            field("<font color=\"#0066FF\">", kDescription, "</font><br>", false);
            field("<font color=\"#800080\">", kWriter, "</font><br>", false);
            out += "<br>\r\n</li>\r\n";
            return;
    }
}

void Writer::cellEnd(std::string& out) const {
    switch (format_) {
        case Format::Text: out += "\r\n\r\n\r\n"; return;
        case Format::PhpBB: out += "[/list]\r\n\r\n\r\n"; return;
        case Format::Html: out += "</ul>\r\n\r\n\r\n"; return;
    }
}

// The total is passed in because the writer keeps no tally; a caller of walkText can add up the
// numbers handed to take.
void Writer::fileEnd(std::string& out, std::size_t count) const {
    out += "Total NPCs: " + std::to_string(count);
    if (format_ == Format::Html) out += "\r\n</body>\r\n</html>";
}

// walkText calls this on several threads with one shared writer, so it must go on changing nothing
// but out.
void Writer::cell(std::string& out, const Cell& cell, std::span<const Npc> npcs) const {
    cellStart(out, cell);
    for (const Npc& n : npcs) npc(out, n);
    cellEnd(out);
}

std::string render(Format format, std::string_view cellText, const List& list, std::string_view downloadPage,
                   std::string_view charset) {
    Writer w(format, cellText, downloadPage, charset);
    std::string out;
    w.fileHeading(out);
    for (const Cell& c : list.cells) w.cell(out, c, c.npcs);
    w.fileEnd(out, list.count());
    return out;
}

// Lays the index out as sorted distinct keys, a range of positions for each key, and a hash table
// over the keys. The keys must come in already folded, since find folds only the ID it is given.
// Entries (b,0), (a,1), (b,2) give the keys a, b, the positions 1, 0, 2 and the ranges 0-1 and
// 1-3, end excluded.
void FoldedIndex::build(std::vector<std::pair<std::string, std::uint32_t>> entries) {
    // Positions go in ascending, so a stable sort keeps each ID's records in store order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    positions_.reserve(entries.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        // The comparison is with the stored key, not with the previous entry, whose string may
        // have been moved away.
        if (keys_.empty() || entries[i].first != keys_.back()) {
            keys_.push_back(std::move(entries[i].first));
            // A group starts empty and grows by one with each position added below.
            groups_.emplace_back(i, i);
        }
        positions_.push_back(entries[i].second);
        groups_.back().second = i + 1;
    }
    // A power of two lets a mask replace the modulo, and at least two slots per key leave free
    // ones, which end each probe. Eight keys fit in 16 slots; nine need 32.
    std::size_t size = 16;
    while (size < 2 * keys_.size()) size *= 2;
    slots_.assign(size, Slot{});
    for (std::uint32_t k = 0; k < keys_.size(); ++k) {
        const std::uint64_t h = hash(keys_[k]);
        std::size_t at = h & (size - 1);
        while (slots_[at].key != 0) at = (at + 1) & (size - 1);
        // The key number is stored plus one, because zero marks a free slot.
        slots_[at] = {h, k + 1};
    }
}

// Each byte is folded first, so IDs that differ only in case get the same hash. The upper half is
// mixed into the lower at the end because the slot is picked from the low bits.
std::uint64_t FoldedIndex::hash(std::string_view id) const {
    std::uint64_t h = 14695981039346656037ull;  // 64-bit FNV-1a
    for (char c : id) {
        h ^= static_cast<unsigned char>(letters_->lower(c));
        h *= 1099511628211ull;
    }
    return h ^ (h >> 32);
}

// Returns the store positions of the ID's records as a begin and end pointer into positions_. An
// unknown ID gives two null pointers, an empty range that callers can loop over without a check.
std::pair<const std::uint32_t*, const std::uint32_t*> FoldedIndex::find(std::string_view id) const {
    // With no table, the size less one would wrap round to a huge mask.
    if (slots_.empty()) return {nullptr, nullptr};
    const std::uint64_t h = hash(id);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = h & mask; slots_[at].key != 0; at = (at + 1) & mask) {
        // Comparing the stored hashes first spares most string comparisons; the ID is still
        // compared below, since different IDs can share a hash.
        if (slots_[at].hash != h) continue;
        const std::uint32_t k = slots_[at].key - 1;
        const std::string& key = keys_[k];
        if (key.size() != id.size()) continue;
        bool same = true;
        // The key was folded when the index was built, so only the ID's byte is folded here.
        for (std::size_t i = 0; i < id.size() && same; ++i) same = key[i] == letters_->lower(id[i]);
        if (!same) continue;
        const std::uint32_t* base = positions_.data();
        return {base + groups_[k].first, base + groups_[k].second};
    }
    return {nullptr, nullptr};
}

}  // namespace vornik::npclist

namespace vornik::npclist {

namespace {

// What the walk finds in one cell: its heading when its name matches, and the NPC_ records of its
// references to list, in list order; and the cell's text when the walk puts it on the cores.
struct Found {
    // Set as soon as the name matches, even if no NPC follows; the hand-out therefore tests npcs,
    // and a filled npcs implies that this is set.
    std::optional<Cell> listed;
    // Positions in store.NPC_, one per matching reference, so an NPC placed twice in a cell is
    // listed twice.
    std::vector<std::uint32_t> npcs;
    std::string text;
};

// The walk: onCore(found, entry) is called on the cores for each cell with NPCs to list, and
// inOrder(found, entry) for each in list order on the calling thread; entry(p, npc) fills the
// entry of NPC_ record p.
template <class OnCore, class InOrder>
void walkCells(const RecordStore& store, std::string_view cellText, bool clones, CodePage page, OnCore&& onCore,
               InOrder&& inOrder) {
    const FoldedIndex npcs(store.NPC_, [](const NPC_Record& n) -> std::string_view { return n.id(); }, page);
    const FoldedIndex factions(store.FACT, [](const FACTRecord& f) -> std::string_view { return f.name.text; }, page);

    // The faction text of an NPC: its faction ID, then the title of its rank in every faction
    // record of that ID. A rank beyond the ten slots has no title.
    auto faction = [&](const NPC_Record& n) {
        std::string_view id = n.factionId();
        if (id.size() < 2) return factionText(id, {});
        std::string titles;
        std::uint8_t rank = n.rank();
        // The rank is a byte read from the record, so it is checked before it indexes the ranks
        // array.
        if (rank < std::tuple_size_v<decltype(FACTRecord::ranks)>) {
            auto [b, e] = factions.find(id);
            for (auto p = b; p != e; ++p) {
                const FixedText<32>& title = store.FACT[*p].ranks[rank].name;
                // Titles from several records of one faction ID are joined with nothing between
                // them.
                titles += rankTitle(std::string_view(title.data(), title.size()));
            }
        }
        return factionText(id, titles);
    };
    // Only reads the store and the index, which lets several threads call it at once, and assigns
    // each field Writer prints, so a caller can reuse one Npc.
    auto entry = [&](std::uint32_t p, Npc& e) {
        const NPC_Record& n = store.NPC_[p];
        e.name = n.fullName.text;
        e.gender = n.female() ? "F" : "M";
        e.race = n.race.text;
        e.npcClass = n.npcClass.text;
        e.faction = faction(n);
    };

    // An empty text is found in every string and would list every cell.
    if (cellText.empty()) return;
    // A cell kept as read is decoded only when its name may match: the name is part of its bytes.
    const RecordArray<CELLRecord>& cells = store.CELL;
    // Runs on the worker threads for cell i and writes only to the Found it is given.
    auto find = [&](std::size_t i, Found& found) {
        CELLRecord read;
        const CELLRecord* at = &read;
        // Three ways to the cell: used in place when the array is decoded, skipped when its bytes
        // do not hold the text at all, or decoded into the local record, so that threads share no
        // decoded copy.
        if (!cells.pending()) at = &cells[i];
        else if (cells.bytesAsRead(i).find(cellText) == std::string_view::npos) return;
        else cells.decodeInto(i, read);
        const CELLRecord& cell = *at;
        // The byte search may have hit another field, such as a reference ID, so the name itself
        // is tested. The match is exact, upper and lower case included.
        if (cell.cellName().find(cellText) == std::string::npos) return;
        Cell& listed = found.listed.emplace();
        listed.name = cell.cellName();
        listed.hasRegion = cell.regionSize() != 0;
        listed.gridX = cell.gridX();
        listed.gridY = cell.gridY();
        // References to anything but an NPC have no entry in the index and yield an empty range.
        // If several NPC_ records share the ID, each is listed, in store order.
        forEachReferenceId(cell, [&](std::string_view id) {
            auto [b, e] = npcs.find(id);
            for (auto p = b; p != e; ++p)
                if (clones || !isClone(store.NPC_[*p].fullName.text, page)) found.npcs.push_back(*p);
        });
        if (!found.npcs.empty()) onCore(found, entry);
    };

    // The cells are looked at on the machine's cores a batch at a time, a few cells to a piece,
    // the threads taking pieces as they go (the NPC_ records are decoded by now, so nothing shared
    // changes). Each batch is handed out in list order by the calling thread while the others look
    // at the next one.
    constexpr std::size_t kBatch = 2048, kPiece = 8;
    // One buffer is filled by the threads while the other, holding the batch before, is handed
    // out. On the first round done is empty and nothing is handed out.
    std::vector<Found> batch, done;
    auto handOut = [&] {
        for (const Found& found : done)
            if (!found.npcs.empty()) inOrder(found, entry);
    };
    // With 5000 cells the batches start at 0, 2048 and 4096, and the last one has 904 cells.
    for (std::size_t first = 0; first < cells.size(); first += kBatch) {
        // After the swap this buffer still holds results already handed out, so each slot is
        // replaced by an empty one.
        batch.assign(std::min(kBatch, cells.size() - first), Found{});
        parallelForEach(
            (batch.size() + kPiece - 1) / kPiece,
            [&](std::size_t piece) {
                // Piece numbers are rounded up, so 10 cells make two pieces, cells 0 to 7 and 8 to
                // 9, the second cut short by the batch size. Pieces do not overlap, so slots are
                // written without a lock.
                for (std::size_t k = piece * kPiece, end = std::min(batch.size(), k + kPiece); k < end; ++k)
                    find(first + k, batch[k]);
            },
            handOut);
        std::swap(batch, done);
    }
    // The loop hands out a batch only while working on the next, so the last one is still waiting
    // here.
    handOut();
}

}  // namespace

// For each cell with NPCs to list, calls cellStart, then npc for each entry, then cellEnd. The
// same Npc is refilled each time, so a callback that wants to keep an entry must copy it.
void walk(const RecordStore& store, std::string_view cellText, bool clones, const Walker& walker, CodePage page) {
    Npc entry;
    walkCells(
        store, cellText, clones, page, [](Found&, const auto&) {},
        [&](const Found& found, const auto& fill) {
            walker.cellStart(*found.listed);
            for (std::uint32_t p : found.npcs) {
                fill(p, entry);
                walker.npc(entry);
            }
            walker.cellEnd();
        });
}

// Formats each cell on the worker threads, leaving only take to the calling thread, in list order.
// The pieces hold cells alone: file heading and file end are for the caller to write.
void walkText(const RecordStore& store, std::string_view cellText, bool clones, CodePage page, const Writer& writer,
              const CellTextTake& take) {
    walkCells(
        store, cellText, clones, page,
        [&](Found& found, const auto& fill) {
            std::vector<Npc> entries(found.npcs.size());
            for (std::size_t k = 0; k < entries.size(); ++k) fill(found.npcs[k], entries[k]);
            writer.cell(found.text, *found.listed, entries);
        },
        [&](const Found& found, const auto&) { take(found.text, found.npcs.size()); });
}

// cellStart comes before the cell's entries, so cells.back() is the cell they belong to. Cells
// without listed NPCs never reach the list.
List collect(const RecordStore& store, std::string_view cellText, bool clones, CodePage page) {
    List list;
    walk(store, cellText, clones,
         {[&](const Cell& c) { list.cells.push_back(c); }, [&](const Npc& n) { list.cells.back().npcs.push_back(n); },
          [] {}},
         page);
    return list;
}

}  // namespace vornik::npclist
