#pragma once
// Window layouts are laid out in twips (1440 to the inch) and converted to pixels through the
// screen's logical resolution: 15 twips to the pixel at 96 dots per inch.

#include <QRect>
#include <QWidget>

namespace vornik::ui {

inline int twipsX(const QWidget* w, int twips) { return qRound(twips * w->logicalDpiX() / 1440.0); }
inline int twipsY(const QWidget* w, int twips) { return qRound(twips * w->logicalDpiY() / 1440.0); }

inline QRect twipsRect(const QWidget* w, int left, int top, int width, int height) {
    return QRect(twipsX(w, left), twipsY(w, top), twipsX(w, width), twipsY(w, height));
}

// Places a control at Left, Top, Width, Height twips from the top left corner of its window's
// client area. A control inside a frame is a child of the frame and is moved by the frame's
// position, so the frame has to be placed first.
inline void place(QWidget* control, const QWidget* client, int left, int top, int width, int height) {
    QRect r = twipsRect(client, left, top, width, height);
    for (const QWidget* p = control->parentWidget(); p && p != client; p = p->parentWidget())
        r.translate(-p->pos());
    control->setGeometry(r);
}

// A control's rectangle in its client area's coordinates.
inline QRect clientRect(const QWidget* control, const QWidget* client) {
    return QRect(control->mapTo(client, QPoint(0, 0)), control->size());
}

}  // namespace vornik::ui
