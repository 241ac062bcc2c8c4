#include "records/actors.hpp"

namespace vornik {}  // namespace vornik
