#include "records/scripts.hpp"

namespace vornik {}  // namespace vornik
