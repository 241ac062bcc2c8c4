#include "ui/ui_font.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVariant>

namespace vornik::ui {
namespace {

// A caption as drawn: "&" marks the access key and is not shown, "&&" shows one "&".
QString shownText(const QString& caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

}  // namespace

bool captionShowsWhole(const QWidget* control) {
    const QFontMetrics fm(control->font());
    const QStyle* style = control->style();
    if (auto* b = qobject_cast<const QPushButton*>(control)) {
        int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                     style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        return fm.horizontalAdvance(shownText(b->text())) + 2 * margin <= b->width() && fm.height() + 4 <= b->height();
    }
    if (qobject_cast<const QRadioButton*>(control) || qobject_cast<const QCheckBox*>(control)) {
        auto* b = static_cast<const QAbstractButton*>(control);
        return b->sizeHint().width() <= b->width() && fm.height() <= b->height();
    }
    if (auto* g = qobject_cast<const QGroupBox*>(control))
        return fm.horizontalAdvance(shownText(g->title())) + 2 * fm.averageCharWidth() <= g->width();
    if (auto* l = qobject_cast<const QLabel*>(control)) {
        if (l->text().isEmpty()) return true;
        QRect box = l->contentsRect();
        if (!l->wordWrap()) return fm.horizontalAdvance(l->text()) <= box.width() && fm.height() <= box.height();
        QRect needed = fm.boundingRect(QRect(0, 0, box.width(), 100000), Qt::TextWordWrap, l->text());
        return needed.width() <= box.width() && needed.height() <= box.height();
    }
    return true;
}

QStringList clippedCaptions(const QWidget* window) {
    QStringList clipped;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->property("freeText").toBool()) continue;
        if (!captionShowsWhole(w)) clipped << w->objectName();
    }
    return clipped;
}

QFont fitFont(QWidget* window, const std::function<void(const QFont&)>& apply) {
    QFont font = QApplication::font(window);
    for (qreal size = 8.0; size >= 6.0; size -= 0.5) {
        font.setPointSizeF(size);
        apply(font);
        if (clippedCaptions(window).isEmpty()) break;
    }
    return font;
}

}  // namespace vornik::ui
