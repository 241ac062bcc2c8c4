#pragma once
// Platform services that every front end shares as they are: the steady tick counter.

#include <chrono>

#include "platform/services.hpp"

namespace vornik::platform {

class SteadyTickCounter : public TickCounter {
public:
    std::uint32_t now() override {
        using namespace std::chrono;
        return static_cast<std::uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
};

}  // namespace vornik::platform
