#pragma once
// The clean-up written the plain way, each pass exactly as its steps read and every table row
// searched, with none of the engine's shortcuts: the reference the engine is compared with.

#include <string_view>

#include "tools/cleanup.hpp"

namespace vornik::test {

Bytes cleanupOracle(std::string_view text, const CleanupOptions& options, CleanupRun& run);

}  // namespace vornik::test
