/*
 * Copies a record's written subrecords in order, swapping in each edit's value where tag and
 * occurrence match.
 */
#include "records/field_edit.hpp"

#include <vector>

#include "records/named_fields.hpp"

namespace vornik {

bool spliceSubrecords(std::string_view written, std::span<const SubrecordEdit> edits, Bytes& out) {
    std::vector<bool> done(edits.size());
    std::vector<std::pair<Tag, std::size_t>> seen;  // each tag met, and how often
    SubrecordWalk walk(written);
    Tag tag = 0;
    std::string_view value;
    // written must not view out's bytes, as they are cleared before the walk.
    out.clear();
    out.reserve(written.size());
    while (walk.next(tag, value)) {
        std::size_t occurrence = 0;
        auto it = seen.begin();
        for (; it != seen.end() && it->first != tag; ++it) {}
        // The second NPCO finds 1 stored, takes it as its occurrence and leaves 2.
        if (it == seen.end()) seen.emplace_back(tag, 1);
        else occurrence = it->second++;
        // Of two edits naming one subrecord, the later wins.
        for (std::size_t i = 0; i < edits.size(); ++i) {
            if (edits[i].tag != tag || edits[i].occurrence != occurrence) continue;
            value = edits[i].value;
            done[i] = true;
        }
        RecordWriter(out).sub(tag, value);
    }
    // On false, out still holds the edits that matched.
    for (bool d : done)
        if (!d) return false;
    return true;
}

}  // namespace vornik
