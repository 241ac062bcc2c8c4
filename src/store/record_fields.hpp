#pragma once
// The named fields and the ID of record i of an array, without decoding what need not be: a
// record kept as read in its written form is named straight from its bytes (they are what the
// writer would put), any other is decoded for the walk alone. The dump and the other walks over
// a whole store go through here, so that they cost no more memory than the file.

#include <string_view>
#include <type_traits>

#include "records/named_fields.hpp"
#include "store/store.hpp"

namespace vornik {

// The family's table as the walk sees it, for a type.
template <class T>
FieldSpecs fieldSpecsOf() {
    static const T probe{};
    return fieldSpecs(probe);
}

// Walks the fields of record i (flags, the subrecords the writer puts given ctx, the tail).
template <class T>
void walkFieldsAt(const RecordArray<T>& records, std::size_t i, const WriteContext& ctx, FieldVisitor& v) {
    if (records.pending()) {
        const RecordAsRead* a = records.asRead(i);
        if (a->written) {
            const std::string_view data = a->bytes();
            walkFieldsOf(a->flags, a->headerWord, fieldSpecsOf<T>(), data.substr(0, a->decodedSize),
                         data.substr(a->decodedSize), v);
            return;
        }
        T rec;
        records.decodeInto(i, rec);
        walkFields(rec, ctx, v);
        return;
    }
    walkFields(records[i], ctx, v);
}
inline void walkFieldsAt(const std::vector<RawRecord>& records, std::size_t i, const WriteContext&, FieldVisitor& v) {
    walkRawFields(records[i], v);
}

// The ID of record i (recordId), read from its bytes when it is kept as read in its written form.
template <class T>
Bytes recordIdAt(const RecordArray<T>& records, std::size_t i) {
    if (!records.pending()) return recordId(records[i]);
    const RecordAsRead* a = records.asRead(i);
    if (!a->written) {
        T rec;
        records.decodeInto(i, rec);
        return recordId(rec);
    }
    return recordIdOfWritten(std::type_identity<T>{}, a->bytes().substr(0, a->decodedSize));
}
inline Bytes recordIdAt(const std::vector<RawRecord>&, std::size_t) { return {}; }

// The tag of record i of an array: its own for an undecoded record of the unknown array.
template <class Records>
Tag recordTagAt(ArrayId array, const Records& records, std::size_t i) {
    if constexpr (std::is_same_v<typename Records::value_type, RawRecord>) return records[i].tag;
    else return arrayTag(array);
}

}  // namespace vornik
