#include "records/settings.hpp"

namespace vornik {}  // namespace vornik
