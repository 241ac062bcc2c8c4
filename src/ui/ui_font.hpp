#pragma once
// The windows' font: one face at one size for every window, menu, tool-tip and dialog of the
// program. The layouts were drawn in twips for Tahoma-sized text, so the face is Tahoma's
// metrics: Wine's Tahoma (Debian's fonts-wine, LGPL), loaded from the folder "fonts" beside the
// program or from where the build found it; where it is missing, the narrowest sans the system
// has. A caption that still does not show whole shrinks alone; the window keeps the size.

#include <QFont>
#include <QStringList>

class QWidget;

namespace vornik::ui {

inline constexpr qreal kUiPointSize = 8.0;
// The smallest size a single caption may shrink to.
inline constexpr qreal kSmallestPointSize = 6.0;

// Loads the bundled face (once), makes the font the application's (for the menus, tool-tips,
// message boxes and file dialogs made from then on) and installs the tool-tip wrapping; returns
// the font. Every window sets it on itself before it builds its controls.
QFont useUiFont();
// Whether the face in use is Tahoma (the bundled one, or the system's own) rather than a
// stand-in.
bool bundledFaceLoaded();

// Whether a button's, option button's, check box's, frame's or label's caption shows whole in
// its box at its font (a label: all its lines; a word-wrapping label: as wrapped). Other
// controls pass.
bool captionShowsWhole(const QWidget* control);
// The object names of a window's controls whose captions do not show whole; controls marked
// with the property "freeText" (texts that change as the program runs, and elide) are not
// looked at.
QStringList clippedCaptions(const QWidget* window);

// Every control of the window whose caption does not show whole at its font gets a font of its
// own, smaller by halves of a point until it does or kSmallestPointSize is reached.
void fitCaptions(QWidget* window);

}  // namespace vornik::ui
