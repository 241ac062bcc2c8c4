#pragma once
// A ring around the button that has the keyboard focus, as the check boxes have one around their
// caption: the window style alone only tints the button's border, which is hard to see.

class QWidget;

namespace vornik::ui {

// Every push button of the window draws the style's focus frame inside its border while it has
// the focus from the keyboard (Tab, the arrow keys), and looks as before otherwise.
void showFocusRings(QWidget* window);

}  // namespace vornik::ui
