#pragma once
// The main window's controls the NPC list reads: the format option buttons and "Export Clones".
// The session holds them for the whole run; the window keeps them in step with its controls.

namespace vornik {

struct NpcListControls {
    bool optPure = true;  // "Pure Text", selected at start-up
    bool optHTML = false;
    bool optPHP = false;
    bool chkClones = false;  // "Export Clones", cleared at start-up
    bool operator==(const NpcListControls&) const = default;
};

}  // namespace vornik
