#pragma once
// The texts the program shows the user: message boxes, their titles, prompts and filters. Log
// lines are built where they are written, from these and the command's figures.

namespace vornik::messages {

inline constexpr const char* kTitle = "Vornik";

// Open
inline constexpr const char* kInvalidName =
    "The selected file is invalid. Accepted extensions: .esm, .esp, .ess, .esd, .omwaddon, .omwgame.";

}  // namespace vornik::messages
