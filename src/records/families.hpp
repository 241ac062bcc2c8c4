#pragma once
// Every record family: the structures of the tags the store decodes, with their readers, writers
// and field tables. A new family's header is added here; its tags go into store/tags.hpp.

#include "records/actors.hpp"
#include "records/cells.hpp"
#include "records/chardefs.hpp"
#include "records/dialogue.hpp"
#include "records/items.hpp"
#include "records/leveled.hpp"
#include "records/magic.hpp"
#include "records/pathgrids.hpp"
#include "records/scripts.hpp"
#include "records/settings.hpp"
#include "records/sounds.hpp"
#include "records/tes3.hpp"
#include "records/world.hpp"
