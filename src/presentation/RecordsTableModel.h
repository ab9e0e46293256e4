#pragma once

#include <QAbstractTableModel>

#include <vector>

class ManagedObject;

class ListController;

// The rows of a records list for a table view: the list's arranged records in the columns the
// application's lists show, then the column of each row's start/stop button, whose cell reads what
// the button does. Cells are read when painted, so a list of 100,000 records costs only its visible
// rows.
class RecordsTableModel final : public QAbstractTableModel {
public:
    explicit RecordsTableModel(const ListController &records, QObject *parent = nullptr);

    // Follows the list: a new arrangement resets the rows; the same rows only repaint, so the
    // table keeps its place and selection while a record's values change.
    void follow();

    // The last column: "Stop" for a running record, "Start" (a new record on its job and task) else.
    static int startStopColumn();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const ListController &records_;
    std::vector<ManagedObject *> shown_;
};
