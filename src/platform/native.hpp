#pragma once
// Paths and command lines in the system's own form. The core holds every path as UTF-8 bytes (on
// POSIX systems: the bytes of the name, whatever they are); Windows names files in UTF-16, so a
// path is turned into a wide one there before a file is opened, and any name works.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vornik::platform {

// The path for opening a file or asking the file system about it.
std::filesystem::path nativePath(std::string_view path);
// A path of the file system as the core holds it (the inverse of nativePath).
std::string corePath(const std::filesystem::path& path);

// The program's arguments as UTF-8: on Windows taken from the wide command line (the narrow argv
// holds them in the ANSI code page, which cannot name every file); elsewhere argv as it is.
std::vector<std::string> utf8Arguments(int argc, char** argv);
// Sets the standard output and error streams up for bytes: on Windows they are switched to binary
// mode (no CR added before LF, so the output is the same bytes as elsewhere) and the console is
// told that the program writes UTF-8. Nothing to do elsewhere.
void prepareStandardStreams();

}  // namespace vornik::platform
