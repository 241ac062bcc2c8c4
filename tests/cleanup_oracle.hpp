#pragma once
// The clean-up written the plain way, each pass exactly as its steps read and every table row
// searched, with none of the engine's shortcuts: the reference the engine is compared with.

#include <string_view>

#include "tools/cleanup.hpp"

namespace vornik::test {

// In Windows-1252 the letters (their case, and which bytes are letters) are written out here; in
// the other code pages they are the tables' (compared with iconv on their own). The lore names
// match whole words, the other tables anywhere.
Bytes cleanupOracle(std::string_view text, const CleanupOptions& options, CleanupRun& run,
                    CodePage page = CodePage::Win1252);

}  // namespace vornik::test
