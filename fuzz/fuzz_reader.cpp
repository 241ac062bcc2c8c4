// libFuzzer target: any bytes as a data file. Reading must never crash; a file that reads must
// write, read back, and settle: written again, it gives the same bytes.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/services.hpp"
#include "store/file_reader.hpp"
#include "store/file_writer.hpp"

namespace {

class AnswerYesToAll : public vornik::platform::MessageBoxService {
public:
    vornik::platform::Answer show(std::string_view, std::string_view, vornik::platform::Buttons b,
                                  vornik::platform::Icon) override {
        return b == vornik::platform::Buttons::YesNoCancel ? vornik::platform::Answer::Cancel
                                                           : vornik::platform::Answer::Yes;
    }
};

class StillClock : public vornik::platform::TickCounter {
public:
    std::uint32_t now() override { return 0; }
};

bool load(std::string_view image, vornik::RecordStore& store, std::uint32_t& count) {
    AnswerYesToAll messages;
    StillClock ticks;
    std::uint32_t prompt = 0;
    count = 0;
    store.clearAll();
    try {
        if (!vornik::readImage(image, store, count, {messages, ticks}, prompt)) return false;
    } catch (const vornik::FormatError&) {
        return false;
    }
    store.trim();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    vornik::RecordStore a;
    std::uint32_t count = 0;
    if (!load(input, a, count)) return 0;
    vornik::Bytes first;
    try {
        first = vornik::buildImage(a, count, 0);
    } catch (const vornik::WriteError&) {
        return 0;  // a record its writer refuses (the save ends with the old file untouched)
    }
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
