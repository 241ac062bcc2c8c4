#include "records/sounds.hpp"

namespace vornik {}  // namespace vornik
