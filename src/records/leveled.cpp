#include "records/leveled.hpp"

namespace vornik {}  // namespace vornik
