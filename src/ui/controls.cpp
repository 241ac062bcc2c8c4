/*
 * Creates labels and buttons as children of the window, which deletes them with itself, and leaves
 * their geometry to place.
 */
#include "ui/controls.hpp"

#include <QLabel>
#include <QPushButton>

#include "ui/twips.hpp"

namespace vornik::ui {

QLabel* placeLabel(QWidget* window, const char* name, const QString& text, int left, int top, int width, int height,
                   bool freeText) {
    auto* l = new QLabel(text, window);
    l->setObjectName(QString::fromLatin1(name));
    // Qt would otherwise guess the format and could show text that looks like HTML as markup.
    l->setTextFormat(Qt::PlainText);
    l->setProperty("freeText", freeText);
    place(l, window, left, top, width, height);
    return l;
}

QPushButton* placeButton(QWidget* window, const char* name, const QString& caption, const QString& tip, int left,
                         int top, int width, int height) {
    auto* b = new QPushButton(caption, window);
    b->setObjectName(QString::fromLatin1(name));
    if (!tip.isEmpty()) b->setToolTip(tip);
    // Buttons in a QDialog start as auto-default, and Enter in another field could then press one.
    b->setAutoDefault(false);
    place(b, window, left, top, width, height);
    return b;
}

}  // namespace vornik::ui
