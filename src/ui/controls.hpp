#pragma once
// The labels and buttons the editor windows place at positions in twips (ui/twips.hpp), made one
// way in every window.

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace vornik::ui {

// A label of plain text, a child of window, at Left, Top, Width, Height twips. freeText: its text
// changes as the program runs (see ui/long_text.hpp), so fitCaptions leaves its font alone.
QLabel* placeLabel(QWidget* window, const char* name, const QString& text, int left, int top, int width, int height,
                   bool freeText);
// A button, a child of window, at Left, Top, Width, Height twips, with its tool-tip (none when
// empty). It does not become the default button by taking the focus.
QPushButton* placeButton(QWidget* window, const char* name, const QString& caption, const QString& tip, int left,
                         int top, int width, int height);

}  // namespace vornik::ui
