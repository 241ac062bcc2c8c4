#pragma once
// The plugin header: File, "Header..." in the window, which edits the header of the loaded store
// (saved with Save or Save As as usual), and the listing and patch of vornik-cli's header command,
// which read a file's TES3 record alone and write the file back with only that record changed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_image.hpp"
#include "tools/header.hpp"

namespace vornik {

class Session;

// A data file's header, read from disk with the file's bytes kept for a patch.
struct HeaderFile {
    std::string path;
    platform::FileImage image;
    ImageHeader read;
    std::string_view bytes() const { return {image.bytes.get(), image.size}; }
};

// Reads the header of the file at path; nothing, with the reason shown, when it cannot be read.
std::optional<HeaderFile> readHeaderFile(Session& session, const std::string& path);

// Whether a header is a savegame's: file type 32, or a name ending in .ess.
bool isSavegameHeader(const PluginHeader& header, const std::string& path);

// The size of each master's file in folder, found without regard to case; nothing, with the
// reason shown, when the folder cannot be read.
std::optional<std::vector<std::optional<std::uint64_t>>> masterSizesInFolder(Session& session,
                                                                            const PluginHeader& header,
                                                                            const std::string& folder);

// Writes file's bytes to out through the replacing writer with the TES3 record patched by edit
// and every byte after it as it was. Refuses (shown, nothing written) a savegame, a value too long
// for its field, or masters that cannot be found in the record. written: the header as it now
// reads back.
bool writePatchedHeader(Session& session, const HeaderFile& file, const HeaderEdit& edit, const std::string& out,
                        PluginHeader& written);

// File, "Header...": shows the loaded file's header in the header dialog with the sizes of its
// masters' files in the game's data folder (the loaded file's own folder when the game was not
// found); OK applies the changes to the store and logs them, Cancel changes nothing.
void editHeader(Session& session);

}  // namespace vornik
