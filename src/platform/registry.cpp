/*
 * Finds the game's data folder by reading the installed path from the registry and appending the
 * subfolder. The entry point is gameDataFolder, which calls readInstalledPath; on Windows that
 * queries the system registry, and the result is used directly. Elsewhere the Wine prefix's
 * registry file is scanned line by line as text, with unescape decoding names and values to UTF-8,
 * and wineToUnixPath then turns the drive-letter path into one on this disk. Nothing is cached:
 * each call reads again, and a failure at any step comes back as nullopt.
 */
#include "platform/registry.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#ifdef _WIN32
#include "platform/windows_api.hpp"

#include "platform/native.hpp"
#endif

namespace vornik::platform {
namespace {

// Only A to Z are folded, whatever the locale; bytes of multi-byte UTF-8 characters pass
// unchanged, so accented letters match only in the same case.
char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

// Each branch puts the leading bits in the first byte and six bits in each following one: U+20AC
// becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads an escaped name or text of a Wine registry file from pos up to the unescaped character
// end, which is consumed. Wine writes a backslash before "\" and the delimiters, C escapes for
// control characters, \ooo octal and \xhhhh for UTF-16 code units above 127; other bytes stand
// for themselves. Returns nullopt when the line ends before the delimiter.
std::optional<std::string> unescape(std::string_view line, std::size_t& pos, char end) {
    std::string out;
    // Zero can mean "none pending" because high surrogates start at 0xD800.
    char16_t highSurrogate = 0;
    auto put = [&](char32_t unit) {
        if (unit >= 0xD800 && unit < 0xDC00) {
            highSurrogate = static_cast<char16_t>(unit);
            return;
        }
        if (unit >= 0xDC00 && unit < 0xE000 && highSurrogate) {
            // Example: \xd83d\xde00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, one character
            // of four UTF-8 bytes.
            unit = 0x10000 + ((static_cast<char32_t>(highSurrogate) - 0xD800) << 10) + (unit - 0xDC00);
        }
        highSurrogate = 0;
        appendUtf8(out, unit);
    };
    while (pos < line.size()) {
        char c = line[pos++];
        // An escaped delimiter never gets here, since the step below consumes it together with its
        // backslash.
        if (c == end) return out;
        // A backslash that ends the line stands for itself. A plain byte also clears the pending
        // surrogate, so two halves pair only when their escapes are adjacent.
        if (c != '\\' || pos >= line.size()) {
            highSurrogate = 0;
            out += c;
            continue;
        }
        char e = line[pos++];
        switch (e) {
            case 'a': put(0x07); break;
            case 'b': put(0x08); break;
            case 'e': put(0x1B); break;
            case 'f': put(0x0C); break;
            case 'n': put(0x0A); break;
            case 'r': put(0x0D); break;
            case 't': put(0x09); break;
            case 'v': put(0x0B); break;
            case 'x': {
                char32_t unit = 0;
                int digits = 0;
                // Stops after four digits so that a following hex letter stays text: \x00e9a is é
                // and then a.
                while (digits < 4 && pos < line.size() && hexDigit(line[pos]) >= 0) {
                    unit = unit * 16 + static_cast<char32_t>(hexDigit(line[pos++]));
                    ++digits;
                }
                put(unit);
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    char32_t unit = static_cast<char32_t>(e - '0');
                    // Three octal digits at most, the first already taken: \101 is 65, the letter
                    // A.
                    for (int digits = 1; digits < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7';
                         ++digits)
                        unit = unit * 8 + static_cast<char32_t>(line[pos++] - '0');
                    put(unit);
                } else {
                    // Covers the escaped backslash, quote and bracket. The cast keeps a byte above
                    // 127 from turning negative and widening into a huge code.
                    put(static_cast<unsigned char>(e));
                }
        }
    }
    return std::nullopt;
}

// The text of a string value's data ("…" or str(2):"…"); nullopt for data of another type.
std::optional<std::string> stringData(std::string_view data) {
    std::size_t pos = 0;
    if (data.substr(0, 7) == "str(2):") pos = 7;
    if (pos >= data.size() || data[pos] != '"') return std::nullopt;
    ++pos;
    return unescape(data, pos, '"');
}

}  // namespace

std::filesystem::path winePrefix(const char* winePrefixVariable, const char* home) {
    if (winePrefixVariable && *winePrefixVariable) return std::filesystem::path(winePrefixVariable);
    return std::filesystem::path(home ? home : "") / ".wine";
}

std::optional<std::string> wineRegistryString(const std::filesystem::path& registryFile, std::string_view key,
                                              std::string_view value) {
    std::ifstream in(registryFile, std::ios::binary);
    if (!in) return std::nullopt;
    // True while the lines belong to the wanted key; each new header sets it afresh, so a value of
    // the same name under another key is passed over.
    bool inKey = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        // Skips the opening bracket or quote; unescape then leaves pos just behind the closing
        // one.
        std::size_t pos = 1;
        if (line[0] == '[') {
            auto name = unescape(line, pos, ']');
            inKey = name && equalsIgnoringCase(*name, key);
            continue;
        }
        if (!inKey || line[0] != '"') continue;
        auto name = unescape(line, pos, '"');
        if (!name || !equalsIgnoringCase(*name, value)) continue;
        // The first value with the right name decides: if it is malformed or not a string, the
        // search ends here.
        if (pos >= line.size() || line[pos] != '=') return std::nullopt;
        auto text = stringData(std::string_view(line).substr(pos + 1));
        if (!text) return std::nullopt;
        // The value's text up to its first zero character, as the registry functions return it.
        return text->substr(0, text->find('\0'));
    }
    return std::nullopt;
}

std::optional<std::string> wineInstalledPath(const std::filesystem::path& prefix) {
    // The second key is tried whenever the first yields no string, but an empty string counts as
    // found.
    for (std::string_view key : {kGameKey, kGameKeyWow64})
        if (auto v = wineRegistryString(prefix / "system.reg", key, kInstalledPathValue)) return v;
    return std::nullopt;
}

std::optional<std::string> wineToUnixPath(const std::filesystem::path& prefix, std::string_view windowsPath) {
    namespace fs = std::filesystem;
    if (windowsPath.size() < 2 || windowsPath[1] != ':') return std::nullopt;
    char letter = foldAscii(windowsPath[0]);
    if (letter < 'a' || letter > 'z') return std::nullopt;
    std::error_code ec;
    // canonical follows the drive's link and fails if it does not exist, which is how an unmapped
    // letter is detected.
    fs::path drive = fs::canonical(prefix / "dosdevices" / (std::string(1, letter) + ":"), ec);
    if (ec) return std::nullopt;

    fs::path result = drive;
    bool resolving = true;  // while every folder so far exists, look each name up on disk
    std::string_view rest = windowsPath.substr(2);
    while (!rest.empty()) {
        std::size_t sep = rest.find_first_of("\\/");
        std::string part(rest.substr(0, sep));
        // Without the npos test, npos + 1 would wrap to 0 and the last name would be read forever.
        rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
        if (part.empty()) continue;
        // The exact spelling wins over one differing in case. Once a name is missing, the rest are
        // appended as written, so the result may name a folder that does not exist.
        if (resolving && !fs::exists(result / part, ec)) {
            std::string found;
            for (const auto& entry : fs::directory_iterator(result, ec)) {
                std::string n = entry.path().filename().string();
                if (equalsIgnoringCase(n, part)) {
                    found = n;
                    break;
                }
            }
            if (found.empty()) resolving = false;
            else part = found;
        }
        result /= part;
    }
    return result.string();
}

std::optional<std::string> readInstalledPath() {
#ifdef _WIN32
    HKEY key = nullptr;
    // The game's installer is a 32-bit program and writes into the 32-bit view of the registry.
    // The wide functions give the folder in UTF-16, which names every folder; the core holds it in
    // UTF-8, as every path.
    const std::wstring keyName(kGameKey.begin(), kGameKey.end());
    const std::wstring valueName(kInstalledPathValue.begin(), kInstalledPathValue.end());
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
        return std::nullopt;
    // A value that does not fit makes the query fail, and the function returns nullopt.
    std::vector<wchar_t> buffer(512, L'\0');  // 1024 bytes
    // Counted in bytes, both going in and coming back.
    DWORD size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    LONG status = RegQueryValueExW(key, valueName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()),
                                   &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return std::nullopt;
    // Registry data need not end in a zero, so the length comes from the returned size and the cut
    // at a zero follows.
    std::wstring text(buffer.data(), std::min<std::size_t>(size / sizeof(wchar_t), buffer.size()));
    return corePath(std::filesystem::path(text.substr(0, text.find(L'\0'))));
#else
    return wineInstalledPath(winePrefix(std::getenv("WINEPREFIX"), std::getenv("HOME")));
#endif
}

std::optional<std::string> gameDataFolder() {
    auto installed = readInstalledPath();
    if (!installed) return std::nullopt;
    // If the installed path already ends in a backslash the separator is doubled; wineToUnixPath
    // drops the empty part.
    std::string folder = *installed + "\\Data Files";
#ifdef _WIN32
    return folder;
#else
    // Must be the same prefix readInstalledPath used, since drive letters have meaning only within
    // it.
    return wineToUnixPath(winePrefix(std::getenv("WINEPREFIX"), std::getenv("HOME")), folder);
#endif
}

}  // namespace vornik::platform
