#pragma once
// The windows' font: the desktop's UI family at the largest size that lets every caption show
// whole in the fixed boxes of the layouts.

#include <QFont>
#include <QStringList>
#include <functional>

class QWidget;

namespace vornik::ui {

// Whether a button's, option button's, check box's, frame's or label's caption shows whole in
// its box at its font (a word-wrapping label: all its lines). Other controls pass.
bool captionShowsWhole(const QWidget* control);
// The object names of a window's controls whose captions do not show whole; controls marked
// with the property "freeText" (texts that change as the program runs) are not looked at.
QStringList clippedCaptions(const QWidget* window);

// Tries the point sizes from 8 down to 6 by halves: apply(font) puts the font on the window's
// controls, and the first size at which clippedCaptions(window) is empty is kept (the smallest
// when none is). Returns the font applied.
QFont fitFont(QWidget* window, const std::function<void(const QFont&)>& apply);

}  // namespace vornik::ui
