// libFuzzer target: any bytes as a data file. Reading must never crash; a file that reads must
// write, read back, and settle: written again, it gives the same bytes. A cell's references kept
// as read, once decoded, must write the same bytes, and so must every record its family's
// written-form check keeps as read.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/file_reader.hpp"
#include "store/file_writer.hpp"
#include "store/written_form.hpp"

namespace {

bool load(std::string_view image, vornik::RecordStore& store, std::uint32_t& count) {
    store.clearAll();
    vornik::ReadResult r = vornik::readImage(image, store);
    count = r.records;
    if (!r.ok()) return false;
    store.trim();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    vornik::RecordStore a;
    std::uint32_t count = 0;
    if (!load(input, a, count)) return 0;
    if (vornik::wrongWrittenForm(a)) std::abort();
    vornik::Bytes first;
    try {
        first = vornik::buildImage(a, count, 0);
    } catch (const vornik::WriteError&) {
        return 0;  // a record its writer refuses (the save ends with the old file untouched)
    }
    // References kept as read decode to references that write those very bytes.
    vornik::RecordStore edited = a;
    for (vornik::CELLRecord& cell : edited.CELL) cell.editReferences();
    if (vornik::buildImage(edited, count, 0) != first) std::abort();
    vornik::RecordStore b;
    std::uint32_t countB = 0;
    if (!load(first, b, countB)) std::abort();  // what we wrote must read back
    // The Total of the first read: responses without a topic are not written, so the second read
    // may count fewer records, and the header's count follows the Total given.
    vornik::Bytes second = vornik::buildImage(b, count, 0);
    if (first == second) return 0;
    // A record with an undecoded tail is written as its decoded subrecords in the writer's order,
    // then the tail; read again, part of the tail may now decode and move into the writer's order.
    // That settles in one more round: the third write must equal the second.
    vornik::RecordStore c;
    std::uint32_t countC = 0;
    if (!load(second, c, countC)) std::abort();
    if (vornik::buildImage(c, count, 0) != second) std::abort();
    return 0;
}
