#pragma once
// Texts longer than their box: labels that elide with "…" and show the whole text as their
// tool-tip, log lines shortened inside their file name, and tool-tips wrapped to lines of about
// sixty characters.

#include <QString>

class QFontMetrics;
class QLabel;

namespace vornik::ui {

// Shows text in a one-line label, elided at the end with "…" when it is wider than the label;
// an elided label carries the whole text as its tool-tip (and none otherwise).
void setElidedText(QLabel* label, const QString& text);

// A log line fitted into width pixels: whole when it fits; otherwise its file name (its first
// quoted part, or the path a line "-PATH: reason" begins with) loses characters from its middle,
// replaced by "…", so that what the command did and its result or reason stay readable whole. A
// line without a file name that still does not fit is elided in its middle.
QString fitLogLine(const QString& line, const QFontMetrics& metrics, int width);

// A tool-tip broken into lines of at most `columns` characters at blanks (a longer word stands
// on a line of its own); its own line breaks are kept.
QString wrapToolTip(const QString& text, int columns = 60);

// Shows every widget's tool-tip wrapped by wrapToolTip; the toolTip property keeps the text as
// set. Installed once on the application.
void installToolTipWrapping();

}  // namespace vornik::ui
