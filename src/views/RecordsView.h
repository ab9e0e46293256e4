#pragma once

#include "util/Result.h"
#include "views/ViewControls.h"

#include <QWidget>

#include <cstddef>

class QCheckBox;
class QComboBox;
class DateTimeField;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class RecordFormPresenter;
class RecordsViewPresenter;
class RecordsTableModel;

// The records tab: the filter bar, the list, the form of the selected record, the totals and the
// actions, a thin layer over the records presenter and the form presenter. Controls react to the
// user's activation only and are set from the presenters with their signals blocked, so a refresh
// never changes a record. What is typed in the form goes to the record it was typed for: the
// presenter asks for it before every command (handOverTyped). Tab runs through the filter bar,
// the list, the form and the buttons; the list's own keys move between its rows.
class RecordsView final : public QWidget {
    Q_OBJECT
public:
    RecordsView(RecordsViewPresenter &presenter, RecordFormPresenter &form, QWidget *parent = nullptr);
    ~RecordsView() override;

    // Every control from the presenters, without signalling.
    void refresh();
    // The export box, shown in the form's place while the view serves as the export view.
    void setExportPanel(QWidget *panel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeFilterBar();
    QWidget *makePeriodBar();
    QWidget *makeForm();
    QWidget *makeFooter();
    // Hands every field's unfinished text to the form's record; false when one was refused.
    bool handOverTyped();
    void refreshFilters();
    void refreshList();
    void refreshForm();
    void refreshTotals();
    void showPeriodError(const QString &message);
    void showTotals(const QString &hours, const QString &revenue);
    void showContextMenu(const QPoint &position);
    // A form edit's outcome: a refusal's message shows under the form and the field shows the
    // record's value again.
    void report(const Status &edited);
    void noteFinished();
    void amountFinished(std::size_t index);

    RecordsViewPresenter &presenter_;
    RecordFormPresenter &form_;
    RecordsTableModel *model_ = nullptr;
    QComboBox *filters_[3] = {};
    ViewControls::Boxes boxes_{};
    QComboBox *sort_ = nullptr;
    DateTimeField *filterStart_ = nullptr;
    DateTimeField *filterStop_ = nullptr;
    QLabel *periodError_ = nullptr; // a refused period date's message
    QWidget *filterBar_ = nullptr;
    QWidget *periodBar_ = nullptr;
    QWidget *footer_ = nullptr;
    QTableView *table_ = nullptr;
    QFormLayout *formLayout_ = nullptr;
    QStackedWidget *panels_ = nullptr;
    DateTimeField *start_ = nullptr;
    DateTimeField *stop_ = nullptr;
    QComboBox *job_ = nullptr;
    QComboBox *task_ = nullptr;
    QLineEdit *amounts_[3] = {};
    QComboBox *types_[2] = {};
    QLineEdit *note_ = nullptr;
    QPushButton *stopButton_ = nullptr;
    QPushButton *copyStartButton_ = nullptr;
    QLabel *formError_ = nullptr;
    // The figures alone, each beside its caption: what a screen reader reads of them is the figure.
    QLabel *totalDuration_ = nullptr;
    QLabel *totalRevenue_ = nullptr;
    bool editRefused_ = false; // an edit handed over was refused
    bool totalsPending_ = false; // the labels show "…"
    bool totalsQueued_ = false;
    QPushButton *recordButtons_[4] = {}; // duplicate, mark, archive, delete
    QPushButton *newButton_ = nullptr;
    QWidget *exportPanel_ = nullptr;
};
