#include "platform/files.hpp"

#include <random>
#include <system_error>

namespace vornik::platform {

std::string temporaryName(std::uint64_t processId) {
    static thread_local std::mt19937_64 random{std::random_device{}() ^ processId};
    constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".vornik-";
    for (int i = 0; i < 8; ++i) name += kChars[random() % (sizeof kChars - 1)];
    return name;
}

std::string systemErrorText(int number) { return std::generic_category().message(number); }

FileError replaceFile(const std::string& path, std::string_view bytes) {
    ReplacingFileSink sink;
    if (!sink.open(path) || !sink.write(bytes) || !sink.commit()) {
        FileError e = sink.error();
        sink.abort();
        return e;
    }
    return {};
}

}  // namespace vornik::platform
