// A store header that reaches up into the app layer: the layer check must refuse it.
#include "app/up.hpp"
#include "records/down.hpp"
