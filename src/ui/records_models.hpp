#pragma once
// The models of the records window: the table of one tag's records, a view over the store that
// makes the texts of a row only when the row is shown, and the list of one record's fields. What
// the rows and fields hold comes from tools/record_browse.hpp.

#include <QAbstractTableModel>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "app/session.hpp"
#include "tools/record_browse.hpp"

namespace vornik::ui {

class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RecordTableModel(const Session& session, QObject* parent = nullptr);

    // Shows the records of an array, in the order of the column sorted by (the index at first).
    void showArray(ArrayId array);
    // The store changed: every row is made again, in the order of the column sorted by.
    void reload();
    ArrayId array() const { return array_; }
    std::span<const RecordColumn> columns() const { return columns_; }
    // The record of a row; the row of a record's index, -1 when the array has no such record.
    RecordRef recordAt(int row) const;
    int rowOf(std::uint32_t index) const;
    // The records found by the search, by index, sorted: their rows are marked.
    void setHits(std::vector<std::uint32_t> indexes);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    void order();
    const RecordRow& row(int row) const;
    bool isHit(int row) const;

    const Session& session_;
    ArrayId array_ = ArrayId::TES3;
    std::span<const RecordColumn> columns_;
    WriteContext ctx_;
    int sortColumn_ = 0;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::vector<std::uint32_t> order_;  // the record index of each row
    std::vector<int> rowOfIndex_;       // the row of each record index
    std::vector<std::uint32_t> hits_;
    // The rows made for the rows shown lately; emptied when it grows large.
    mutable std::unordered_map<std::uint32_t, RecordRow> rows_;
};

class FieldListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The value as the dump prints it, for every field.
    static constexpr int kDumpValueRole = Qt::UserRole + 1;
    // The whole value as shown: a text with its line breaks, hex in groups of four bytes; the
    // Display role shortens it.
    static constexpr int kWholeValueRole = Qt::UserRole + 2;
    // The value Copy Value copies: a text with its line breaks, hex without the groups' blanks.
    static constexpr int kCopiedValueRole = Qt::UserRole + 3;

    explicit FieldListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setFields(std::vector<ShownField> fields);
    const std::vector<ShownField>& fields() const { return fields_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<ShownField> fields_;
};

}  // namespace vornik::ui
