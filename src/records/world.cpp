#include "records/world.hpp"

namespace vornik {}  // namespace vornik
