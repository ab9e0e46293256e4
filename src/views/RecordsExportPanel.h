#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QRadioButton;
class RecordsExportPresenter;

// The export box that takes the form's place in the export view: the PDF layout, the CSV separator,
// what a report shows, and the export, invoice, backup and restore buttons. Thin over its presenter:
// controls react to the user's activation only and are set with their signals blocked.
class RecordsExportPanel final : public QWidget {
    Q_OBJECT
public:
    explicit RecordsExportPanel(RecordsExportPresenter &presenter, QWidget *parent = nullptr);

    void refresh();

private:
    RecordsExportPresenter &presenter_;
    QComboBox *layout_ = nullptr;
    QRadioButton *comma_ = nullptr;
    QRadioButton *semicolon_ = nullptr;
    QCheckBox *revenue_ = nullptr;
    QCheckBox *notes_ = nullptr;
};
