// The app layer may include the store.
#include "store/up.hpp"
