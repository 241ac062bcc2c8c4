#include "records/cells.hpp"

namespace vornik {}  // namespace vornik
