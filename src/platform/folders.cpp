/*
 * Lists the regular files of one folder in a single pass over a directory iterator, then sorts
 * them; error is written only when the listing fails.
 */
#include "platform/folders.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/native.hpp"

namespace vornik::platform {

std::vector<FolderEntry> filesInFolder(const std::string& folder, FileError& error) {
    namespace fs = std::filesystem;
    std::vector<FolderEntry> files;
    std::error_code ec;
    fs::directory_iterator it(nativePath(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // Separate from ec, so that a file that vanishes during the walk is merely skipped, while
        // a failed step sets ec and ends the loop.
        std::error_code entryError;
        if (!it->is_regular_file(entryError)) continue;
        const std::uintmax_t size = it->file_size(entryError);
        if (entryError) continue;
        files.push_back({corePath(it->path().filename()), static_cast<std::uint64_t>(size)});
    }
    if (ec) {
        // The POSIX number where the system's error has one (Windows' own codes do not).
        const int number = ec.default_error_condition().value();
        error = {number != 0 ? number : EIO, folder, ec.message()};
        return {};
    }
    // Compared by byte value: "B.txt" comes before "a.txt".
    std::sort(files.begin(), files.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return files;
}

}  // namespace vornik::platform
