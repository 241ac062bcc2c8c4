#include "platform/files.hpp"

#include <system_error>

namespace vornik::platform {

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
