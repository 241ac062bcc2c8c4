/*
 * Feeds two Qt tables: one array's records, read from the session's store, and the fields of one
 * record. The record table keeps a permutation from rows to record indexes and its inverse.
 * Showing an array, reloading or sorting rebuilds both and empties the cache of row texts.
 * Painting then asks for cells, and a row's texts are made at its first request and kept for later
 * ones. The table has no rows until an array is shown, and it must be reloaded when the store
 * changes, since row numbers are used without consulting the store again.
 */
#include "ui/records_models.hpp"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>

#include "tools/dump.hpp"
#include "ui/qt_services.hpp"

namespace vornik::ui {
namespace {

// Rows kept made before the cache starts again: several screens' worth.
constexpr std::size_t kCachedRows = 512;
// A value in the field list shows at most this many lines and characters; the value box under
// the list shows it whole.
constexpr int kShownLines = 8;
constexpr qsizetype kShownCharacters = 600;

const QColor kTailColour(128, 0, 0);
// The rows the search found: bold on a pale yellow, as found text is marked in editors.
const QColor kHitColour(255, 244, 190);

// Cuts at whichever limit comes first. In a value of ten short lines the eighth line break becomes
// the end, so eight lines and the ellipsis remain; a value within both limits comes back
// unchanged.
QString shortened(const QString& whole) {
    qsizetype end = std::min(whole.size(), kShownCharacters);
    qsizetype at = -1;
    for (int line = 0; line < kShownLines; ++line) {
        at = whole.indexOf(QLatin1Char('\n'), at + 1);
        // A break at or past the character limit can't shorten the text further.
        if (at < 0 || at >= end) break;
        if (line == kShownLines - 1) end = at;
    }
    return end < whole.size() ? whole.left(end) + QStringLiteral("…") : whole;
}

// A value as the window shows it: hex in groups of four bytes, so that it wraps.
QString shownValue(const ShownField& f) {
    QString value = QString::fromStdString(f.readable);
    if (f.kind != ShownField::Kind::Hex && f.kind != ShownField::Kind::Tail) return value;
    QString grouped;
    grouped.reserve(value.size() + value.size() / 8);
    // Eight hex digits are four bytes: "0011223344" becomes "00112233 44", the last group taking
    // what is left.
    for (qsizetype i = 0; i < value.size(); i += 8) {
        if (i > 0) grouped += QLatin1Char(' ');
        grouped += value.mid(i, 8);
    }
    return grouped;
}

}  // namespace

// columns_ is made from array_, which works because array_ is declared before it and so already
// has its default.
RecordTableModel::RecordTableModel(const Session& session, QObject* parent)
    : QAbstractTableModel(parent), session_(session), columns_(recordColumns(array_)) {}

void RecordTableModel::showArray(ArrayId array) {
    beginResetModel();
    array_ = array;
    columns_ = recordColumns(array);
    sortColumn_ = 0;
    sortOrder_ = Qt::AscendingOrder;
    // Hits are bare record indexes, so those of the previous array would mark unrelated rows in
    // this one.
    hits_.clear();
    order();
    endResetModel();
}

// The sort column and the hits are kept; views drop their selection, as at any model reset.
void RecordTableModel::reload() {
    beginResetModel();
    order();
    endResetModel();
}

// Changes the row count when the store has changed, so callers wrap it in a model reset or, for a
// mere reordering, in the layout signals.
void RecordTableModel::order() {
    rows_.clear();
    ctx_ = dumpContext(session_.store);
    const std::uint32_t count = heldCount(session_.store, array_);
    const RecordColumn column = columns_[static_cast<std::size_t>(sortColumn_)];
    if (column == RecordColumn::Index) {
        order_.resize(count);
        // With three records, descending gives 2, 1, 0; no texts need comparing.
        for (std::uint32_t i = 0; i < count; ++i) order_[i] = sortOrder_ == Qt::AscendingOrder ? i : count - 1 - i;
    } else {
        order_ = sortedRecords(session_.store, array_, column, sortOrder_ == Qt::DescendingOrder, session_.codePage);
    }
    // The inverse of order_: an order of 2, 0, 1 gives rows 1, 2, 0. An index that order_ lacks
    // keeps -1.
    rowOfIndex_.assign(count, -1);
    for (std::size_t row = 0; row < order_.size(); ++row) rowOfIndex_[order_[row]] = static_cast<int>(row);
}

// A row out of range gives index 0 of the array, so a caller that must tell the two apart checks
// the row first.
RecordRef RecordTableModel::recordAt(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= order_.size()) return {array_, 0};
    return {array_, order_[static_cast<std::size_t>(row)]};
}

int RecordTableModel::rowOf(std::uint32_t index) const {
    return index < rowOfIndex_.size() ? rowOfIndex_[index] : -1;
}

void RecordTableModel::setHits(std::vector<std::uint32_t> indexes) {
    hits_ = std::move(indexes);
    // Only the marking changes, so the order and the cached texts stay. An empty table has no
    // corner cells to name.
    if (!order_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::FontRole, Qt::BackgroundRole});
}

// The binary search relies on setHits being given ascending indexes. The row must be in range.
bool RecordTableModel::isHit(int row) const {
    return std::binary_search(hits_.begin(), hits_.end(), order_[static_cast<std::size_t>(row)]);
}

// The reference lasts until the cache is next emptied, which a later call for another row can do,
// so use it at once.
const RecordRow& RecordTableModel::row(int row) const {
    const std::uint32_t index = order_[static_cast<std::size_t>(row)];
    auto it = rows_.find(index);
    if (it != rows_.end()) return it->second;
    if (rows_.size() >= kCachedRows) rows_.clear();
    return rows_.emplace(index, recordRow(session_.store, {array_, index}, ctx_)).first->second;
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    // row() and isHit() index order_ unchecked, so this guard protects them.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const RecordColumn column = columns_[static_cast<std::size_t>(index.column())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: {
            const RecordRow& r = row(index.row());
            if (column == RecordColumn::Index) return role == Qt::DisplayRole ? QVariant(QString::number(r.index)) : QVariant();
            // The cache holds bytes and decoding happens at each request, so the code page used is
            // the session's current one.
            const QString text = platform::fromCodePage(r.cell(column), session_.codePage);
            // The whole of a text the column may cut.
            if (role == Qt::ToolTipRole) return column == RecordColumn::Text || column == RecordColumn::Name ? QVariant(text) : QVariant();
            return text;
        }
        case Qt::TextAlignmentRole:
            return column == RecordColumn::Index ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::FontRole: {
            if (!isHit(index.row())) return {};
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        case Qt::BackgroundRole: return isHit(index.row()) ? QVariant(QBrush(kHitColour)) : QVariant();
        default: return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
    const std::string_view caption = columnCaption(columns_[static_cast<std::size_t>(section)]);
    return QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()));
}

void RecordTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount()) return;
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<std::uint32_t> records;
    // Taken before order() replaces order_: a selection must follow its record, not its row
    // number.
    for (const QModelIndex& i : before) records.push_back(order_[static_cast<std::size_t>(i.row())]);
    sortColumn_ = column;
    sortOrder_ = order;
    this->order();
    QModelIndexList after;
    for (qsizetype k = 0; k < before.size(); ++k)
        after << this->index(rowOfIndex_[records[static_cast<std::size_t>(k)]], before[k].column());
    // Without this, selections and the current cell would stay at their old row numbers and point
    // at other records.
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void FieldListModel::setFields(std::vector<ShownField> fields) {
    beginResetModel();
    fields_ = std::move(fields);
    endResetModel();
}

int FieldListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

int FieldListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant FieldListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= fields_.size()) return {};
    const ShownField& f = fields_[static_cast<std::size_t>(index.row())];
    const bool tail = f.kind == ShownField::Kind::Tail;
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 0) return QString::fromStdString(f.name);
            // Grouping comes before shortening, so the blanks count towards the character limit.
            return shortened(shownValue(f));
        case kWholeValueRole: return shownValue(f);
        case kCopiedValueRole: return QString::fromStdString(f.readable);
        case kDumpValueRole: return QString::fromStdString(f.value);
        case Qt::ToolTipRole:
            return tail ? QVariant(QStringLiteral("Not decoded: written back exactly as it was read.")) : QVariant();
        case Qt::ForegroundRole: return tail ? QVariant(QBrush(kTailColour)) : QVariant();
        // A name beside the first line of a value of several.
        case Qt::TextAlignmentRole: return QVariant(Qt::AlignLeft | Qt::AlignTop);
        case Qt::FontRole: {
            if (!tail) return {};
            QFont italic;
            italic.setItalic(true);
            return italic;
        }
        default: return {};
    }
}

QVariant FieldListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("Field") : QStringLiteral("Value");
}

}  // namespace vornik::ui
