/*
 * Lets the user go through a list of changed texts, old beside new, and check the changes to keep.
 * The items stay the caller's: showModal() lends their vector to ReviewModel, which writes the
 * check marks straight into their keep flags, and takes it back before returning. The words that
 * differ are worked out once for a row, when first needed, and shared by the list's delegate and
 * the two text boxes below it. Check marks change through setKept(), whose signal updates the
 * count under the list. The dialog puts no text back itself; the caller acts on the result and the
 * flags.
 */
#include "ui/frm_review.hpp"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QTextLayout>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "tools/proper_case.hpp"
#include "ui/qt_services.hpp"
#include "ui/twips.hpp"
#include "ui/ui_font.hpp"

namespace vornik::ui {

QColor removedWordColor() { return QColor(255, 196, 196); }
QColor addedWordColor() { return QColor(176, 232, 176); }
// Black whatever the palette, since both grounds are light and a dark theme's light text would be
// hard to read on them.
QColor markedTextColor() { return QColor(0, 0, 0); }

namespace {

// Which bytes of a text lie in the spans.
std::vector<bool> markedBytes(std::string_view text, const std::vector<TextSpan>& spans) {
    // One flag for each byte lets spans overlap or come in any order. A span's end is exclusive,
    // and one that runs past the text is cut: in 5 bytes, a span from 3 to 9 marks bytes 3 and 4.
    std::vector<bool> marked(text.size(), false);
    for (TextSpan s : spans)
        for (std::size_t i = s.begin; i < s.end && i < text.size(); ++i) marked[i] = true;
    return marked;
}

QChar characterAt(std::string_view text, std::size_t i) {
    // Each byte is one character, so a byte's place in the text can serve as a character's. The
    // cast to unsigned char keeps bytes above 127 from turning into negative numbers.
    return QChar(static_cast<char16_t>(characterOf(platform::textCodePage(), static_cast<unsigned char>(text[i]))));
}

// A text on one line: CR LF (or a lone CR or LF) as "¶", a tab as a space; with each character's
// mark.
struct OneLine {
    // One entry of marked goes with each character of text. Whoever cuts or extends the one must
    // do the same to the other, as paint() does.
    QString text;
    std::vector<bool> marked;
};
OneLine oneLine(std::string_view text, const std::vector<TextSpan>& spans) {
    const std::vector<bool> bytes = markedBytes(text, spans);
    OneLine line;
    // No byte gives more than one character, so this is room enough.
    line.text.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool marked = bytes[i];
        QChar c = characterAt(text, i);
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') marked = marked || bytes[++i];
            c = QChar(0x00B6);
        } else if (text[i] == '\t') {
            c = QLatin1Char(' ');
        }
        line.text += c;
        line.marked.push_back(marked);
    }
    return line;
}

// The formats of the marked runs of a line.
QList<QTextLayout::FormatRange> markFormats(const std::vector<bool>& marked, const QColor& ground) {
    // Joins neighbouring marks into one range each: the flags 0 1 1 0 1 give a range at 1 of
    // length 2 and one at 4 of length 1. The positions are those of the characters in the text
    // laid out.
    QList<QTextLayout::FormatRange> ranges;
    for (std::size_t i = 0; i < marked.size();) {
        if (!marked[i]) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < marked.size() && marked[end]) ++end;
        QTextLayout::FormatRange r;
        r.start = static_cast<int>(i);
        r.length = static_cast<int>(end - i);
        r.format.setBackground(ground);
        r.format.setForeground(markedTextColor());
        ranges.push_back(r);
        i = end;
    }
    return ranges;
}

const QString kEllipsis = QStringLiteral("\u2026");

}  // namespace

QString markedHtml(std::string_view text, const std::vector<TextSpan>& spans, const QColor& ground) {
    const std::vector<bool> marked = markedBytes(text, spans);
    // Keeps runs of spaces as they are, which HTML would otherwise draw as one, and still wraps
    // long lines.
    QString html = QStringLiteral("<div style=\"white-space: pre-wrap\">");
    const QString open =
        QStringLiteral("<span style=\"background-color: %1; color: %2\">").arg(ground.name(), markedTextColor().name());
    bool inside = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A span is opened or closed only where the mark changes, so a marked run gets a single
        // one. This stands before the CR is skipped, so that a change of mark falling on the CR is
        // not missed.
        if (marked[i] != inside) {
            html += marked[i] ? open : QStringLiteral("</span>");
            inside = marked[i];
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // the LF breaks the line
        if (text[i] == '\r' || text[i] == '\n') html += QStringLiteral("<br>");
        else html += QString(characterAt(text, i)).toHtmlEscaped();
    }
    // A marked run that reaches the end of the text meets no further change of mark and is closed
    // here.
    if (inside) html += QStringLiteral("</span>");
    return html + QStringLiteral("</div>");
}

void ReviewModel::setItems(std::vector<platform::ReviewItem>* items) {
    beginResetModel();
    // Only the pointer is kept. The vector must stay alive, and keep its size, until setItems() is
    // called again; null empties the model.
    items_ = items;
    // One empty place for each item, to be filled by changes() when the row is first needed.
    // Comparing all texts up front would hold up the opening of a long list.
    changes_.assign(items ? items->size() : 0, std::nullopt);
    // The caller may hand over items already checked, so the count starts from their flags.
    kept_ = items ? static_cast<int>(std::count_if(items->begin(), items->end(),
                                                   [](const platform::ReviewItem& i) { return i.keep; }))
                  : 0;
    endResetModel();
    // Sent after the reset, because frmReview::showCount() asks for rowCount() and must get the
    // new number.
    emit keptCountChanged(kept_);
}

int ReviewModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row, and rows have no children: the tree view is used as a flat list.
    return parent.isValid() || !items_ ? 0 : static_cast<int>(items_->size());
}
int ReviewModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

const ChangedWords& ReviewModel::changes(int row) const {
    // A cache filled from a const method. The row must be in range, and the reference returned is
    // good until the next setItems(), which throws the cache away.
    std::optional<ChangedWords>& c = changes_[static_cast<std::size_t>(row)];
    if (!c) c = changedWords(item(row).before, item(row).after);
    return *c;
}

QVariant ReviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !items_) return {};
    const platform::ReviewItem& it = item(index.row());
    if (role == Qt::CheckStateRole && index.column() == Topic) return it.keep ? Qt::Checked : Qt::Unchecked;
    // The tooltip gives the same text as the cell, so that a text cut off in its column can be
    // read by hovering over it.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case Topic: return platform::fromRecordText(it.topic);
        case Speaker:
            return it.speaker == "Journal Entry"
                ? QStringLiteral("Journal Entry")
                : platform::fromRecordText(properCase(it.speaker, platform::textCodePage()));
        case Before: return platform::fromRecordText(it.before);
        case After: return platform::fromRecordText(it.after);
        default: return {};
    }
}

bool ReviewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != Topic) return false;
    // Only the full check counts as keeping; any other state is taken as unchecked.
    setKept(index.row(), value.toInt() == Qt::Checked);
    return true;
}

void ReviewModel::setKept(int row, bool keep) {
    platform::ReviewItem& it = (*items_)[static_cast<std::size_t>(row)];
    // kept_ is moved by one and never counted anew here, so checking a row that is checked already
    // must not get past this line, or the row would count twice.
    if (it.keep == keep) return;
    it.keep = keep;
    kept_ += keep ? 1 : -1;
    const QModelIndex i = index(row, Topic);
    emit dataChanged(i, i, {Qt::CheckStateRole});
    emit keptCountChanged(kept_);
}

Qt::ItemFlags ReviewModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == Topic) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ReviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case Topic: return QStringLiteral("Topic");
        case Speaker: return QStringLiteral("Speaker");
        case Before: return QStringLiteral("Old Text");
        case After: return QStringLiteral("New Text");
        default: return {};
    }
}

void MarkedTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // With its text taken away the style draws just the cell's background, selection and focus.
    // The text follows below, where its changed words can have a ground of their own.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const bool after = index.column() == ReviewModel::After;
    const platform::ReviewItem& item = model_->item(index.row());
    const ChangedWords& changes = model_->changes(index.row());
    OneLine line = oneLine(after ? item.after : item.before, after ? changes.after : changes.before);
    // The margin Qt's styles leave beside an item's text, so that these columns line up with the
    // ones drawn by the style.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect box = opt.rect.adjusted(margin, 0, -margin, 0);
    const QFontMetrics metrics(opt.font);

    // A first change beyond the first third of the box: start a few words before it.
    const auto first = std::find(line.marked.begin(), line.marked.end(), true);
    if (first != line.marked.end()) {
        const auto at = static_cast<qsizetype>(first - line.marked.begin());
        if (metrics.horizontalAdvance(line.text.left(at)) > box.width() / 3) {
            // Goes back 16 characters and then on to the next start of a word. A change at 60
            // gives 44, and a space at 47 makes it 48; without a space before the change it stays
            // 44.
            qsizetype start = std::max<qsizetype>(0, at - 16);
            const qsizetype space = line.text.indexOf(QLatin1Char(' '), start);
            if (space >= 0 && space < at) start = space + 1;
            if (start > 0) {
                line.text = kEllipsis + line.text.mid(start);
                // The flags lose as many entries as the text lost characters and gain an unmarked
                // one for the ellipsis. Otherwise the marks would sit beside their words.
                line.marked.erase(line.marked.begin(), line.marked.begin() + start);
                line.marked.insert(line.marked.begin(), false);
            }
        }
    }

    QTextLayout layout(line.text, opt.font);
    QTextOption textOption;
    // Without wrapping the whole text fits in one line, so a single createLine() is enough; what
    // is too wide is clipped below.
    textOption.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(textOption);
    layout.setFormats(markFormats(line.marked, after ? addedWordColor() : removedWordColor()));
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    layout.endLayout();

    // The painter is shared with the other cells, so the pen and clip set here have to be undone
    // at the end.
    painter->save();
    const bool selected = opt.state & QStyle::State_Selected;
    // This colours the unmarked text only. Marked runs bring their own foreground and stay
    // readable in a selected row.
    painter->setPen(opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
    const qreal top = box.top() + (box.height() - textLine.height()) / 2;
    QRect clip = box;
    const bool cut = textLine.naturalTextWidth() > box.width();
    // Leaves room for the ellipsis at the right. QRect::right() is the last pixel inside: for a
    // box from 0 to 99 and an ellipsis 10 wide the text ends at 89, and the ellipsis gets the 10
    // pixels from 90.
    if (cut) clip.setRight(box.right() - metrics.horizontalAdvance(kEllipsis));
    painter->setClipRect(clip);
    layout.draw(painter, QPointF(box.left(), top));
    if (cut) {
        painter->setClipRect(box);
        painter->drawText(QRect(clip.right() + 1, box.top(), box.right() - clip.right(), box.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, kEllipsis);
    }
    painter->restore();
}

frmReview::frmReview(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmReview"));
    setWindowTitle(QStringLiteral("Review Changes"));
    setModal(true);
    setFont(useUiFont());
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    const int gap = twipsX(this, 120);
    layout->setContentsMargins(gap, gap, gap, gap);
    layout->setSpacing(twipsY(this, 90));

    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        // Keeps a heading that contains angle brackets from being taken as rich text.
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setProperty("freeText", true);
        return l;
    };
    lblHeading_ = label("lblHeading", QString());
    layout->addWidget(lblHeading_);
    layout->addWidget(label("lblHelp",
                            QStringLiteral("Space checks or unchecks the selected rows. Keep keeps the checked "
                                           "changes and puts the others back; Undo All keeps none.")));

    model_ = new ReviewModel(this);
    lstChanges_ = new QTreeView(this);
    lstChanges_->setObjectName(QStringLiteral("lstChanges"));
    lstChanges_->setModel(model_);
    lstChanges_->setRootIsDecorated(false);
    // The view takes one row's height for all of them instead of measuring each.
    lstChanges_->setUniformRowHeights(true);
    lstChanges_->setAlternatingRowColors(true);
    lstChanges_->setAllColumnsShowFocus(true);
    lstChanges_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstChanges_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstChanges_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One delegate serves both text columns; paint() tells old from new by the column of the
    // index.
    auto* delegate = new MarkedTextDelegate(model_, lstChanges_);
    lstChanges_->setItemDelegateForColumn(ReviewModel::Before, delegate);
    lstChanges_->setItemDelegateForColumn(ReviewModel::After, delegate);
    QHeaderView* header = lstChanges_->header();
    // The two text columns share what width the topic and speaker leave over.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(ReviewModel::Before, QHeaderView::Stretch);
    header->setSectionResizeMode(ReviewModel::After, QHeaderView::Stretch);
    lstChanges_->setColumnWidth(ReviewModel::Topic, twipsX(this, 2100));
    lstChanges_->setColumnWidth(ReviewModel::Speaker, twipsX(this, 1500));
    lstChanges_->installEventFilter(this);

    // The current response's texts in full, side by side.
    auto* details = new QWidget(this);
    auto* grid = new QGridLayout(details);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(gap);
    auto text = [details](const char* name) {
        auto* t = new QTextEdit(details);
        t->setObjectName(QString::fromLatin1(name));
        t->setReadOnly(true);
        t->setTabChangesFocus(true);
        t->setAcceptRichText(false);
        return t;
    };
    txtBefore_ = text("txtBefore");
    txtAfter_ = text("txtAfter");
    auto* lblBefore = new QLabel(QStringLiteral("&Old text:"), details);
    lblBefore->setObjectName(QStringLiteral("lblBefore"));
    lblBefore->setBuddy(txtBefore_);
    auto* lblAfter = new QLabel(QStringLiteral("&New text:"), details);
    lblAfter->setObjectName(QStringLiteral("lblAfter"));
    lblAfter->setBuddy(txtAfter_);
    grid->addWidget(lblBefore, 0, 0);
    grid->addWidget(lblAfter, 0, 1);
    grid->addWidget(txtBefore_, 1, 0);
    grid->addWidget(txtAfter_, 1, 1);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("splitReview"));
    split->setChildrenCollapsible(false);
    split->addWidget(lstChanges_);
    split->addWidget(details);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    auto* row = new QHBoxLayout;
    lblCount_ = label("lblCount", QString());
    lblCount_->setWordWrap(false);
    row->addWidget(lblCount_, 1);
    auto button = [this, row](const char* name, const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        // In a dialog a push button with the focus would otherwise take over as the default one.
        // With this off, Enter stays with Keep, which is made the default below.
        b->setAutoDefault(false);
        b->setMinimumSize(twipsX(this, 1215), twipsY(this, 375));
        row->addWidget(b);
        return b;
    };
    cmdKeep_ = button("cmdKeep", QStringLiteral("&Keep"),
                      QStringLiteral("Keep the checked changes; the unchecked responses get their old text back."));
    cmdUndoAll_ =
        button("cmdUndoAll", QStringLiteral("&Undo All"), QStringLiteral("Put every response back as it was before."));
    cmdKeep_->setDefault(true);
    layout->addLayout(row);

    setTabOrder(lstChanges_, txtBefore_);
    setTabOrder(txtBefore_, txtAfter_);
    setTabOrder(txtAfter_, cmdKeep_);
    setTabOrder(cmdKeep_, cmdUndoAll_);

    connect(cmdKeep_, &QPushButton::clicked, this, &QDialog::accept);
    // Undo All, Esc and the close box keep nothing.
    connect(cmdUndoAll_, &QPushButton::clicked, this, &QDialog::reject);
    connect(model_, &ReviewModel::keptCountChanged, this, &frmReview::showCount);
    connect(lstChanges_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmReview::showCurrent);

    resize(twipsX(this, 11700), twipsY(this, 7800));
    setMinimumSize(twipsX(this, 6600), twipsY(this, 4500));
}

void frmReview::fill(std::string_view heading, std::vector<platform::ReviewItem>& items) {
    lblHeading_->setText(platform::displayText(heading));
    model_->setItems(&items);
    if (!items.empty()) {
        lstChanges_->setCurrentIndex(model_->index(0, ReviewModel::Topic));
        // The row is selected as well as current, so that Space works on it from the start.
        lstChanges_->selectionModel()->select(model_->index(0, ReviewModel::Topic),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // In an empty list no row becomes current and no signal comes, so the boxes would still show
    // what they held before.
    showCurrent();
    lstChanges_->setFocus();
}

bool frmReview::showModal(std::string_view heading, std::vector<platform::ReviewItem>& items) {
    fill(heading, items);
    // Only Keep accepts. The keep flags stay as the user left them however the dialog is closed,
    // so the caller has to look at the result before the flags.
    const bool kept = exec() == QDialog::Accepted;
    // The vector is the caller's and may be gone once this returns, so the model must not go on
    // pointing at it.
    model_->setItems(nullptr);
    return kept;
}

void frmReview::showCount(int kept) {
    lblCount_->setText(QStringLiteral("%1 of %2 changes checked").arg(kept).arg(model_->rowCount()));
}

void frmReview::showCurrent() {
    const QModelIndex current = lstChanges_->currentIndex();
    if (!current.isValid() || model_->rowCount() == 0) {
        txtBefore_->clear();
        txtAfter_->clear();
        return;
    }
    const platform::ReviewItem& item = model_->item(current.row());
    const ChangedWords& changes = model_->changes(current.row());
    txtBefore_->setHtml(markedHtml(item.before, changes.before, removedWordColor()));
    txtAfter_->setHtml(markedHtml(item.after, changes.after, addedWordColor()));
}

void frmReview::toggleSelected() {
    const QModelIndex current = lstChanges_->currentIndex();
    QModelIndexList rows = lstChanges_->selectionModel()->selectedRows();
    // Nothing may be selected although a row is current, for example after Ctrl+click took the
    // selection away. Space then works on the current row.
    if (rows.isEmpty() && current.isValid()) rows.push_back(current);
    if (rows.isEmpty()) return;
    // The rows all get the opposite of the current row's mark, so a mixed selection comes out
    // alike: with the current row checked and two others not, all three end up unchecked, and
    // pressing Space again checks all three.
    const bool keep = !(current.isValid() ? model_->item(current.row()).keep : model_->item(rows.front().row()).keep);
    for (const QModelIndex& r : rows) model_->setKept(r.row(), keep);
}

bool frmReview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstChanges_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Caught before the list sees it, whose own handling of Space reaches the current item
        // alone. The keypad flag is ignored; with Ctrl, Shift or Alt the key goes on to the list.
        if (key->key() == Qt::Key_Space && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            toggleSelected();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vornik::ui
