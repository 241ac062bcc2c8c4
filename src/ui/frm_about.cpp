/*
 * Builds the modal About dialog once, in its constructor: labels at fixed twip positions, one OK
 * button, and no state kept afterwards. The version text and the title font are set after the
 * widgets exist, and the two passes over the whole window come last, when all its children are
 * there.
 */
#include "ui/frm_about.hpp"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include "app/version.hpp"
#include "ui/icon.hpp"
#include "ui/twips.hpp"
#include "ui/focus_ring.hpp"
#include "ui/ui_font.hpp"

namespace vornik::ui {

frmAbout::frmAbout(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Vornik"));
    setModal(true);
    setFont(useUiFont());
    setFixedSize(twipsX(this, 5355), twipsY(this, 1695));

    auto label = [this](const char* name, const QString& text, int left, int top, int width, int height) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        place(l, this, left, top, width, height);
        return l;
    };
    QLabel* icon = label("picIcon", QString(), 240, 240, 480, 480);
    // The label is placed before the pixmap is asked for, because its size decides the icon's: 480
    // twips is a third of an inch, 32 pixels at 96 dots per inch.
    icon->setPixmap(programIcon().pixmap(icon->size()));
    QLabel* title = label("lblTitle", QStringLiteral("Vornik"), 900, 60, 3885, 420);
    QLabel* version = label("lblVersion", QStringLiteral("Version"), 900, 540, 3885, 195);
    QLabel* description = label("lblDescription",
                                QStringLiteral("Parser and few-purpose editor for Elder Scrolls 3: Morrowind data, "
                                               "such as ESP, ESM, ESS, and ESD files."),
                                120, 840, 4965, 450);
    // Without wrapping, the sentence would run on as one line and be cut off at the label's edge.
    description->setWordWrap(true);
    label("lblDisclaimer", QStringLiteral("\u00A9 The Vornik developers. Provided without warranty."), 120, 1380, 3870,
          225);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    place(ok, this, 4020, 1320, 1260, 345);
    // The default button (Enter); Esc rejects the dialog, which closes it the same way.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The version of the program, as the build gives it.
    version->setText(QStringLiteral("Version ") + QString::fromLatin1(kVersion));

    QFont big = font();
    // Scales the dialog's own font, so the title follows it: 9 points would give 13.5.
    big.setPointSizeF(font().pointSizeF() * 1.5);
    big.setBold(true);
    title->setFont(big);
    fitCaptions(this);
    showFocusRings(this);
}

}  // namespace vornik::ui
