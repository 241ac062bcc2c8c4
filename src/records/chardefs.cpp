#include "records/chardefs.hpp"

namespace vornik {}  // namespace vornik
