/*
 * Raises the error for a read past a cursor's end, with its file offset and subrecord.
 */
#include "format/cursor.hpp"

namespace vornik {

void Cursor::overrun(std::size_t n) const {
    throwFormatError(std::to_string(n) + " bytes were expected but only " + std::to_string(remaining()) +
                         " remain",
                     offset(), 0, subrecord_);
}

}  // namespace vornik
