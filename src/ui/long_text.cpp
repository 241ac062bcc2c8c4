#include "ui/long_text.hpp"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTextDocument>
#include <QToolTip>

namespace vornik::ui {
namespace {

class ToolTipWrapper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        const QString tip = widget->toolTip();
        if (tip.isEmpty() || Qt::mightBeRichText(tip)) return false;
        const QString wrapped = wrapToolTip(tip);
        if (wrapped == tip) return false;  // Qt shows it as it is
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), wrapped, widget, QRect(),
                           widget->toolTipDuration());
        return true;
    }
};

}  // namespace

void setElidedText(QLabel* label, const QString& text) {
    const QFontMetrics fm(label->font());
    const int width = label->contentsRect().width() - 2 * label->margin();
    const bool fits = fm.horizontalAdvance(text) <= width;
    label->setText(fits ? text : fm.elidedText(text, Qt::ElideRight, width));
    label->setToolTip(fits ? QString() : text);
}

QString fitLogLine(const QString& line, const QFontMetrics& fm, int width) {
    if (fm.horizontalAdvance(line) <= width) return line;
    // The file name: the first quoted part; or, in a line that says why something failed
    // ("-/path/to/x.esp: The file is damaged."), the path before the reason.
    qsizetype open = line.indexOf(QLatin1Char('"'));
    qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('"'), open + 1);
    if (close <= open + 1 && line.startsWith(QLatin1Char('-'))) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        const QString path = line.mid(1, colon - 1);
        if (colon > 1 && (path.contains(QLatin1Char('/')) || path.contains(QLatin1Char('\\')))) {
            open = 0;
            close = colon;
        }
    }
    if (close > open + 1) {
        const QString head = line.left(open + 1);
        const QString name = line.mid(open + 1, close - open - 1);
        const QString tail = line.mid(close);
        // Kerning across the joins may cost a pixel or two: give the name less room until it fits.
        for (int room = width - fm.horizontalAdvance(head) - fm.horizontalAdvance(tail);
             room > fm.horizontalAdvance(QChar(0x2026)); room -= 2) {
            QString fitted = head + fm.elidedText(name, Qt::ElideMiddle, room) + tail;
            if (fm.horizontalAdvance(fitted) <= width) return fitted;
        }
        // Never the reason: at worst the name is "…" alone and the line runs past the box, whole
        // in the tool-tip.
        return head + QChar(0x2026) + tail;
    }
    return fm.elidedText(line, Qt::ElideMiddle, width);
}

QString wrapToolTip(const QString& text, int columns) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (paragraph.size() <= columns) {
            lines << paragraph;
            continue;
        }
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > columns) {
                lines << line;
                line.clear();
            }
            if (!line.isEmpty()) line += QLatin1Char(' ');
            line += word;
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

void installToolTipWrapping() {
    static QPointer<ToolTipWrapper> wrapper;
    if (wrapper) return;
    wrapper = new ToolTipWrapper(qApp);
    qApp->installEventFilter(wrapper);
}

}  // namespace vornik::ui
