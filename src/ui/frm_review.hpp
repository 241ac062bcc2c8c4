#pragma once
// frmReview, "Review Changes": the responses Morrowindize or Import changed, one row each with
// its check box (checked), topic, speaker, old and new text, the changed words marked; below
// the list the current response's two texts in full. "Keep" (Enter) keeps the checked changes
// and puts the others back, "Undo All" (Esc, the close box) puts every response back. Space
// checks or unchecks the selected rows; Ctrl+A selects them all.
//
// The list is a view over the items, drawing only the rows in sight, so a run of any size shows
// at once; the words marked in a row are worked out when it is first drawn.

#include <QAbstractTableModel>
#include <QDialog>
#include <QStyledItemDelegate>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/editors.hpp"
#include "tools/response_changes.hpp"

class QLabel;
class QPushButton;
class QTextEdit;
class QTreeView;

namespace vornik::ui {

// The items as rows: the check box in the topic's column.
class ReviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Topic, Speaker, Before, After, ColumnCount };

    explicit ReviewModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setItems(std::vector<platform::ReviewItem>* items);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const platform::ReviewItem& item(int row) const { return (*items_)[static_cast<std::size_t>(row)]; }
    // The words of the row's old and new text that changed (byte ranges, one character each).
    const ChangedWords& changes(int row) const;
    void setKept(int row, bool keep);
    int keptCount() const { return kept_; }

signals:
    void keptCountChanged(int kept);

private:
    std::vector<platform::ReviewItem>* items_ = nullptr;
    mutable std::vector<std::optional<ChangedWords>> changes_;
    int kept_ = 0;
};

// Draws a text column of the list: the text on one line, line breaks as "¶", the changed words
// on a coloured ground; a text whose first change would not be in sight starts a few words
// before it, after "…".
class MarkedTextDelegate : public QStyledItemDelegate {
public:
    explicit MarkedTextDelegate(const ReviewModel* model, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), model_(model) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ReviewModel* model_;
};

class frmReview : public QDialog {
    Q_OBJECT

public:
    explicit frmReview(QWidget* owner = nullptr);

    // Shows the items modally under the heading; returns true after Keep, with each item's keep
    // set from its check box, false after Undo All (or Esc, or the close box).
    bool showModal(std::string_view heading, std::vector<platform::ReviewItem>& items);
    // Fills the window without showing it (showModal does this first).
    void fill(std::string_view heading, std::vector<platform::ReviewItem>& items);

    ReviewModel* model() const { return model_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCurrent();
    void showCount(int kept);
    // Checks the selected rows, or unchecks them when the current one is checked.
    void toggleSelected();

    ReviewModel* model_ = nullptr;
    QLabel* lblHeading_ = nullptr;
    QLabel* lblCount_ = nullptr;
    QTreeView* lstChanges_ = nullptr;
    QTextEdit* txtBefore_ = nullptr;
    QTextEdit* txtAfter_ = nullptr;
    QPushButton* cmdKeep_ = nullptr;
    QPushButton* cmdUndoAll_ = nullptr;
};

// The colours of the marked words: the ground of a word taken out, of a word put in, and the
// text on them (black, whatever the palette, so that they read on the light grounds).
QColor removedWordColor();
QColor addedWordColor();
QColor markedTextColor();

// A code-page text as HTML for the text boxes: characters escaped, line breaks as <br>, the
// spans on the given ground.
QString markedHtml(std::string_view text, const std::vector<TextSpan>& spans, const QColor& ground);

}  // namespace vornik::ui
