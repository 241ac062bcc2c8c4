#pragma once
// Memory for large buffers (the image of a file being read). On Linux it comes from anonymous
// mappings advised for huge pages, which spares the tens of thousands of page faults a file of a
// hundred megabytes otherwise costs; elsewhere from the ordinary heap.

#include <memory_resource>

namespace vornik::platform {

std::pmr::memory_resource* largeBufferResource();

}  // namespace vornik::platform
