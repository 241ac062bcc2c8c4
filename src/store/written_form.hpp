#pragma once
// The proof of the written-form checks: every record a check took to be in its written form,
// decoded and encoded again, gives back its bytes as read, its tail begins where the check said,
// and the shorter way its family may read it gives the same record. The fuzz target and the
// corpus test run it over everything they read.

#include <optional>
#include <string>

#include "store/store.hpp"

namespace vornik {

// The first record whose written-form check was wrong, as "TAG INDEX: what"; nothing when every
// check held.
std::optional<std::string> wrongWrittenForm(const RecordStore& store);

}  // namespace vornik
