/*
 * Decodes each record marked as written both the full and the quick way, encodes the full result
 * and compares it with the bytes as read, keeping the first disagreement as the answer.
 */
#include "store/written_form.hpp"

#include <type_traits>

namespace vornik {

std::optional<std::string> wrongWrittenForm(const RecordStore& store) {
    std::optional<std::string> wrong;
    for (ArrayId id : storeOrder()) {
        store.visit(id, [&](const auto& records) {
            using A = std::decay_t<decltype(records)>;
            if constexpr (!std::is_same_v<A, std::vector<RawRecord>>) {
                using T = typename A::value_type;
                // Once something is wrong, this loop ends, and the arrays still to be visited end
                // theirs at once, so the first finding stands.
                for (std::size_t i = 0; i < records.size() && !wrong; ++i) {
                    const RecordAsRead* a = records.asRead(i);
                    if (a == nullptr || !a->written) continue;
                    T rec, quick;
                    records.decodeInto(i, rec, Decoding::Full);
                    records.decodeInto(i, quick, Decoding::Quick);
                    Bytes out;
                    RecordWriter w(out);
                    writeRecord(w, rec, WriteContext{});
                    const std::string where = std::string(arrayName(id)) + " " + std::to_string(i) + ": ";
                    // For a record of 100 bytes with a tail of 8, decodedSize must be 92. The tail
                    // is appended separately below because the comparison covers all the bytes.
                    if (a->decodedSize != a->size - rec.tail.size()) wrong = where + "its tail begins elsewhere";
                    else if (out + Bytes(rec.tail.str()) != a->bytes()) wrong = where + "written back otherwise";
                    else if (!(quick == rec)) wrong = where + "read otherwise the quick way";
                }
            }
        });
    }
    return wrong;
}

}  // namespace vornik
