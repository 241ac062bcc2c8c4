#include "records/magic.hpp"

namespace vornik {}  // namespace vornik
