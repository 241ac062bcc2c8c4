#pragma once
// What a folder holds, for the core, which does not walk the file system itself: the regular
// files in it with their sizes.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.hpp"

namespace vornik::platform {

struct FolderEntry {
    std::string name;  // as the core holds names (UTF-8)
    std::uint64_t size = 0;
};

// The regular files of a folder (a link counts as the file it leads to), sorted by name. Sets
// error, with the folder's path and the system's reason, when the folder cannot be read.
std::vector<FolderEntry> filesInFolder(const std::string& folder, FileError& error);

}  // namespace vornik::platform
