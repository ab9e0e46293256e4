#pragma once

#include "util/Result.h"

#include <QString>
#include <QWidget>

#include <cstddef>

class DateTimeField;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class RecordFormPresenter;
class RecordListPresenter;
class RecordsTableModel;

// What the records view and the calendar share: the list of records, beside it the form of the
// selected record (or the nothing-selected panel, the help layer, an export box), and under them
// the totals and the buttons. A thin layer over the list's presenter and the form presenter:
// controls react to the user's activation only and are set from the presenters with their signals
// blocked, so a refresh never changes a record. What is typed in the form goes to the record it was
// typed for: the presenter asks for it before every command (handOverTyped). Tab runs through the
// list, the form and the buttons; the list's own keys move between its rows.
class RecordListPane final : public QWidget {
    Q_OBJECT
public:
    RecordListPane(RecordListPresenter &presenter, RecordFormPresenter &form, const QString &helpText,
        QWidget *parent = nullptr);
    ~RecordListPane() override;

    // Every control from the presenters, without signalling. The owning view calls it when the
    // presenter tells it to.
    void refresh();
    // A box shown in the form's place while the list only shows what an export takes.
    void setExportPanel(QWidget *panel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeForm();
    QWidget *makeFooter();
    // Hands every field's unfinished text to the form's record; false when one was refused.
    bool handOverTyped();
    void refreshList();
    void refreshForm();
    void refreshTotals();
    void showTotals(const QString &hours, const QString &revenue);
    void showContextMenu(const QPoint &position);
    // A form edit's outcome: a refusal's message shows under the form and the field shows the
    // record's value again.
    void report(const Status &edited);
    void noteFinished();
    void amountFinished(std::size_t index);

    RecordListPresenter &presenter_;
    RecordFormPresenter &form_;
    RecordsTableModel *model_ = nullptr;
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
