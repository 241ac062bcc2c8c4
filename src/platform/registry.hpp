#pragma once
// The game's install folder from the registry: the value "Installed Path" of the key
// "SOFTWARE\Bethesda Softworks\Morrowind" under HKEY_LOCAL_MACHINE. On Windows it is read with
// the registry functions; elsewhere from the registry of the user's Wine prefix, where a player
// who runs the game under Wine has it, and the Windows path is mapped to a path of this system
// through the prefix's drive letters.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vornik::platform {

inline constexpr std::string_view kGameKey = "SOFTWARE\\Bethesda Softworks\\Morrowind";
inline constexpr std::string_view kGameKeyWow64 = "SOFTWARE\\Wow6432Node\\Bethesda Softworks\\Morrowind";
inline constexpr std::string_view kInstalledPathValue = "Installed Path";

// The folder the file dialogs start in: the installed path up to its first zero byte followed by
// "\Data Files" (nothing added or removed between the two), as a path of this system. nullopt when
// the key cannot be opened or the value cannot be read (or, under Wine, the path names no drive of
// the prefix).
std::optional<std::string> gameDataFolder();

// The installed path as the registry holds it, up to its first zero byte; nullopt when the key
// cannot be opened or the value cannot be read. On Windows: the system's registry (the view a
// 32-bit program has, where the game's installer writes). Elsewhere: wineInstalledPath(winePrefix()).
std::optional<std::string> readInstalledPath();

// The Wine prefix in use: $WINEPREFIX when set and not empty, otherwise $HOME/.wine.
std::filesystem::path winePrefix(const char* winePrefixVariable, const char* home);

// A string value of a key of a Wine registry file (system.reg holds HKEY_LOCAL_MACHINE; its key
// names are relative to it). Key and value names are compared without regard to case, as the
// registry does. The text is returned in UTF-8, up to its first zero character.
std::optional<std::string> wineRegistryString(const std::filesystem::path& registryFile, std::string_view key,
                                              std::string_view value);

// "Installed Path" from the prefix's system.reg: the game's key, then the same key under
// Wow6432Node (where a 64-bit prefix keeps the keys of 32-bit programs).
std::optional<std::string> wineInstalledPath(const std::filesystem::path& prefix);

// A Windows path such as C:\Games\Morrowind\Data Files as a path of this system: the drive letter
// through the prefix's dosdevices, each folder name matched without regard to case when its exact
// spelling is not there (Windows ignores letter case; the disk here does not). Empty components
// (a doubled backslash) are dropped. nullopt when the path names no drive of the prefix.
std::optional<std::string> wineToUnixPath(const std::filesystem::path& prefix, std::string_view windowsPath);

}  // namespace vornik::platform
