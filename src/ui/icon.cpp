#include "ui/icon.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vornik::ui {

QImage iconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The tile: the dark red of the savegame labels, a darker rim.
    QRectF tile(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
    p.setPen(QPen(QColor(72, 0, 0), qMax(1.0, s / 32)));
    p.setBrush(QColor(128, 0, 0));
    p.drawRoundedRect(tile, s * 0.16, s * 0.16);
    // The letter: a broad V, like a carved rune, in parchment colour.
    QPainterPath v;
    v.moveTo(s * 0.20, s * 0.22);
    v.lineTo(s * 0.38, s * 0.22);
    v.lineTo(s * 0.50, s * 0.60);
    v.lineTo(s * 0.62, s * 0.22);
    v.lineTo(s * 0.80, s * 0.22);
    v.lineTo(s * 0.57, s * 0.80);
    v.lineTo(s * 0.43, s * 0.80);
    v.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 226, 190));
    p.drawPath(v);
    p.end();
    return image;
}

QIcon programIcon() {
    QIcon icon;
    for (int size : kIconSizes) icon.addPixmap(QPixmap::fromImage(iconImage(size)));
    return icon;
}

}  // namespace vornik::ui
