#pragma once

#include <QAbstractTableModel>

class ImportPreview;

// The first records an import would create, for the import dialog's table: start, stop, client,
// job, task and note, with the names as they will be in the store.
class ImportPreviewTableModel final : public QAbstractTableModel {
public:
    explicit ImportPreviewTableModel(const ImportPreview &preview, QObject *parent = nullptr);

    // Shows the preview's records anew (after another tag mapping).
    void follow();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const ImportPreview &preview_;
};
