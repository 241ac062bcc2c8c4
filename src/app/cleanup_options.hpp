#pragma once
// The clean-up flags are defined with the clean-up engine; the session holds them.

#include "tools/cleanup_options.hpp"
