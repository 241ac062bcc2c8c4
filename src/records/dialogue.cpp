#include "records/dialogue.hpp"

namespace vornik {}  // namespace vornik
