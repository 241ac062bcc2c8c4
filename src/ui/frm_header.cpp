/*
 * Shows a plugin header for editing and hands back only the differences. QtHeaderWindow::show
 * builds a new dialog, fill copies the caller's fields into it and its controls, and accept turns
 * what changed into a HeaderEdit that show passes on. Master sizes live in two places: fields_
 * keeps them as loaded, recorded_ holds the working values, and a difference between the two gives
 * the bold type in the table and the sizes in the edit. fill has to run before the window is
 * shown, since the code page, the read-only flag and the masters come from it.
 */
#include "ui/frm_header.hpp"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/messages.hpp"
#include "format/text_out.hpp"
#include "ui/controls.hpp"
#include "ui/editor_text.hpp"
#include "ui/long_text.hpp"
#include "ui/qt_services.hpp"
#include "ui/twips.hpp"
#include "ui/ui_font.hpp"

namespace vornik::ui {
namespace {

// Positions and sizes are in twips, with gaps of 120: the fields end at 1380 + 4260 = 5640, the
// length labels run from 5760 to 7080, and the buttons end at 4635 + 495 = 5130 of 5250.
constexpr int kClientWidth = 7200, kClientHeight = 5250;
constexpr int kCaptionLeft = 120, kCaptionWidth = 1200;
constexpr int kFieldLeft = 1380, kFieldWidth = 4260;
constexpr int kLengthLeft = 5760, kLengthWidth = 1320;
constexpr int kButtonTop = 4635, kButtonWidth = 1695, kButtonHeight = 495;
const QColor kMismatchColour(128, 0, 0);  // a size found that differs from the one recorded

// The order must match the header labels given to grdMasters_, as these values are its column
// indexes.
enum Column { kName, kRecorded, kFound };

QString sizeText(std::uint64_t size) { return QString::number(size); }

}  // namespace

frmHeader::frmHeader(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmHeader"));
    setWindowTitle(QStringLiteral("Header"));
    setModal(true);
    setFont(useUiFont());
    setFixedSize(twipsX(this, kClientWidth), twipsY(this, kClientHeight));

    auto label = [this](const char* name, const QString& text, int left, int top, int width, bool freeText) {
        return placeLabel(this, name, text, left, top, width, 255, freeText);
    };
    auto button = [this](const char* name, const QString& caption, const QString& tip, int left) {
        return placeButton(this, name, caption, tip, left, kButtonTop, kButtonWidth, kButtonHeight);
    };

    // Created in tab order: the author, the description, the type, the masters, the buttons.
    QLabel* author = label("lblAuthor", QStringLiteral("&Author:"), kCaptionLeft, 165, kCaptionWidth, false);
    txtAuthor_ = new QLineEdit(this);
    txtAuthor_->setObjectName(QStringLiteral("txtAuthor"));
    place(txtAuthor_, this, kFieldLeft, 120, kFieldWidth, 345);
    author->setBuddy(txtAuthor_);
    lblAuthorLength_ = label("lblAuthorLength", QString(), kLengthLeft, 165, kLengthWidth, true);

    QLabel* description =
        label("lblDescription", QStringLiteral("&Description:"), kCaptionLeft, 585, kCaptionWidth, false);
    txtDescription_ = new QPlainTextEdit(this);
    txtDescription_->setObjectName(QStringLiteral("txtDescription"));
    txtDescription_->setTabChangesFocus(true);
    place(txtDescription_, this, kFieldLeft, 540, kFieldWidth, 1350);
    description->setBuddy(txtDescription_);
    lblDescriptionLength_ = label("lblDescriptionLength", QString(), kLengthLeft, 585, kLengthWidth, true);

    QLabel* type = label("lblType", QStringLiteral("File &type:"), kCaptionLeft, 2025, kCaptionWidth, false);
    cboType_ = new QComboBox(this);
    cboType_->setObjectName(QStringLiteral("cboType"));
    place(cboType_, this, kFieldLeft, 1980, 1500, 345);
    type->setBuddy(cboType_);
    lblVersion_ = label("lblVersion", QString(), 3060, 2025, 1260, true);
    lblRecords_ = label("lblRecords", QString(), 4380, 2025, 2700, true);

    lblMasters_ = label("lblMasters", QString(), kCaptionLeft, 2490, kClientWidth - 2 * kCaptionLeft, true);
    grdMasters_ = new QTableWidget(0, 3, this);
    grdMasters_->setObjectName(QStringLiteral("grdMasters"));
    grdMasters_->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Recorded size"), QStringLiteral("Size found")});
    grdMasters_->verticalHeader()->hide();
    // Rows of one line each, so that five masters show without scrolling.
    grdMasters_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdMasters_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + twipsY(this, 90));
    grdMasters_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMasters_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMasters_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMasters_->setTabKeyNavigation(false);
    grdMasters_->setWordWrap(false);
    grdMasters_->horizontalHeader()->setSectionResizeMode(kName, QHeaderView::Stretch);
    for (int c : {kRecorded, kFound}) {
        grdMasters_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
        grdMasters_->setColumnWidth(c, twipsX(this, 1455));
    }
    grdMasters_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(grdMasters_, this, kCaptionLeft, 2790, kClientWidth - 2 * kCaptionLeft, 1710);

    cmdUpdateSizes_ = button("cmdUpdateSizes", QStringLiteral("&Update Sizes"),
                             QStringLiteral("Record the size of each master's file as found."), kCaptionLeft);
    QPushButton* ok = button("cmdAccept", QStringLiteral("&OK"), QStringLiteral("Accept changes."),
                             kClientWidth - kCaptionLeft - 2 * kButtonWidth - 60);
    QPushButton* cancel = button("cmdCancel", QStringLiteral("&Cancel"), QStringLiteral("Cancel changes."),
                                 kClientWidth - kCaptionLeft - kButtonWidth);
    ok->setDefault(true);

    connect(txtAuthor_, &QLineEdit::textChanged, this, &frmHeader::countBytes);
    connect(txtDescription_, &QPlainTextEdit::textChanged, this, &frmHeader::countBytes);
    connect(cmdUpdateSizes_, &QPushButton::clicked, this, &frmHeader::updateSizes);
    connect(ok, &QPushButton::clicked, this, &frmHeader::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    fitCaptions(this);
}

void frmHeader::fill(const platform::HeaderDialogFields& fields) {
    // Copied before any control is set: the text changes below already call countBytes, which
    // reads fields_.codePage.
    fields_ = fields;
    // One entry per master, so that showSizes and updateSizes can index by row. Entries added here
    // are empty and show as missing.
    fields_.found.resize(fields.header.masters.size());
    const PluginHeader& h = fields.header;
    const CodePage page = fields.codePage;
    setWindowTitle(QStringLiteral("Header - ") + platform::displayText(fields.fileName, page));
    txtAuthor_->setText(platform::fromCodePage(h.author, page));
    // accept reads this flag to tell typed text from text put here by fill.
    txtAuthor_->setModified(false);
    setEditorBytes(txtDescription_, h.description, page);
    txtDescription_->document()->setModified(false);

    cboType_->clear();
    cboType_->addItem(QStringLiteral("plugin"), kPluginType);
    cboType_->addItem(QStringLiteral("master"), kMasterType);
    // A type that is neither gets an item of its own, so that findData below finds a match and OK
    // does not change the type by itself.
    if (h.fileType != kPluginType && h.fileType != kMasterType)
        cboType_->addItem(QString::fromStdString(fileTypeName(h.fileType)), h.fileType);
    cboType_->setCurrentIndex(cboType_->findData(h.fileType));
    setElidedText(lblVersion_, QStringLiteral("Version: ") + QString::fromStdString(floatBitsText(h.version)));
    setElidedText(lblRecords_, QStringLiteral("Records: ") + QString::number(h.recordCount));

    const QString folder = platform::pathFromCore(fields.folder);
    // Both values go in through one arg call, so a "%2" inside the folder's name is not taken for
    // a placeholder.
    setElidedText(lblMasters_, fields.folderProblem.empty()
                                   ? QStringLiteral("Masters, with the sizes of their files in \"%1\":").arg(folder)
                                   : QStringLiteral("Masters (the folder \"%1\" could not be read: %2):")
                                         .arg(folder, platform::displayText(fields.folderProblem, page)));
    recorded_.clear();
    for (const HeaderMaster& m : h.masters) recorded_.push_back(m.size);
    grdMasters_->setRowCount(static_cast<int>(h.masters.size()));
    // Each cell needs its item before showSizes runs, because item() gives null for a cell that
    // has none. On a second fill, setItem deletes the items it replaces.
    for (int row = 0; row < grdMasters_->rowCount(); ++row) {
        auto* name = new QTableWidgetItem(platform::fromCodePage(h.masters[static_cast<std::size_t>(row)].name, page));
        name->setToolTip(name->text());
        grdMasters_->setItem(row, kName, name);
        grdMasters_->setItem(row, kRecorded, new QTableWidgetItem);
        grdMasters_->setItem(row, kFound, new QTableWidgetItem);
    }
    showSizes();

    const bool editable = !fields.readOnly;
    // Read-only texts can still be selected and copied; a combo box has no such state, so it is
    // disabled.
    txtAuthor_->setReadOnly(!editable);
    txtDescription_->setReadOnly(!editable);
    cboType_->setEnabled(editable);
    // Called directly as well, because a text equal to the one already in the control, such as an
    // empty author at first, sends no textChanged.
    countBytes();
    txtAuthor_->setFocus();
}

// Redraws both size columns from recorded_ and fields_.found. With 100 recorded and 120 found, the
// found size is coloured and the button enabled; after the update 120 stands in both columns, the
// recorded one bold, the colour gone, and the button off if no other master differs.
void frmHeader::showSizes() {
    bool anyToUpdate = false;
    for (int row = 0; row < grdMasters_->rowCount(); ++row) {
        const auto i = static_cast<std::size_t>(row);
        const std::optional<std::uint64_t>& found = fields_.found[i];
        QTableWidgetItem* recorded = grdMasters_->item(row, kRecorded);
        QTableWidgetItem* shown = grdMasters_->item(row, kFound);
        recorded->setText(sizeText(recorded_[i]));
        // A size changed by Update Sizes stands out until OK.
        QFont font = grdMasters_->font();
        font.setBold(recorded_[i] != fields_.header.masters[i].size);
        recorded->setFont(font);
        shown->setText(found ? sizeText(*found) : QStringLiteral("missing"));
        const bool differs = !found || *found != recorded_[i];
        shown->setForeground(differs ? QBrush(kMismatchColour) : grdMasters_->palette().text());
        // A missing file counts as a difference for the colour but gives no size to copy, so it
        // does not enable the button.
        anyToUpdate = anyToUpdate || (found && *found != recorded_[i]);
    }
    cmdUpdateSizes_->setEnabled(!fields_.readOnly && anyToUpdate);
}

// Changes recorded_ alone, so accept can still compare with the loaded sizes and Cancel has
// nothing to undo. Masters without a file found keep their recorded size.
void frmHeader::updateSizes() {
    for (std::size_t i = 0; i < recorded_.size(); ++i)
        if (fields_.found[i]) recorded_[i] = *fields_.found[i];
    showSizes();
}

// Lengths are taken after conversion to the code page, the same way accept measures them. A text
// exactly at its limit stays black; going over only colours the count, and it is accept that
// refuses.
void frmHeader::countBytes() {
    auto show = [](QLabel* label, std::size_t length, std::size_t limit) {
        label->setText(QStringLiteral("%1 of %2 bytes").arg(length).arg(limit));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, length > limit ? kMismatchColour : QColor(Qt::black));
        label->setPalette(p);
    };
    const CodePage page = fields_.codePage;
    show(lblAuthorLength_, platform::toCodePage(txtAuthor_->text(), page).size(), kAuthorLimit);
    show(lblDescriptionLength_, editorBytes(txtDescription_, page).size(), kDescriptionLimit);
}

// Gathers the changes in a local edit, so a refusal leaves the dialog open and edit_ empty. Each
// changed text is tested for characters first and for length second, and the first failure ends
// the attempt.
void frmHeader::accept() {
    edit_ = {};
    // OK on a read-only header closes as accepted with an empty edit.
    if (fields_.readOnly) {
        QDialog::accept();
        return;
    }
    platform::QtMessageBox messages(this);
    auto fits = [&](HeaderField field, const std::string& bytes) {
        const std::optional<std::string> why = fieldTooLong(field, bytes.size(), fields_.codePage);
        if (why) messages.show(*why, vornik::messages::kTitle, platform::Buttons::OK, platform::Icon::Exclamation);
        return !why;
    };
    HeaderEdit edit;
    // Only what was typed in is taken: a text left alone keeps every byte the file had.
    if (txtAuthor_->isModified()) {
        if (const std::optional<QChar> c = platform::firstUnheldCharacter(txtAuthor_->text(), fields_.codePage)) {
            platform::showUnheldCharacter(this, *c, fields_.codePage);
            return;
        }
        edit.author = platform::toCodePage(txtAuthor_->text(), fields_.codePage);
        if (!fits(HeaderField::Author, *edit.author)) return;
    }
    if (txtDescription_->document()->isModified()) {
        if (!editorsHoldTheirText(this, {txtDescription_}, fields_.codePage)) return;
        edit.description = editorBytes(txtDescription_, fields_.codePage);
        if (!fits(HeaderField::Description, *edit.description)) return;
    }
    const auto type = cboType_->currentData().toUInt();
    if (type != fields_.header.fileType) edit.fileType = type;
    // One entry per master, in table order, with a value only where the size changed: when just
    // the second of three was updated, the first and third stay empty.
    for (std::size_t i = 0; i < recorded_.size(); ++i) {
        edit.masterSizes.emplace_back();
        if (recorded_[i] != fields_.header.masters[i].size) edit.masterSizes.back() = recorded_[i];
    }
    edit_ = std::move(edit);
    QDialog::accept();
}

// True means OK was taken, not that something changed, and only then is fields.edit written.
// owner_ turns null if its widget is destroyed, and the dialog then has no parent.
bool QtHeaderWindow::show(platform::HeaderDialogFields& fields) {
    frmHeader window(owner_);
    window.fill(fields);
    if (window.exec() != QDialog::Accepted) return false;
    fields.edit = window.edit();
    return true;
}

}  // namespace vornik::ui
