/*
 * Shows the loaded file's records in a window of three panes, where a choice flows from left to
 * right: a tag fills the record table, a record fills the field list, a field fills the value box.
 * The steps hang on current-changed signals wired in build(), so code that moves a selection
 * starts the same chain as a click. A search keeps its finds in hits_ and its place among them in
 * hit_, and goes to one through choose(), which changes the tag first where needed. After a change
 * to the store, refresh() rebuilds tags, table and finds in that order, since each rests on the
 * one before.
 */
#include "ui/frm_records.hpp"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/messages.hpp"
#include "app/records_command.hpp"
#include "tools/dump.hpp"
#include "ui/long_text.hpp"
#include "ui/qt_services.hpp"
#include "ui/records_models.hpp"
#include "ui/twips.hpp"
#include "ui/ui_font.hpp"

namespace vornik::ui {
namespace {

// The window's first size and its panes' widths, in twips.
constexpr int kWidth = 15000, kHeight = 9000;
// The three add up to 14800 of the window's 15000 twips; the layout's left and right margins of 90
// take 180 of the rest.
constexpr int kTagsWidth = 1700, kRecordsWidth = 8100, kFieldsWidth = 5000;
constexpr int kIndexWidth = 750;
// A search starts this long after the last key typed, so that typing is not held up.
constexpr int kSearchDelayMs = 250;
const QColor kSavegameColour(128, 0, 0);

// The settings kept between runs.
const QString kGeometryKey = QStringLiteral("records/geometry");
const QString kSplitterKey = QStringLiteral("records/splitter");
const QString kFieldsSplitterKey = QStringLiteral("records/fieldsSplitter");

// The columns of the tag list. Each item keeps its ArrayId as an int under Qt::UserRole of
// kTagName, where tagOrder(), chosenTag() and showTag() read it back.
enum TagColumn { kTagName, kTagCount };

// The width of a column of the records table, in twips; 0 for the last, which takes the rest. A
// response's ID is a number of up to twenty digits; other IDs are names.
int columnWidth(ArrayId array, RecordColumn column) {
    // There is no default, so a compiler that warns of unhandled enumerators points here when a
    // RecordColumn is added.
    switch (column) {
        case RecordColumn::Index: return kIndexWidth;
        case RecordColumn::OwnTag: return 900;
        case RecordColumn::Id: return array == ArrayId::INFO ? 2250 : 3000;
        case RecordColumn::Topic: return 1500;
        case RecordColumn::Speaker: return 1350;
        case RecordColumn::Name:
        case RecordColumn::Text: return 0;
    }
    return 0;
}

// Values wrapped at the width of their column, each row as high as its value needs: the tree
// view asks for a row's height without saying how wide the column is.
class WrappingDelegate : public QStyledItemDelegate {
public:
    // setItemDelegate() takes no ownership, so the view is made the parent: it deletes the
    // delegate, and view_ stays valid for as long as the delegate is used.
    explicit WrappingDelegate(QTreeView* view) : QStyledItemDelegate(view), view_(view) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        // The style wraps at the width of the option's rectangle, so the column's present width
        // has to be put there before the base class measures.
        o.rect.setWidth(view_->columnWidth(index.column()));
        // Qt wraps only within a valid rectangle, and one without height is not valid. The 1 does
        // not limit the height that comes back.
        o.rect.setHeight(1);
        return QStyledItemDelegate::sizeHint(o, index);
    }

private:
    QTreeView* view_;
};

// Makes an action that the view owns and adds it to the view's own actions, from which
// Qt::ActionsContextMenu builds the menu. Without keys the command is on the menu alone.
QAction* viewAction(QWidget* view, const char* name, const QString& caption, const QKeySequence& keys = {}) {
    auto* a = new QAction(caption, view);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(keys);
    // The key works only while a view holding the action has the focus. That lets Ctrl+C mean
    // "Copy ID" in the record table and "Copy Value" in the field list without the two being
    // ambiguous.
    a->setShortcutContext(Qt::WidgetShortcut);
    view->addAction(a);
    return a;
}

// Rows of one line each, as high as the font needs.
void oneLineRows(QTableView* view) {
    // Fixed rows take the default size without their cells being measured, which matters in a
    // table of many records.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(QFontMetrics(view->font()).height() + twipsY(view, 60));
    view->verticalHeader()->hide();
}

}  // namespace

// The session is held by reference and must outlive the window. The runner may be empty;
// editResponse() then runs its command directly. build() has to come before the layout is
// restored, because the splitters must exist with their panes, and refresh() comes last because it
// fills those panes.
frmRecords::frmRecords(Session& session, Runner run, QWidget* owner)
    : QWidget(owner, Qt::Window), session_(session), run_(std::move(run)) {
    setObjectName(QStringLiteral("frmRecords"));
    setWindowTitle(QStringLiteral("Records"));
    // Closed, it goes: nothing of it is left to follow the store while it is not shown.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(useUiFont());
    build();

    QSettings settings;
    // Restoring fails on an empty byte array, which is what the settings give when nothing was
    // saved before; the default size then applies. The two splitters below work the same way.
    if (!restoreGeometry(settings.value(kGeometryKey).toByteArray())) resize(twipsX(this, kWidth), twipsY(this, kHeight));
    if (!splRecords_->restoreState(settings.value(kSplitterKey).toByteArray()))
        splRecords_->setSizes({twipsX(this, kTagsWidth), twipsX(this, kRecordsWidth), twipsX(this, kFieldsWidth)});
    if (!splFields_->restoreState(settings.value(kFieldsSplitterKey).toByteArray()))
        splFields_->setSizes({twipsY(this, 5700), twipsY(this, 2700)});
    refresh();
}

frmRecords::~frmRecords() {
    // A window destroyed while still shown is hidden only by the base class's destructor, when
    // hideEvent() of this class is no longer reached, so its layout is saved here. One that was
    // closed first has saved it already.
    if (isVisible()) saveLayout();
}

void frmRecords::build() {
    // Makes and wires the widgets, once, for the constructor. A widget created with a splitter as
    // its parent becomes the splitter's next pane, so the order of creation below is the order on
    // screen.
    splRecords_ = new QSplitter(Qt::Horizontal, this);
    splRecords_->setObjectName(QStringLiteral("splRecords"));
    splRecords_->setChildrenCollapsible(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(twipsX(this, 90), twipsY(this, 90), twipsX(this, 90), twipsY(this, 90));
    layout->addWidget(splRecords_);

    // Left: the tags the file holds.
    lstTags_ = new QTreeWidget(splRecords_);
    lstTags_->setObjectName(QStringLiteral("lstTags"));
    lstTags_->setHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Records")});
    lstTags_->setRootIsDecorated(false);
    lstTags_->setUniformRowHeights(true);
    lstTags_->setAllColumnsShowFocus(true);
    lstTags_->header()->setStretchLastSection(false);
    lstTags_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lstTags_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Middle: the search above the chosen tag's records.
    auto* middle = new QWidget(splRecords_);
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    auto* searchRow = new QHBoxLayout;
    txtSearch_ = new QLineEdit(middle);
    txtSearch_->setObjectName(QStringLiteral("txtSearch"));
    txtSearch_->setPlaceholderText(QStringLiteral("Search IDs and texts (Ctrl+F)"));
    txtSearch_->setClearButtonEnabled(true);
    txtSearch_->setToolTip(QStringLiteral("Finds the records whose ID or any text contains what you type, letter case "
                                          "ignored; a record of that very ID comes first. Enter goes to the next."));
    chkAllTags_ = new QCheckBox(QStringLiteral("&All tags"), middle);
    chkAllTags_->setObjectName(QStringLiteral("chkAllTags"));
    chkAllTags_->setToolTip(QStringLiteral("Search the records of every tag, not only those of the tag chosen."));
    chkAllTags_->setChecked(true);
    lblHits_ = new QLabel(middle);
    lblHits_->setObjectName(QStringLiteral("lblHits"));
    lblHits_->setProperty("freeText", true);
    // Room for a short count is kept even while the label is empty, so that the search field does
    // not change its width with every search.
    lblHits_->setMinimumWidth(twipsX(this, 1500));
    lblHits_->setAlignment(Qt::AlignCenter);
    searchRow->addWidget(txtSearch_, 1);
    searchRow->addWidget(lblHits_);
    searchRow->addWidget(chkAllTags_);
    middleLayout->addLayout(searchRow);
    records_ = new RecordTableModel(session_, this);
    grdRecords_ = new QTableView(middle);
    grdRecords_->setObjectName(QStringLiteral("grdRecords"));
    grdRecords_->setModel(records_);
    grdRecords_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRecords_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRecords_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of going from cell to cell, which the tab order set at the end
    // relies on.
    grdRecords_->setTabKeyNavigation(false);
    grdRecords_->setWordWrap(false);
    // From here on the table sorts whenever the header's sort indicator changes, so
    // setSortIndicator(), here and in tagChosen(), orders the records and does not just draw an
    // arrow.
    grdRecords_->setSortingEnabled(true);
    grdRecords_->horizontalHeader()->setStretchLastSection(true);
    grdRecords_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdRecords_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    oneLineRows(grdRecords_);
    middleLayout->addWidget(grdRecords_, 1);

    // Right: the chosen record's fields, and the whole value of the field chosen.
    auto* right = new QWidget(splRecords_);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    lblRecord_ = new QLabel(right);
    lblRecord_->setObjectName(QStringLiteral("lblRecord"));
    lblRecord_->setProperty("freeText", true);
    QFont bold = lblRecord_->font();
    bold.setBold(true);
    lblRecord_->setFont(bold);
    // At least as high as the search field, so that the field list starts about level with the
    // record table beside it.
    lblRecord_->setMinimumHeight(txtSearch_->sizeHint().height());
    rightLayout->addWidget(lblRecord_);
    splFields_ = new QSplitter(Qt::Vertical, right);
    splFields_->setObjectName(QStringLiteral("splFields"));
    splFields_->setChildrenCollapsible(false);
    fields_ = new FieldListModel(this);
    grdFields_ = new QTreeView(splFields_);
    grdFields_->setObjectName(QStringLiteral("grdFields"));
    grdFields_->setModel(fields_);
    grdFields_->setRootIsDecorated(false);
    grdFields_->setItemsExpandable(false);
    grdFields_->setAllColumnsShowFocus(true);
    grdFields_->setWordWrap(true);
    grdFields_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFields_->setTextElideMode(Qt::ElideNone);
    grdFields_->header()->setStretchLastSection(true);
    grdFields_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdFields_->setColumnWidth(0, twipsX(this, 1800));
    grdFields_->setItemDelegate(new WrappingDelegate(grdFields_));
    // Rows wrap again at a column's new width.
    connect(grdFields_->header(), &QHeaderView::sectionResized, grdFields_, [this] { grdFields_->doItemsLayout(); });
    txtValue_ = new QPlainTextEdit(splFields_);
    txtValue_->setObjectName(QStringLiteral("txtValue"));
    txtValue_->setReadOnly(true);
    txtValue_->setTabChangesFocus(true);
    txtValue_->setPlaceholderText(QStringLiteral("The whole value of the field chosen"));
    rightLayout->addWidget(splFields_, 1);

    // The context menus, each command also on a key of its view.
    grdRecords_->setContextMenuPolicy(Qt::ActionsContextMenu);
    grdFields_->setContextMenuPolicy(Qt::ActionsContextMenu);
    QAction* copyId = viewAction(grdRecords_, "mnuCopyId", QStringLiteral("Copy &ID"), QKeySequence::Copy);
    QAction* edit = viewAction(grdRecords_, "mnuEditResponse", QStringLiteral("&Edit Response..."), Qt::Key_F2);
    mnuEditResponse_ = edit;
    QAction* copyValue = viewAction(grdFields_, "mnuCopyValue", QStringLiteral("Copy &Value"), QKeySequence::Copy);
    QAction* copyFieldId = viewAction(grdFields_, "mnuFieldCopyId", QStringLiteral("Copy &ID"));
    // One action serves both views: tagChosen() enables or disables it once for both menus, and F2
    // works in either list.
    grdFields_->addAction(edit);
    connect(copyId, &QAction::triggered, this, &frmRecords::copyId);
    // The same slot as in the record table, since the ID meant is that of the chosen record, not
    // of the field.
    connect(copyFieldId, &QAction::triggered, this, &frmRecords::copyId);
    connect(copyValue, &QAction::triggered, this, &frmRecords::copyValue);
    connect(edit, &QAction::triggered, this, &frmRecords::editResponse);

    // A QShortcut on the window answers wherever the focus is within it. The old text is selected
    // so that typing replaces it.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        txtSearch_->setFocus(Qt::ShortcutFocusReason);
        txtSearch_->selectAll();
    });

    searchTimer_ = new QTimer(this);
    searchTimer_->setSingleShot(true);
    searchTimer_->setInterval(kSearchDelayMs);
    connect(searchTimer_, &QTimer::timeout, this, &frmRecords::runSearch);
    // Starting a running timer begins its interval anew. Keys typed at 0, 100 and 200 ms lead to
    // one search, at 450 ms.
    connect(txtSearch_, &QLineEdit::textChanged, this, [this] { searchTimer_->start(); });
    connect(txtSearch_, &QLineEdit::returnPressed, this, [this] {
        // A running timer means that the text has changed since the last search, so hits_ is out
        // of date. Enter then searches at once, which also goes to the first find, and moves on
        // only when the finds belong to the text.
        if (searchTimer_->isActive()) runSearch();
        else nextHit();
    });
    connect(chkAllTags_, &QCheckBox::toggled, this, &frmRecords::runSearch);
    connect(lstTags_, &QTreeWidget::currentItemChanged, this, [this] {
        // fillTags() and choose() move the current item themselves and see to the table
        // afterwards. Without this return the table would jump to its first row in between.
        if (filling_) return;
        tagChosen();
        // Selecting a row also makes it current, which brings recordChosen() by signal. In an
        // empty table it does nothing.
        grdRecords_->selectRow(0);
        // A search within the tag chosen looks in the new one.
        if (!chkAllTags_->isChecked() && !txtSearch_->text().isEmpty()) runSearch();
    });
    // The selection model came with setModel(). Giving the view another model would replace it,
    // and this connection would be lost; the same holds for the field list.
    connect(grdRecords_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmRecords::recordChosen);
    connect(grdFields_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmRecords::fieldChosen);
    // A new order keeps the record chosen in view.
    connect(records_, &QAbstractItemModel::layoutChanged, this, [this] {
        grdRecords_->scrollTo(grdRecords_->currentIndex());
    });

    // Left to right.
    setTabOrder(lstTags_, txtSearch_);
    setTabOrder(txtSearch_, chkAllTags_);
    setTabOrder(chkAllTags_, grdRecords_);
    setTabOrder(grdRecords_, grdFields_);
    setTabOrder(grdFields_, txtValue_);
}

std::vector<ArrayId> frmRecords::tagOrder() const {
    // Read from the list itself, so that a search of all tags is given them in the order the user
    // sees.
    std::vector<ArrayId> order;
    order.reserve(static_cast<std::size_t>(lstTags_->topLevelItemCount()));
    for (int i = 0; i < lstTags_->topLevelItemCount(); ++i)
        order.push_back(static_cast<ArrayId>(lstTags_->topLevelItem(i)->data(kTagName, Qt::UserRole).toInt()));
    return order;
}

ArrayId frmRecords::chosenTag() const {
    // Without a current item, as before the first fillTags(), the answer is the array the table's
    // model is set to.
    const QTreeWidgetItem* item = lstTags_->currentItem();
    return item ? static_cast<ArrayId>(item->data(kTagName, Qt::UserRole).toInt()) : records_->array();
}

void frmRecords::fillTags() {
    // Asked before clear(), which deletes the items and leaves none current. This method only
    // rebuilds the list, with its signal muted, so the caller must bring the table into line
    // afterwards.
    const ArrayId chosen = chosenTag();
    filling_ = true;
    lstTags_->clear();
    QTreeWidgetItem* keep = nullptr;
    for (const HeldTag& t : heldTags(session_)) {
        auto* item = new QTreeWidgetItem(lstTags_, {QString::fromStdString(t.name), QString::number(t.count)});
        item->setData(kTagName, Qt::UserRole, static_cast<int>(t.array));
        item->setTextAlignment(kTagCount, Qt::AlignRight | Qt::AlignVCenter);
        if (t.savegame)
            for (int c : {kTagName, kTagCount}) item->setForeground(c, kSavegameColour);
        if (t.array == chosen) keep = item;
    }
    // A tag the file no longer holds gives way to the first one. In an empty list topLevelItem(0)
    // is null, and nothing is current.
    lstTags_->setCurrentItem(keep ? keep : lstTags_->topLevelItem(0));
    filling_ = false;
}

void frmRecords::showTag(ArrayId array) {
    for (int i = 0; i < lstTags_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lstTags_->topLevelItem(i);
        if (static_cast<ArrayId>(item->data(kTagName, Qt::UserRole).toInt()) != array) continue;
        // If this changes the current item, the list's signal brings the table and its first
        // record along, unless filling_ is set.
        lstTags_->setCurrentItem(item);
        return;
    }
}

void frmRecords::tagChosen() {
    const ArrayId array = chosenTag();
    // Lets refresh() tell a tag that stayed from a new one. It is empty until the first call, so
    // the first refresh() always comes through here.
    shownArray_ = array;
    records_->showArray(array);
    grdRecords_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    const std::span<const RecordColumn> columns = records_->columns();
    // Written as c + 1 < size() because size() - 1 would wrap round to a huge number for an empty
    // span. Of five columns the first four get a width; the last stretches.
    for (std::size_t c = 0; c + 1 < columns.size(); ++c)
        grdRecords_->setColumnWidth(static_cast<int>(c), twipsX(this, columnWidth(array, columns[c])));
    mnuEditResponse_->setEnabled(array == ArrayId::INFO);
    // The marks belong to one array's records, so another array in the table needs its own share
    // of hits_.
    markHits();
}

std::optional<RecordRef> frmRecords::chosenRecord() const {
    const QModelIndex current = grdRecords_->currentIndex();
    if (!current.isValid()) return std::nullopt;
    // The row counts in the table's present order; the model turns it into the record's place in
    // the store.
    return records_->recordAt(current.row());
}

void frmRecords::choose(RecordRef ref) {
    // The tag comes first, because rowOf() answers for the array in the table. The list's signal
    // is muted and tagChosen() called directly: with "All tags" unchecked, the signal's handler
    // would start a new search, replacing hits_ in the middle of nextHit().
    if (ref.array != chosenTag()) {
        filling_ = true;
        showTag(ref.array);
        filling_ = false;
        tagChosen();
    }
    const int row = records_->rowOf(ref.index);
    // A record that the table does not hold is not chosen, though the tag may have changed by now.
    if (row < 0) return;
    const QModelIndex at = records_->index(row, 0);
    grdRecords_->setCurrentIndex(at);
    grdRecords_->selectRow(row);
    grdRecords_->scrollTo(at, QAbstractItemView::PositionAtCenter);
}

void frmRecords::recordChosen() {
    // The value shown belongs to the record left behind and must not stand beside the new one's
    // fields.
    txtValue_->clear();
    const std::optional<RecordRef> ref = chosenRecord();
    if (!ref) {
        lblRecord_->clear();
        fields_->setFields({});
        return;
    }
    // Enter goes on from a record found that was chosen by hand.
    if (const auto found = std::find(hits_.begin(), hits_.end(), *ref); found != hits_.end())
        hit_ = static_cast<int>(found - hits_.begin());
    // Of twelve finds, choosing the fifth by hand sets hit_ to 4, and Enter goes on to the sixth.
    // A record that is not among them leaves hit_ alone, so Enter goes on from the last place.
    showHitCount();
    const WriteContext ctx = dumpContext(session_.store);
    const RecordRow row = recordRow(session_.store, *ref, ctx);
    // A row with tag ABCD, index 7 and ID x1 gives "ABCD 7: x1"; without an ID it is just "ABCD
    // 7".
    QString caption = QString::fromStdString(row.tag) + QLatin1Char(' ') + QString::number(ref->index);
    if (!row.id.empty()) caption += QStringLiteral(": ") + platform::fromCodePage(row.id, session_.codePage);
    if (!isDecodedArray(ref->array)) caption += QStringLiteral(" (not decoded: each subrecord by its tag)");
    // A record whose fields cannot be written out stays chosen: the list is emptied and the reason
    // goes into the caption.
    try {
        fields_->setFields(recordFields(session_.store, *ref, ctx, session_.codePage));
    } catch (const WriteError& e) {
        fields_->setFields({});
        caption += QStringLiteral(" (its fields cannot be shown: ") + platform::displayText(messages::writeErrorText(e), session_.codePage) +
                   QLatin1Char(')');
    }
    setElidedText(lblRecord_, caption);
}

void frmRecords::fieldChosen() {
    const QModelIndex current = grdFields_->currentIndex();
    // The value is in column 1, whichever column of the row is current. Without a current field
    // the box is emptied.
    txtValue_->setPlainText(current.isValid()
                                ? fields_->data(fields_->index(current.row(), 1), FieldListModel::kWholeValueRole).toString()
                                : QString());
}

void frmRecords::refresh() {
    if (!session_.fileLoaded()) {
        // close() leads to deletion through WA_DeleteOnClose, and nothing below applies without a
        // file.
        close();
        return;
    }
    setWindowTitle(QStringLiteral("Records - ") +
                   platform::displayText(Session::fileNameOnDisk(session_.CurrentFile), session_.codePage));
    // Taken before the table is filled again, which may drop its current row.
    const std::optional<RecordRef> chosen = chosenRecord();
    fillTags();
    // The same tag keeps its order and the record chosen; another starts at its first record.
    if (shownArray_ == chosenTag()) {
        records_->reload();
    } else {
        tagChosen();
    }
    // Looked up by its index in the array, not by its former row, since the change may have moved
    // it in the sort order.
    if (chosen && chosen->array == chosenTag() && records_->rowOf(chosen->index) >= 0) choose(*chosen);
    else grdRecords_->selectRow(0);
    // With no row to select no signal comes, so the caption and fields of the former record have
    // to be cleared by a direct call.
    if (!grdRecords_->currentIndex().isValid()) recordChosen();  // no record to choose
    // The records found may have changed with the store: found again, staying where the window is.
    if (!txtSearch_->text().isEmpty()) {
        const std::optional<RecordRef> at = chosenRecord();
        // Unlike runSearch(), this does not go to a find. The place comes from the record now
        // chosen; if that is not among the finds it is -1, and the next Enter starts at the first.
        hits_ = find();
        const auto it = at ? std::find(hits_.begin(), hits_.end(), *at) : hits_.end();
        hit_ = it == hits_.end() ? -1 : static_cast<int>(it - hits_.begin());
        markHits();
        showHitCount();
    }
}

std::vector<RecordRef> frmRecords::find() const {
    const QString typed = txtSearch_->text();
    // A character the code page cannot hold is in no record.
    if (typed.isEmpty() || platform::firstUnheldCharacter(typed, session_.codePage)) return {};
    const std::vector<ArrayId> scope = chkAllTags_->isChecked() ? tagOrder() : std::vector<ArrayId>{chosenTag()};
    // The store is searched in the session's code page, so the text is converted to it. The check
    // above has ruled out characters that would be lost on the way.
    return findRecords(session_.store, scope, platform::toCodePage(typed, session_.codePage), session_.codePage);
}

void frmRecords::search(const QString& text) {
    // A changed text starts the timer through textChanged; runSearch() stops it again, so the text
    // is not searched twice.
    txtSearch_->setText(text);
    runSearch();
}

void frmRecords::runSearch() {
    searchTimer_->stop();
    hits_ = find();
    // One before the first, so that the step in nextHit() lands on 0. The marks are set before
    // going there, and the closing showHitCount() is what reports a search that found nothing.
    hit_ = -1;
    markHits();
    if (!hits_.empty()) nextHit();
    showHitCount();
}

void frmRecords::nextHit() {
    if (hits_.empty()) return;
    // With three finds the place goes from -1 to 0, 1, 2 and back to 0. The check for an empty
    // list also keeps this from dividing by zero.
    hit_ = (hit_ + 1) % static_cast<int>(hits_.size());
    choose(hits_[static_cast<std::size_t>(hit_)]);
    showHitCount();
}

void frmRecords::showHitCount() {
    // An empty text shows nothing rather than "None found". Places are counted from 1 for the
    // user: hit_ 4 among twelve reads "5 of 12 found".
    if (txtSearch_->text().isEmpty()) lblHits_->clear();
    else if (hits_.empty()) lblHits_->setText(QStringLiteral("None found"));
    else if (hit_ < 0) lblHits_->setText(QStringLiteral("%1 found").arg(hits_.size()));
    else lblHits_->setText(QStringLiteral("%1 of %2 found").arg(hit_ + 1).arg(hits_.size()));
}

void frmRecords::markHits() {
    std::vector<std::uint32_t> shown;
    for (const RecordRef& r : hits_)
        if (r.array == records_->array()) shown.push_back(r.index);
    // The finds come in the search's order, with an equal ID first, and are put in index order for
    // the model. An empty list takes away the old marks.
    std::sort(shown.begin(), shown.end());
    records_->setHits(std::move(shown));
}

void frmRecords::copyId() {
    const std::optional<RecordRef> ref = chosenRecord();
    if (!ref) return;
    // The ID is read from the store and not from the table's cell, so it does not depend on how
    // the column shows it.
    const RecordRow row = recordRow(session_.store, *ref, dumpContext(session_.store));
    QApplication::clipboard()->setText(platform::fromCodePage(row.id, session_.codePage));
}

void frmRecords::copyValue() {
    const QModelIndex current = grdFields_->currentIndex();
    if (!current.isValid()) return;
    QApplication::clipboard()->setText(
        fields_->data(fields_->index(current.row(), 1), FieldListModel::kCopiedValueRole).toString());
}

void frmRecords::editResponse() {
    const std::optional<RecordRef> ref = chosenRecord();
    // Checked here as well as on the action, because the method is public and can be called with
    // any record chosen.
    if (!ref || ref->array != ArrayId::INFO) return;
    const std::uint32_t index = ref->index;
    auto command = [this, index] { editStoredResponse(session_, index); };
    // A runner refreshes the windows itself once the command is done. Without one that falls to
    // this method, or the window would go on showing the old text.
    if (run_) {
        run_(command);
    } else {
        command();
        refresh();
    }
}

void frmRecords::hideEvent(QHideEvent* event) {
    // Closing hides the window, so this runs while the splitters still exist and can tell their
    // state.
    saveLayout();
    QWidget::hideEvent(event);
}

void frmRecords::saveLayout() const {
    QSettings settings;
    settings.setValue(kGeometryKey, saveGeometry());
    settings.setValue(kSplitterKey, splRecords_->saveState());
    settings.setValue(kFieldsSplitterKey, splFields_->saveState());
}

}  // namespace vornik::ui
