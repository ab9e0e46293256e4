#pragma once

#include "util/Result.h"
#include "views/ViewControls.h"

#include <QWidget>

#include <cstddef>

class QComboBox;
class DateTimeField;
class QLabel;
class RecordFormPresenter;
class RecordListPane;
class RecordsViewPresenter;

// The records tab: the filter bar and the period bar over the record list with its form, totals and
// actions (RecordListPane), a thin layer over the records presenter. Controls react to the user's
// activation only and are set from the presenter with their signals blocked. Tab runs through the
// filter bar, the list, the form and the buttons.
class RecordsView final : public QWidget {
    Q_OBJECT
public:
    RecordsView(RecordsViewPresenter &presenter, RecordFormPresenter &form, QWidget *parent = nullptr);
    ~RecordsView() override;

    // Every control from the presenters, without signalling.
    void refresh();
    // The export box, shown in the form's place while the view serves as the export view.
    void setExportPanel(QWidget *panel);

private:
    QWidget *makeFilterBar();
    QWidget *makePeriodBar();
    void refreshFilters();
    void showPeriodError(const QString &message);

    RecordsViewPresenter &presenter_;
    QComboBox *filters_[3] = {};
    ViewControls::Boxes boxes_{};
    QComboBox *sort_ = nullptr;
    DateTimeField *filterStart_ = nullptr;
    DateTimeField *filterStop_ = nullptr;
    QLabel *periodError_ = nullptr; // a refused period date's message
    RecordListPane *list_ = nullptr;
};
