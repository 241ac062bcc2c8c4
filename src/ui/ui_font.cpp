#include "ui/ui_font.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVariant>
#include <algorithm>

#include "ui/long_text.hpp"

namespace vornik::ui {
namespace {

const QString kTahoma = QStringLiteral("Tahoma");

// Wine's Tahoma, from the folder "fonts" beside the program (where a packaged program carries
// it), else from where the build found Debian's fonts-wine. The family name, or empty.
QString loadBundledFace() {
    QStringList folders{QCoreApplication::applicationDirPath() + QStringLiteral("/fonts")};
#ifdef VORNIK_FONT_DIR
    folders << QStringLiteral(VORNIK_FONT_DIR);
#endif
    for (const QString& folder : folders) {
        const QString regular = folder + QStringLiteral("/tahoma.ttf");
        if (!QFile::exists(regular)) continue;
        const int id = QFontDatabase::addApplicationFont(regular);
        if (id < 0) continue;
        QFontDatabase::addApplicationFont(folder + QStringLiteral("/tahomabd.ttf"));  // the About title
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) return families.front();
    }
    return {};
}

// The narrowest of a few common sans faces the system has, measured on the widest caption of
// the main window.
QString narrowestSans() {
    QString best = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QFont probe(best);
    probe.setPointSizeF(kUiPointSize);
    int bestWidth = QFontMetrics(probe).horizontalAdvance(QStringLiteral("Export Character List"));
    for (const char* family : {"Liberation Sans Narrow", "Arial Narrow", "DejaVu Sans Condensed", "Liberation Sans",
                               "Arial", "Helvetica", "DejaVu Sans"}) {
        const QString name = QString::fromLatin1(family);
        if (!QFontDatabase::hasFamily(name)) continue;
        probe.setFamily(name);
        const int width = QFontMetrics(probe).horizontalAdvance(QStringLiteral("Export Character List"));
        if (width < bestWidth) {
            best = name;
            bestWidth = width;
        }
    }
    return best;
}

QString uiFamily() {
    static const QString family = [] {
        QString bundled = loadBundledFace();
        if (!bundled.isEmpty()) return bundled;
        if (QFontDatabase::hasFamily(kTahoma)) return kTahoma;
        return narrowestSans();
    }();
    return family;
}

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

QFont useUiFont() {
    QFont font(uiFamily());
    font.setPointSizeF(kUiPointSize);
    if (QApplication::font() != font) QApplication::setFont(font);
    installToolTipWrapping();
    return font;
}

bool bundledFaceLoaded() { return uiFamily() == kTahoma; }

bool captionShowsWhole(const QWidget* control) {
    const QFontMetrics fm(control->font());
    const QStyle* style = control->style();
    if (auto* b = qobject_cast<const QPushButton*>(control)) {
        // The text is drawn centred in the button's contents, inside its bevel; two pixels of air
        // on each side keep it off the bevel.
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        return fm.horizontalAdvance(shownText(b->text())) + 4 <= contents.width() && fm.height() <= contents.height();
    }
    const bool radio = qobject_cast<const QRadioButton*>(control) != nullptr;
    if (radio || qobject_cast<const QCheckBox*>(control)) {
        // The text is drawn in the room the style leaves beside the indicator.
        auto* b = static_cast<const QAbstractButton*>(control);
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        const QRect contents = style->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                                                     &option, b);
        return fm.horizontalAdvance(shownText(b->text())) <= contents.width() && fm.height() <= b->height();
    }
    if (auto* g = qobject_cast<const QGroupBox*>(control))
        return fm.horizontalAdvance(shownText(g->title())) + 2 * fm.averageCharWidth() <= g->width();
    if (auto* l = qobject_cast<const QLabel*>(control)) {
        if (l->text().isEmpty()) return true;
        const int m = l->margin();
        const QRect box = l->contentsRect().adjusted(m, m, -m, -m);
        const int flags = static_cast<int>(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect needed = fm.boundingRect(box, flags, l->text());
        if (l->wordWrap()) return needed.width() <= box.width() && needed.height() <= box.height();
        // One line per line break: each is laid out at its advance (the bounding rectangle
        // rounds its fractions up).
        int widest = 0;
        for (const QString& line : l->text().split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line));
        return widest <= box.width() && needed.height() <= box.height();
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

void fitCaptions(QWidget* window) {
    // Parents come before their children, so a frame that shrinks hands its children back the
    // font they had.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->property("freeText").toBool() || captionShowsWhole(w)) continue;
        const QFont original = w->font();
        QFont smaller = original;
        while (!captionShowsWhole(w) && smaller.pointSizeF() > kSmallestPointSize) {
            smaller.setPointSizeF(smaller.pointSizeF() - 0.5);
            w->setFont(smaller);
        }
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->testAttribute(Qt::WA_SetFont)) child->setFont(original);
    }
}

}  // namespace vornik::ui
