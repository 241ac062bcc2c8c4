/*
 * Builds a fixed-size modal dialog of check boxes from a table, and carries a set of clean-up
 * flags into it and back out. QtOptionsWindow::show makes a new dialog for each call, fills it
 * from the caller's flags and blocks in exec until the user closes it. Only an accepted dialog is
 * read back, so the caller's flags stay as they were on any other ending. Filling and reading both
 * walk kFillOrder and find each box through the object name that kBoxes pairs with the flag.
 */
#include "ui/frm_options.hpp"

#include <QCheckBox>
#include <QPushButton>
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "ui/twips.hpp"
#include "ui/focus_ring.hpp"
#include "ui/ui_font.hpp"

namespace vornik::ui {
namespace {

using Flag = bool CleanupOptions::*;

// Positions and sizes are in twips. The left column ends at 60 + 2175 = 2235, short of the right
// one at 2280, which itself ends at 4230 inside the 4290 width. Rows are 300 apart for boxes 255
// high, so the last ends at 1575, above the buttons at 1620.
constexpr int kLeftColumn = 60, kRightColumn = 2280;
constexpr int kLeftWidth = 2175, kRightWidth = 1950;
constexpr int kRowTops[] = {120, 420, 720, 1020, 1320};

// Ties one check box to its place and to the CleanupOptions member it edits. No two boxes may
// share a column and row, or they would overlap.
struct BoxSpec {
    const char* name;
    const char* caption;
    const char* tip;
    bool right;  // column
    int row;     // 0 to 4
    Flag flag;
};
// The boxes; the tab order follows their places in the layout (below), not this list.
constexpr BoxSpec kBoxes[] = {
    {"chkEllipsis", "Capitalize After Ellipsis", "Capitalize the first letter after an ellipsis.", false, 2,
     &CleanupOptions::CapitalizeAfterEllipsis},
    {"chkLines", "Remove Line Breaks", "Replace line breaks with spaces.", false, 0, &CleanupOptions::RemoveLineBreaks},
    {"chkTemple", "Capitalize \"Temple\"",
     "Capitalize the word \"Temple\", as is done in Morrowind.ESM. Should be avoided for example when someone in "
     "your dialogue is referring to a non-dunmer temple.",
     true, 1, &CleanupOptions::CapitalizeTemple},
    {"chkDash", "Force Single Dashes", "Replace double dashes(m-dashes) with single ones(n-dashes).", false, 3,
     &CleanupOptions::SingleDashes},
    {"chkSlang", "Remove Slang", "Replace slang and swearing with words closer to morrowind style.", true, 0,
     &CleanupOptions::RemoveSlang},
    {"chkSquare", "Force Square Brackets",
     "Replace \"()\" and \"{}\" with \"[]\", for consistency with original Morrowind.", true, 4,
     &CleanupOptions::SquareBrackets},
    {"chkDashSpacing", "Force Spaced Dashes", "Wrap dashes(not hyphens) with spaces.", false, 4,
     &CleanupOptions::SpacedDashes},
    {"chkCap", "Capitalize New Sentences", "Capiotalize the first letter in every new sentence.", false, 1,
     &CleanupOptions::CapitalizeSentences},
    {"chkQuotes", "Fix Quotes Spaces",
     "Remove spaces after the beginning quote and before the finishing quote. This function is still a BETA.", true,
     2, &CleanupOptions::FixQuoteSpaces},
    {"chkAmerican", "Use American Spelling",
     "Replace British spelling with American for consistency with original Morrowind.", true, 3,
     &CleanupOptions::AmericanSpelling},
};

// The order in which the boxes are filled from the flags and copied back.
constexpr Flag kFillOrder[] = {
    &CleanupOptions::RemoveLineBreaks, &CleanupOptions::AmericanSpelling,        &CleanupOptions::RemoveSlang,
    &CleanupOptions::SingleDashes,     &CleanupOptions::CapitalizeSentences,     &CleanupOptions::CapitalizeAfterEllipsis,
    &CleanupOptions::SpacedDashes,     &CleanupOptions::SquareBrackets,          &CleanupOptions::CapitalizeTemple,
    &CleanupOptions::FixQuoteSpaces,
};

// Yields null for a flag without an entry in kBoxes. fill and checked use the result unchecked, so
// each flag in kFillOrder needs a box there.
QCheckBox* boxOf(const QWidget* window, Flag flag) {
    for (const BoxSpec& b : kBoxes)
        if (b.flag == flag) return window->findChild<QCheckBox*>(QString::fromLatin1(b.name));
    return nullptr;
}

}  // namespace

frmOptions::frmOptions(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Vornik Options"));
    setModal(true);
    setFont(useUiFont());
    setFixedSize(twipsX(this, 4290), twipsY(this, 1995));

    QWidget* previous = nullptr;
    // Links each widget after the one passed before it. The buttons go through it too, so the tab
    // order runs on from the last box to Ok and then Cancel.
    auto chain = [&previous](QWidget* w) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    };
    // Tab goes as the eye reads: down the left column, down the right one, then the buttons.
    std::vector<const BoxSpec*> layoutOrder;
    for (const BoxSpec& entry : kBoxes) layoutOrder.push_back(&entry);
    // Since false sorts before true, the whole left column comes first: chkLines (false, 0) leads,
    // chkSquare (true, 4) is last.
    std::sort(layoutOrder.begin(), layoutOrder.end(),
              [](const BoxSpec* a, const BoxSpec* b) { return std::pair(a->right, a->row) < std::pair(b->right, b->row); });
    for (const BoxSpec* entry : layoutOrder) {
        auto* box = new QCheckBox(QString::fromLatin1(entry->caption), this);
        box->setObjectName(QString::fromLatin1(entry->name));
        box->setToolTip(QString::fromLatin1(entry->tip));
        place(box, this, entry->right ? kRightColumn : kLeftColumn, kRowTops[entry->row],
              entry->right ? kRightWidth : kLeftWidth, 255);
        chain(box);
    }
    // The lookup by object name works only once the loop above has created the boxes.
    chkCap_ = findChild<QCheckBox*>(QStringLiteral("chkCap"));
    chkEllipsis_ = findChild<QCheckBox*>(QStringLiteral("chkEllipsis"));
    chkEllipsis_->setEnabled(false);

    auto button = [&](const char* name, const QString& caption, const QString& tip, int left) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        place(b, this, left, 1620, 1215, 315);
        chain(b);
        return b;
    };
    QPushButton* ok = button("cmdOptOk", QStringLiteral("Ok"), QStringLiteral("Accept changes."), 1740);
    QPushButton* cancel = button("cmdOptCancel", QStringLiteral("Cancel"), QStringLiteral("Cancel changes."), 3000);
    ok->setDefault(true);  // Enter presses Ok; Esc rejects the dialog, as Cancel does

    // The rule runs on every change of chkCap's state: clicked, keyed or set by fill.
    connect(chkCap_, &QCheckBox::toggled, this, &frmOptions::capToggled);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    fitCaptions(this);
    showFocusRings(this);
}

void frmOptions::capToggled(bool on) {
    // Clearing comes before disabling, so a box the user can no longer reach doesn't stay checked.
    // Checking chkCap again enables chkEllipsis but doesn't restore its earlier tick.
    if (!on) chkEllipsis_->setChecked(false);
    chkEllipsis_->setEnabled(on);
}

void frmOptions::fill(const CleanupOptions& flags) {
    for (Flag f : kFillOrder) boxOf(this, f)->setChecked(flags.*f);
}

CleanupOptions frmOptions::checked() const {
    // Starts from a default CleanupOptions, so a member left out of kFillOrder would come back
    // with its default, not the value given to fill.
    CleanupOptions flags;
    for (Flag f : kFillOrder) flags.*f = boxOf(this, f)->isChecked();
    return flags;
}

void QtOptionsWindow::show(CleanupOptions& flags) {
    frmOptions window(owner_);
    window.fill(flags);
    if (window.exec() == QDialog::Accepted) flags = window.checked();
}

}  // namespace vornik::ui
