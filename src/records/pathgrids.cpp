#include "records/pathgrids.hpp"

namespace vornik {}  // namespace vornik
