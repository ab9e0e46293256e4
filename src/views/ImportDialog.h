#pragma once

#include <QDialog>

class ImportPreview;
class ImportPreviewTableModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

// The import dialog: what the file would create, the first records in a table, the tag mapping of
// a Timewarrior file, the choice to leave refused lines out, and Import, which closes it for the
// import to run (its progress over the window). Thin over its preview: controls react to the user's
// activation only and are set with their signals blocked.
class ImportDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ImportDialog(ImportPreview &preview, QWidget *parent = nullptr);
    ~ImportDialog() override;

private:
    void refresh();
    QComboBox *tagChoice(int position);
    void mappingChosen();
    void importPressed();

    ImportPreview &preview_;
    ImportPreviewTableModel *table_ = nullptr;
    QTableView *tableView_ = nullptr;
    QLabel *summary_ = nullptr;
    QWidget *mappingRow_ = nullptr;
    QComboBox *clientTag_ = nullptr;
    QComboBox *jobTag_ = nullptr;
    QComboBox *taskTag_ = nullptr;
    QCheckBox *acceptRefused_ = nullptr;
    QPushButton *import_ = nullptr;
};
