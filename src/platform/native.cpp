/*
 * Carries paths, arguments and output between the core's byte strings and the system. On Windows
 * wide and utf8 do the converting for nativePath, corePath and utf8Arguments, and
 * prepareStandardStreams has to run before output is written for its settings to apply to it;
 * elsewhere the bytes pass through unchanged.
 */
#include "platform/native.hpp"

#ifdef _WIN32
#include "platform/windows_api.hpp"

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

namespace vornik::platform {

#ifdef _WIN32
namespace {

// The first call only measures, the second fills a string of exactly that size. As the length is
// passed in, no terminator is counted; a length of 0 is an error to the system's function, hence
// the early return.
std::wstring wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string utf8(std::wstring_view text) {
    if (text.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

std::filesystem::path nativePath(std::string_view path) { return std::filesystem::path(wide(path)); }

std::string corePath(const std::filesystem::path& path) { return utf8(path.native()); }

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    int n = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!args) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(utf8(args[i]));
    // The array and its strings are one block from the system, released only after the copies are
    // made.
    LocalFree(args);
    return out;
}

void prepareStandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}
#else
std::filesystem::path nativePath(std::string_view path) { return std::filesystem::path(path); }

std::string corePath(const std::filesystem::path& path) { return path.native(); }

std::vector<std::string> utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

void prepareStandardStreams() {}
#endif

}  // namespace vornik::platform
