/*
 * Gives the push buttons a window has at the time of the call one shared proxy style, which lets
 * the base style paint and then adds a focus frame on top. Buttons created later need another
 * call.
 */
#include "ui/focus_ring.hpp"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>

namespace vornik::ui {
namespace {

class FocusRingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_PushButton || !(option->state & State_HasFocus) || !(option->state & State_KeyboardFocusChange))
            return;
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*option);
        // With a default indicator of 0 the inset is 3, so a button of 80 by 24 gets a frame of 74
        // by 18.
        const int inset = pixelMetric(PM_ButtonDefaultIndicator, option, widget) + 3;
        focus.rect = option->rect.adjusted(inset, inset, -inset, -inset);
        focus.backgroundColor = option->palette.button().color();
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
};

// One for the program, over the application's style as it was when first asked for.
QStyle* focusRingStyle() {
    // The QPointer turns null when the application deletes the style, so no dangling pointer is
    // returned.
    static QPointer<FocusRingStyle> style;
    if (!style) {
        // Built from the name, since a QProxyStyle takes ownership of a style object passed to it.
        style = new FocusRingStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

void showFocusRings(QWidget* window) {
    for (QPushButton* b : window->findChildren<QPushButton*>()) b->setStyle(focusRingStyle());
}

}  // namespace vornik::ui
