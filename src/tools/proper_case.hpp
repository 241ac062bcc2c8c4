#pragma once
// Proper case of a Windows-1252 text, as the editor windows show an actor's ID.

#include <string>
#include <string_view>

namespace vornik {

// The first letter of every word in upper case and every other letter in lower case (letters as
// in tools/text_case.hpp). Words are separated by spaces, tabs, line ends, vertical tabs, form
// feeds and zero bytes.
std::string properCase(std::string_view text);

}  // namespace vornik
