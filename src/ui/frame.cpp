#include "ui/frame.hpp"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace vornik::ui {
namespace {

// The etched border: a dark line and a light one inside it.
constexpr int kBorderWidth = 2;

}  // namespace

QRect Frame::captionRect() const {
    const QFontMetrics fm = fontMetrics();
    const int pad = fm.averageCharWidth() / 2;
    QString shown = title();
    shown.remove(QLatin1Char('&'));
    return QRect(fm.averageCharWidth(), 0, fm.horizontalAdvance(shown) + 2 * pad, fm.height());
}

QRect Frame::borderRect() const { return rect().adjusted(0, fontMetrics().height() / 2, 0, 0); }

QRect Frame::contentsBox() const {
    QRect box = borderRect().adjusted(kBorderWidth, kBorderWidth, -kBorderWidth, -kBorderWidth);
    box.setTop(captionRect().bottom() + 1);
    return box;
}

void Frame::paintEvent(QPaintEvent*) {
    // An etched line, as the system draws group boxes; drawn here rather than by the style,
    // since styles (Fusion) put the border below the caption.
    QPainter painter(this);
    qDrawShadeRect(&painter, borderRect(), palette(), true, 1);
    const QRect caption = captionRect();
    painter.fillRect(caption, palette().window());
    style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}

}  // namespace vornik::ui
