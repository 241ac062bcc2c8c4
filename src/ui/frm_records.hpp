#pragma once
// frmRecords, "Records": every record of the loaded file, read-only. On the left the tags the file
// holds with their counts (lstTags; the savegame-only tags in the count panel's dark red, the
// records of unknown tags under "Unknown"); in the middle the search (txtSearch, chkAllTags,
// lblHits) above the chosen tag's records (grdRecords: index, ID and name, a response's topic,
// speaker, ID and first line; sorted by a click on a column); on the right the chosen record
// (lblRecord), its fields as the dump names them (grdFields) and the chosen field's whole value
// (txtValue). The search finds records whose ID or a text field contains the text typed, an ID
// equal to it first; Enter goes to the next. "Copy ID", "Copy Value" and "Edit Response..." are
// on the context menus (and Ctrl+C, F2); Ctrl+F goes to the search field. The window's size and
// its splitters are kept between runs; closed, the window is deleted.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/session.hpp"
#include "tools/record_browse.hpp"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QTableView;
class QTimer;
class QTreeView;
class QTreeWidget;

namespace vornik::ui {

class FieldListModel;
class RecordTableModel;

class frmRecords : public QWidget {
    Q_OBJECT

public:
    // Runs a command that changes the store as the main window runs its own (errors reported,
    // the windows refreshed afterwards).
    using Runner = std::function<void(const std::function<void()>&)>;
    frmRecords(Session& session, Runner run, QWidget* owner = nullptr);
    ~frmRecords() override;

    // Chooses the tag (the first one the file holds when it holds none of it).
    void showTag(ArrayId array);
    // Shows what the session holds now (after any command); closes when no file is loaded.
    void refresh();
    // The arrays of the tag list, in its order.
    std::vector<ArrayId> tagOrder() const;

    // Searches for the text at once and goes to the first record found.
    void search(const QString& text);
    // Goes to the next record found, after the last to the first.
    void nextHit();
    // The records found and the place of the one gone to last (-1: none yet).
    const std::vector<RecordRef>& hits() const { return hits_; }

    // The chosen record.
    std::optional<RecordRef> chosenRecord() const;
    void choose(RecordRef ref);

    // The context menus' commands.
    void copyId();
    void copyValue();
    void editResponse();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void fillTags();
    void tagChosen();
    void recordChosen();
    void fieldChosen();
    void runSearch();
    // The records the search text finds in the tags searched.
    std::vector<RecordRef> find() const;
    void showHitCount();
    void markHits();
    void saveLayout() const;
    ArrayId chosenTag() const;

    Session& session_;
    Runner run_;
    QTreeWidget* lstTags_ = nullptr;
    QLineEdit* txtSearch_ = nullptr;
    QCheckBox* chkAllTags_ = nullptr;
    QLabel* lblHits_ = nullptr;
    QTableView* grdRecords_ = nullptr;
    QLabel* lblRecord_ = nullptr;
    QTreeView* grdFields_ = nullptr;
    QPlainTextEdit* txtValue_ = nullptr;
    QSplitter* splRecords_ = nullptr;
    QSplitter* splFields_ = nullptr;
    QTimer* searchTimer_ = nullptr;
    QAction* mnuEditResponse_ = nullptr;
    RecordTableModel* records_ = nullptr;
    FieldListModel* fields_ = nullptr;
    std::vector<RecordRef> hits_;
    int hit_ = -1;
    std::optional<ArrayId> shownArray_;  // the array the table shows
    bool filling_ = false;  // the tag list is being filled: its changes choose nothing
};

}  // namespace vornik::ui
