// The game's folder from the registry. Elsewhere than on Windows: from the registry of a Wine
// prefix, system.reg read as Wine writes it, the Windows path mapped through the prefix's drive
// letters. On Windows: from the system's registry, in UTF-8.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "fixture.hpp"
#include "platform/registry.hpp"

#ifdef _WIN32
#include "platform/windows_api.hpp"
#endif

namespace vornik {
namespace {
namespace fs = std::filesystem;
using namespace test;

#ifdef _WIN32
// Writes the game's key in the 32-bit view of HKEY_LOCAL_MACHINE, where the game's installer puts
// it (possible under Wine and for an administrator), and takes it away again.
TEST(Registry, InstalledPathFromTheSystemsRegistry) {
    // Used for both creating and deleting the key, so that the two always concern the same one.
    const wchar_t* name = L"SOFTWARE\\Bethesda Softworks\\Morrowind";
    HKEY key = nullptr;
    // When the key cannot be opened for writing the test is skipped at this point, before any
    // value has been set.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, name, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        GTEST_SKIP() << "HKEY_LOCAL_MACHINE cannot be written here";
    // The letter outside ASCII makes the test depend on a correct conversion from UTF-16 to UTF-8.
    const std::wstring folder = L"C:\\Games\\M\u00F6rrowind";
    // The size is in bytes, not characters, and counts the closing zero, as the registry expects
    // for REG_SZ.
    RegSetValueExW(key, L"Installed Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    // C3 B6 is U+00F6 in UTF-8. The escape ends before the "r" because that is no hexadecimal
    // digit.
    EXPECT_EQ(platform::gameDataFolder(), std::string("C:\\Games\\M\xC3\xB6rrowind\\Data Files"));
    // The same view must be named as on creation, or a 64-bit process would look for the key in
    // the other view.
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, name, KEY_WOW64_32KEY, 0);
    // With the key gone there must be no folder, rather than an empty or remembered one.
    EXPECT_EQ(platform::gameDataFolder(), std::nullopt);
}
#else

// A Wine prefix with drive C: holding the game's folder and Z: the root of this system.
struct WinePrefix {
    // The order of these members matters: prefix is built from dir, and game from prefix.
    TempDir dir;
    fs::path prefix = dir.path() / "wine";
    fs::path game = prefix / "drive_c" / "Games" / "Morrowind";
    WinePrefix() {
        // Creates the missing parents as well, so the prefix and drive_c exist from here on.
        fs::create_directories(game / "Data Files");
        fs::create_directories(prefix / "dosdevices");
        // A relative link is resolved from the folder holding it, so "../drive_c" in dosdevices
        // leads to the prefix's drive_c.
        fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
        fs::create_directory_symlink("/", prefix / "dosdevices" / "z:");
    }
    void registry(const std::string& text) const { dir.write("wine/system.reg", text); }
};

const std::string kHeader = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";

// Lays out one section as in system.reg: the name in brackets with a time, a #time line, the
// values and an empty line. Backslashes in the name must already be doubled by the caller.
std::string key(const std::string& name, const std::string& values) {
    return "[" + name + "] 1700000000\n#time=1da0b7c2e3f4a5b\n" + values + "\n";
}

TEST(WineRegistry, InstalledPathAndDataFolder) {
    struct Case {
        const char* what;
        std::string reg;
        std::optional<std::string> installed;
        char folder;  // 'm': the prefix's Games/Morrowind/Data Files; 'n': none; '-': not looked at
    };
    // A decoy: another key with a value of the same name. A reader that ignored the section would
    // return C:\Windows.
    const std::string other = key("Software\\\\Microsoft\\\\Windows", "\"Installed Path\"=\"C:\\\\Windows\"\n");
    // Backslashes are escaped twice, once for C++ and once for the registry file: four in the
    // source are two in the file and one in the value. In the fourth row \0 ends the text, so the
    // \x00e9 after it is dropped; in the fifth \x00e9 becomes the UTF-8 bytes C3 A9. Drive D: has
    // no link in dosdevices, hence no folder.
    const Case cases[] = {
        {"the game's key", other + key("Software\\\\Bethesda Softworks\\\\Morrowind",
                                       "\"Installed Path\"=\"C:\\\\Games\\\\Morrowind\"\n\"Language\"=\"English\""),
         "C:\\Games\\Morrowind", 'm'},
        {"a trailing backslash", key("Software\\\\Bethesda Softworks\\\\Morrowind",
                                     "\"Installed Path\"=\"C:\\\\Games\\\\Morrowind\\\\\""),
         "C:\\Games\\Morrowind\\", 'm'},
        {"under Wow6432Node, names in other letter case",
         key("software\\\\wow6432node\\\\bethesda softworks\\\\morrowind", "\"installed path\"=str(2):\"c:\\\\games\\\\MORROWIND\""),
         "c:\\games\\MORROWIND", 'm'},
        {"escapes, the text cut at its first zero",
         key("Software\\\\Bethesda Softworks\\\\Morrowind",
             "\"Installed Path\"=\"C:\\\\Games\\\\Morrowind\\0\\x00e9\""),
         "C:\\Games\\Morrowind", 'm'},
        {"a character above 127", key("Software\\\\Bethesda Softworks\\\\Morrowind",
                                      "\"Installed Path\"=\"C:\\\\Sp\\x00e9l\\\\\\\"Morrowind\\\"\""),
         "C:\\Sp\xC3\xA9l\\\"Morrowind\"", '-'},
        {"a drive the prefix does not have", key("Software\\\\Bethesda Softworks\\\\Morrowind",
                                                 "\"Installed Path\"=\"D:\\\\Morrowind\""),
         "D:\\Morrowind", 'n'},
        {"no such key", other, std::nullopt, '-'},
        {"the key without the value", key("Software\\\\Bethesda Softworks\\\\Morrowind", "\"Language\"=\"English\""),
         std::nullopt, '-'},
        {"a value that is no text", key("Software\\\\Bethesda Softworks\\\\Morrowind",
                                        "\"Installed Path\"=dword:00000001"),
         std::nullopt, '-'},
    };
    for (const Case& c : cases) {
        WinePrefix wine;
        wine.registry(kHeader + c.reg);
        auto installed = platform::wineInstalledPath(wine.prefix);
        EXPECT_EQ(installed, c.installed) << c.what;
        // EXPECT_EQ does not stop the test, so an absent value has to be skipped before it is
        // dereferenced below.
        if (!installed) continue;
        // For the row with the trailing backslash this gives two in a row before "Data Files"; the
        // mapping must accept that.
        auto folder = platform::wineToUnixPath(wine.prefix, *installed + "\\Data Files");
        if (c.folder == 'm') {
            // The result has the letter case found on disk, even where the registry says "games"
            // and "MORROWIND".
            EXPECT_EQ(folder, (wine.game / "Data Files").string()) << c.what;
        } else if (c.folder == 'n') {
            EXPECT_EQ(folder, std::nullopt) << c.what;
        }
    }
}

TEST(WineRegistry, PathsOnTheRootDrive) {
    WinePrefix wine;
    // Turns the absolute path into its Windows form: "/tmp/x" becomes "Z:\tmp\x" after the loop,
    // since Z: is linked to the root.
    std::string windows = "Z:" + wine.game.string();
    for (char& ch : windows)
        if (ch == '/') ch = '\\';
    EXPECT_EQ(platform::wineToUnixPath(wine.prefix, windows + "\\data files"), (wine.game / "Data Files").string());
    // A folder that is not there is kept as written.
    EXPECT_EQ(platform::wineToUnixPath(wine.prefix, "C:\\Games\\New\\Data Files"),
              (fs::canonical(wine.prefix / "drive_c") / "Games" / "New" / "Data Files").string());
    // A network path has no drive letter to look up in dosdevices.
    EXPECT_EQ(platform::wineToUnixPath(wine.prefix, "\\\\server\\share"), std::nullopt);
}

TEST(WineRegistry, PrefixAndLookUpFromTheEnvironment) {
    EXPECT_EQ(platform::winePrefix(nullptr, "/home/nerevar"), fs::path("/home/nerevar/.wine"));
    // A WINEPREFIX that is set but empty counts as not set.
    EXPECT_EQ(platform::winePrefix("", "/home/nerevar"), fs::path("/home/nerevar/.wine"));
    EXPECT_EQ(platform::winePrefix("/games/wine", "/home/nerevar"), fs::path("/games/wine"));

    WinePrefix wine;
    wine.registry(kHeader + key("Software\\\\Bethesda Softworks\\\\Morrowind",
                                "\"Installed Path\"=\"C:\\\\Games\\\\Morrowind\""));
    const char* before = std::getenv("WINEPREFIX");
    // Copied at once, because setenv may invalidate the text getenv returned. Afterwards the
    // pointer only tells whether the variable was set.
    std::string saved = before ? before : "";
    setenv("WINEPREFIX", wine.prefix.c_str(), 1);
    EXPECT_EQ(platform::gameDataFolder(), (wine.game / "Data Files").string());
    // A prefix folder that does not exist must give no result instead of an error.
    setenv("WINEPREFIX", (wine.dir.path() / "no-prefix").c_str(), 1);
    EXPECT_EQ(platform::gameDataFolder(), std::nullopt);
    // The environment belongs to the whole process, so later tests must find it as it was,
    // including the difference between unset and empty.
    if (before) setenv("WINEPREFIX", saved.c_str(), 1);
    else unsetenv("WINEPREFIX");
}
#endif

}  // namespace
}  // namespace vornik
