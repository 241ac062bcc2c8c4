#pragma once
// The clean-up options window (frmOptions) as a service: core code opens it through this
// interface; the Qt window and the tests each provide their own.

#include "tools/cleanup_options.hpp"

namespace vornik::platform {

class OptionsWindow {
public:
    virtual ~OptionsWindow() = default;
    // Shows the window modally, its check boxes filled from the flags. OK writes the check boxes
    // back into the flags; Cancel (or Esc, or the close box) leaves them as they were.
    virtual void show(CleanupOptions& flags) = 0;
};

}  // namespace vornik::platform
