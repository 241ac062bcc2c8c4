#pragma once
// Proper case of a text, as the editor windows show an actor's ID.

#include <string>
#include <string_view>

#include "format/code_page.hpp"

namespace vornik {

// The first letter of every word in upper case and every other letter in lower case (the letters
// of the code page). Words are separated by spaces, tabs, line ends, vertical tabs, form
// feeds and zero bytes.
std::string properCase(std::string_view text, CodePage page);

}  // namespace vornik
