/*
 * Answers small questions about files and replaces a whole file through a ReplacingFileSink. Paths
 * pass through nativePath on their way to the file system, and names found there come back through
 * corePath.
 */
#include "platform/files.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/native.hpp"

namespace vornik::platform {

std::string temporaryName(std::uint64_t processId) {
    // One generator per thread, so no lock is needed; processId affects the seed only on a
    // thread's first call.
    static thread_local std::mt19937_64 random{std::random_device{}() ^ processId};
    constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".vornik-" + std::to_string(processId) + "-";
    for (int i = 0; i < 8; ++i) name += kChars[random() % (sizeof kChars - 1)];
    return name;
}

std::string systemErrorText(int number) { return std::generic_category().message(number); }

std::string fileNameOnDisk(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = nativePath(path);
    if (!fs::exists(p, ec)) return {};
    std::string name = corePath(p.filename());
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    auto folded = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    const std::string wanted = folded(name);
    std::string match;
    // An exact name wins at once; otherwise the first one differing only in case is kept, so
    // "DATA.TXT" can yield "Data.txt". If the folder cannot be opened, the name comes back as
    // given.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string n = corePath(entry.path().filename());
        if (n == name) return n;
        if (match.empty() && folded(n) == wanted) match = n;
    }
    return match.empty() ? name : match;
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(nativePath(path), ec);
}

FileError replaceFile(const std::string& path, std::string_view bytes) {
    ReplacingFileSink sink;
    if (!sink.open(path) || !sink.write(bytes) || !sink.commit()) {
        // Read before abort, so that cleaning up cannot replace the reason for the failure.
        FileError e = sink.error();
        sink.abort();
        return e;
    }
    return {};
}

}  // namespace vornik::platform
