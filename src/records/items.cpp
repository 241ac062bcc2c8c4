#include "records/items.hpp"

namespace vornik {}  // namespace vornik
