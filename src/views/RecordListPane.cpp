/*
 * Builds the pane that shows the records table beside a stack of side pages (the selected record's
 * form, a nothing-selected note, help and, once set, an export panel), with a footer of totals and
 * record buttons under them. User actions go out as calls on the list presenter or the form
 * presenter. Each form edit's returned Status passes through report, which shows a refusal and
 * calls refreshForm so the controls show the presenters' values again. refresh is the way back in:
 * refreshList follows the model, selection, totals and button visibility, and refreshForm writes
 * the controls with their signals blocked. The constructor hands the presenter handOverTyped and
 * the destructor clears it, so unfinished note, amount and time text reaches the record it was
 * typed for.
 */
#include "views/RecordListPane.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLEintrag.h"
#include "presentation/RecordFormPresenter.h"
#include "presentation/RecordListPresenter.h"
#include "presentation/RecordsTableModel.h"
#include "util/Localization.h"
#include "views/DateTimeField.h"
#include "views/RecordRowButtonDelegate.h"
#include "views/ViewControls.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Amount = RecordFormPresenter::Amount;
// Indexed like amounts_ and amountKeys: 0 is the rate, 1 the surcharge, 2 the deduction. types_ is
// offset by one because the rate has no type row.
constexpr Amount amounts[] = {Amount::rate, Amount::surcharge, Amount::deduction};
using ViewControls::button;
using ViewControls::named;
using ViewControls::setItems;

// The pages beside the list, in the order they are added.
enum Page { formPage, nothingSelectedPage, helpPage };

} // namespace

RecordListPane::RecordListPane(
    RecordListPresenter &presenter, RecordFormPresenter &form, const QString &helpText, QWidget *parent)
    : QWidget(parent)
    , presenter_(presenter)
    , form_(form)
    , model_(new RecordsTableModel(presenter.records(), this))
{
    // Made in the order they are read, which is the order Tab runs through them: list, form,
    // buttons.
    table_ = ViewControls::makeList(Localization::text("RECORDS_LIST"), model_, this);
    // The start/stop column's cells are drawn as buttons; the delegate reports the view row, which
    // is passed on as a size_t.
    table_->setItemDelegateForColumn(RecordsTableModel::startStopColumn(),
        new RecordRowButtonDelegate(
            [this](int row) { presenter_.rowStartStopPressed(std::size_t(row)); }, table_));
    connect(table_, &QWidget::customContextMenuRequested, this, &RecordListPane::showContextMenu);
    // Any selection change, by mouse or keys, passes the table and the presenter's arranged
    // objects to pickedRows and reports the result to the presenter.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        presenter_.rowsSelectedByUser(
            ViewControls::pickedRows(table_, presenter_.records().arrangedObjects()));
    });

    // Pages are added in the order of the Page enum (form, nothing selected, help), so
    // refreshForm's setCurrentIndex picks the right one; an export panel added later by
    // setExportPanel is picked by pointer instead.
    panels_ = new QStackedWidget(this);
    QWidget *formPage = makeForm();
    panels_->addWidget(formPage);
    auto *nothingSelected = named(new QLabel(Localization::text("RECORDS_NOTHING_SELECTED"), this), {});
    nothingSelected->setWordWrap(true);
    nothingSelected->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    panels_->addWidget(nothingSelected);
    panels_->addWidget(ViewControls::makeHelp(helpText, presenter_, this));
    auto *split = new QSplitter(this);
    split->addWidget(table_);
    split->addWidget(panels_);
    // The list gets the room: its columns up to the row's button fit beside a form of its own
    // width, and a wider window widens the list.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setChildrenCollapsible(false);
    // The side starts at the wider of the stack's minimum hint and the form's own width. The 1000
    // for the list is only a proportion that the splitter scales to the width at hand, and the
    // stretch factors give later growth to the list.
    split->setSizes({1000, std::max(panels_->minimumSizeHint().width(), formPage->sizeHint().width())});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split, 1);
    layout->addWidget(makeFooter());

    // Delete and Ctrl+D make the same presenter calls as the footer's Delete and Duplicate
    // buttons.
    auto *remove = new QShortcut(QKeySequence::Delete, table_);
    connect(remove, &QShortcut::activated, this, [this] { presenter_.deleteButtonPressed(); });
    auto *duplicate = new QShortcut(QKeySequence(QStringLiteral("Ctrl+D")), this);
    connect(duplicate, &QShortcut::activated, this, [this] { presenter_.duplicateButtonPressed(); });

    // The handler captures this pane, which is why the destructor clears it before anything else.
    presenter_.setTypedTextHandler([this] { return handOverTyped(); });
}

// A field left as the window closes must not reach a view that is being destroyed.
RecordListPane::~RecordListPane()
{
    // The handler is cleared first so the presenter cannot call back in. Then every child's
    // connections to this pane are cut, so an editingFinished emitted while a focused field is
    // destroyed runs neither noteFinished nor amountFinished.
    presenter_.setTypedTextHandler({});
    for (QObject *part : findChildren<QObject *>())
        part->disconnect(this);
}

QWidget *RecordListPane::makeForm()
{
    auto *box = new QWidget(this);
    // Kept so refreshForm can hide the stop row with setRowVisible.
    auto *layout = formLayout_ = new QFormLayout(box);
    start_ = new DateTimeField(
        TimeInput::Precision::minute, Localization::text("CSV_EXPORT_SPALTE_STARTZEIT"), box);
    stop_ = new DateTimeField(
        TimeInput::Precision::minute, Localization::text("CSV_EXPORT_SPALTE_STOPZEIT"), box);
    connect(start_, &DateTimeField::editedByUser, this,
        [this](Timestamp start) { report(form_.startEditedByUser(start)); });
    connect(stop_, &DateTimeField::editedByUser, this,
        [this](Timestamp stop) { report(form_.stopEditedByUser(stop)); });
    // A time the field itself refused goes through report like a presenter refusal: its message
    // shows under the form and editRefused_ is set.
    for (DateTimeField *field : {start_, stop_})
        connect(field, &DateTimeField::refused, this, [this](const Error &refusal) { report(refusal); });
    job_ = named(new QComboBox(box), Localization::text("CSV_EXPORT_SPALTE_AUFTRAG"));
    task_ = named(new QComboBox(box), Localization::text("CSV_EXPORT_SPALTE_AUFGABE"));
    // Long names do not widen the form at the list's cost; the open list shows them whole.
    for (QComboBox *choice : {job_, task_})
        choice->setMinimumWidth(choice->fontMetrics().averageCharWidth() * 16);
    // activated fires only on a user's choice, not on setItems or setCurrentIndex, so refreshes
    // never write back. The index is checked against a fresh copy of the presenter's items, and an
    // index beyond them is ignored.
    connect(job_, &QComboBox::activated, this, [this](int index) {
        const std::vector<RecordFormPresenter::Item> items = form_.jobItems();
        if (std::size_t(index) < items.size())
            report(form_.jobChosenByUser(items[std::size_t(index)]));
    });
    connect(task_, &QComboBox::activated, this, [this](int index) {
        const std::vector<RecordFormPresenter::Item> items = form_.taskItems();
        if (std::size_t(index) < items.size())
            report(form_.taskChosenByUser(items[std::size_t(index)]));
    });
    // Each row's label is read back from its control's accessible name, so the visible and the
    // spoken label are the same text.
    layout->addRow(start_->accessibleName(), start_);
    layout->addRow(stop_->accessibleName(), stop_);
    layout->addRow(job_->accessibleName(), job_);
    layout->addRow(task_->accessibleName(), task_);

    // Surcharge and deduction each have a row for the amount and one for its type, so that every
    // control has the label of its row.
    static constexpr const char *amountKeys[]
        = {"CSV_EXPORT_SPALTE_STUNDENSATZ", "RECORDS_SURCHARGE", "RECORDS_DEDUCTION"};
    static constexpr const char *typeKeys[] = {"RECORDS_SURCHARGE_TYPE", "RECORDS_DEDUCTION_TYPE"};
    // Trace: i = 0 adds the rate field only; i = 1 adds the surcharge field and types_[0]; i = 2
    // adds the deduction field and types_[1], each type row right under its amount.
    for (std::size_t i = 0; i < std::size(amounts); ++i) {
        amounts_[i] = named(new QLineEdit(box), Localization::text(amountKeys[i]));
        // editingFinished also fires when focus leaves an unchanged field; amountFinished skips
        // those by checking isModified.
        connect(amounts_[i], &QLineEdit::editingFinished, this, [this, i] { amountFinished(i); });
        layout->addRow(amounts_[i]->accessibleName(), amounts_[i]);
        if (i > 0) {
            QComboBox *&type = types_[i - 1];
            type = named(new QComboBox(box), Localization::text(typeKeys[i - 1]));
            type->addItems(
                {Localization::text("RECORDS_TYPE_MONEY"), Localization::text("RECORDS_TYPE_MINUTES")});
            // The segment passed is the item's index in the order added: money is 0, minutes is 1.
            connect(type, &QComboBox::activated, this,
                [this, i](int segment) { report(form_.typeChosenByUser(amounts[i], segment)); });
            layout->addRow(type->accessibleName(), type);
        }
    }
    note_ = named(new QLineEdit(box), Localization::text("CSV_EXPORT_SPALTE_NOTIZ"));
    connect(note_, &QLineEdit::editingFinished, this, &RecordListPane::noteFinished);
    layout->addRow(note_->accessibleName(), note_);
    // Stop and copy-start go straight to the list presenter rather than through report, so their
    // outcome never reaches formError_.
    stopButton_ = button("RECORDS_STOP", box);
    copyStartButton_ = button("RECORDS_COPY_START", box);
    connect(stopButton_, &QPushButton::clicked, this, [this] { presenter_.stopButtonPressed(); });
    connect(copyStartButton_, &QPushButton::clicked, this, [this] { presenter_.copyStartButtonPressed(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(stopButton_);
    buttons->addWidget(copyStartButton_);
    layout->addRow(buttons);
    // Holds the last refusal's message; report empties it on every accepted edit.
    formError_ = new QLabel(box);
    formError_->setWordWrap(true);
    formError_->setObjectName(QStringLiteral("formError"));
    layout->addRow(formError_);
    return box;
}

QWidget *RecordListPane::makeFooter()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // For each of the two figures: a caption ending in a colon and a selectable figure label that
    // is the caption's buddy, with the localization key as its object name.
    for (auto [figure, key] : {std::pair(&totalDuration_, "RECORDS_TOTAL_DURATION"),
             std::pair(&totalRevenue_, "RECORDS_TOTAL_REVENUE")}) {
        auto *caption = new QLabel(Localization::text(key) + QLatin1Char(':'), bar);
        *figure = new QLabel(bar);
        (*figure)->setObjectName(QString::fromLatin1(key));
        (*figure)->setAccessibleDescription(Localization::text(key));
        (*figure)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        caption->setBuddy(*figure);
        row->addWidget(caption);
        row->addWidget(*figure);
        row->addSpacing(12);
    }
    // Only the duration label is watched: its paint while totalsPending_ is set is the cue
    // eventFilter uses to sum the totals.
    totalDuration_->installEventFilter(this);
    row->addStretch();
    static constexpr const char *keys[] = {"BUTTON_TITLE_DUPLIZIEREN", "BUTTON_TITLE_MARKIEREN",
        "BUTTON_TITLE_ARCHIVIEREN", "BUTTON_TITLE_DELETE"};
    // In the order of keys, so recordButtons_ keeps the duplicate, mark, archive, delete order.
    const std::function<void()> actions[]
        = {[this] { presenter_.duplicateButtonPressed(); }, [this] { presenter_.markButtonPressed(); },
            [this] { presenter_.archiveButtonPressed(); }, [this] { presenter_.deleteButtonPressed(); }};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        recordButtons_[i] = button(keys[i], bar);
        connect(recordButtons_[i], &QPushButton::clicked, this, actions[i]);
        row->addWidget(recordButtons_[i]);
    }
    // New is kept apart from recordButtons_ because refreshList shows it whenever rows are
    // selectable, without the record-actions condition.
    newButton_ = button("RECORDS_NEW", bar);
    connect(newButton_, &QPushButton::clicked, this, [this] { presenter_.newButtonPressed(); });
    row->addWidget(newButton_);
    return bar;
}

void RecordListPane::setExportPanel(QWidget *panel)
{
    // The panel becomes the stack's fourth page; the refresh right after lets refreshForm switch
    // to it at once when rows are not selectable.
    exportPanel_ = panel;
    panels_->addWidget(panel);
    refresh();
}

void RecordListPane::refresh()
{
    refreshList();
    refreshForm();
}

void RecordListPane::refreshList()
{
    // Read before follow, so columns are fitted only when the list goes from empty to holding rows
    // and a user's column widths survive later refreshes.
    const bool firstRows = model_->rowCount() == 0;
    model_->follow();
    // The columns fit the first rows shown.
    if (firstRows && model_->rowCount() > 0)
        table_->resizeColumnsToContents();
    refreshTotals();

    ViewControls::showSelection(table_, presenter_.records(), presenter_.records().selectionIndex());
    // A list that only shows what an export takes has no row to choose. It stays enabled, so that
    // it scrolls to every column.
    const bool selectable = presenter_.rowsSelectable();
    // With NoSelection the user cannot pick a row, but the table still scrolls.
    table_->setSelectionMode(
        selectable ? QAbstractItemView::ExtendedSelection : QAbstractItemView::NoSelection);
    // New needs only selectable rows; the four record buttons also need recordActionsOffered.
    newButton_->setVisible(selectable);
    for (QPushButton *action : recordButtons_)
        action->setVisible(selectable && presenter_.recordActionsOffered());
}

// Summing a long list takes a moment: the list and the window show first with "…" for the totals,
// which are summed once that has been painted, once for any number of refreshes meanwhile, and not
// at all while the view is hidden.
void RecordListPane::refreshTotals()
{
    // Totals already at hand are shown at once and clear the pending flag; only without them do
    // the labels show "…" and the flag is raised for eventFilter.
    if (const std::optional<RecordListPresenter::Totals> known = presenter_.knownTotals()) {
        totalsPending_ = false;
        showTotals(known->totalHoursString, known->totalRevenueString);
        return;
    }
    totalsPending_ = true;
    const QString pending = QStringLiteral("…");
    showTotals(pending, pending);
}

bool RecordListPane::eventFilter(QObject *watched, QEvent *event)
{
    // totalsQueued_ keeps repeated paints from queuing more than one sum. The zero-delay timer
    // runs after the current paint has finished, so the "…" reaches the screen before the sum
    // starts; a label that is never painted never triggers one.
    if (watched == totalDuration_ && event->type() == QEvent::Paint && totalsPending_ && !totalsQueued_) {
        totalsQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            totalsQueued_ = false;
            // A refresh in the meantime may have found known totals and cleared the flag; then
            // nothing is summed.
            if (!totalsPending_)
                return;
            totalsPending_ = false;
            const RecordListPresenter::Totals totals = presenter_.totals();
            showTotals(totals.totalHoursString, totals.totalRevenueString);
        });
    }
    // The event is never consumed, so the label still paints.
    return QWidget::eventFilter(watched, event);
}

void RecordListPane::showTotals(const QString &hours, const QString &revenue)
{
    totalDuration_->setText(hours);
    totalRevenue_->setText(revenue);
}

void RecordListPane::refreshForm()
{
    OLEintrag *record = presenter_.selectedRecord();
    // Text typed for the record shown stays while it is shown; another record shows its own values.
    const bool sameRecord = record == form_.record();
    // setRecord runs before any early return, so the form presenter follows the selection even
    // while the export panel or the nothing-selected page covers the form.
    form_.setRecord(record);
    // The export panel takes precedence over help and form whenever one is set and rows are not
    // selectable.
    if (exportPanel_ && !presenter_.rowsSelectable()) {
        panels_->setCurrentWidget(exportPanel_);
        return;
    }
    // The help takes the form's place while it is shown (the bar's Help button, F1).
    panels_->setCurrentIndex(presenter_.helpLayerShown() ? helpPage
            : record                                     ? formPage
                                                         : nothingSelectedPage);
    // Without a record the controls keep their last values; only the nothing-selected or help page
    // is shown.
    if (!record)
        return;
    // The blockers live until the function returns, so none of the setTimestamp, setItems, setText
    // or setCurrentIndex calls below reaches a presenter.
    QWidget *const quiet[]
        = {start_, stop_, job_, task_, note_, amounts_[0], amounts_[1], amounts_[2], types_[0], types_[1]};
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QWidget *control : quiet)
        blockers.push_back(std::make_unique<QSignalBlocker>(control));
    // Example: while the user is typing a start time in the shown record, a refresh leaves it
    // alone; selecting another record overwrites it. A missing start shows as a default Timestamp.
    if (!sameRecord || !start_->isBeingEdited())
        start_->setTimestamp(record->startZeit().value_or(Timestamp()));
    // The stop row is hidden when the form presenter shows no stop, yet the stop field is still
    // written.
    formLayout_->setRowVisible(stop_, form_.showsStop());
    if (!sameRecord || !stop_->isBeingEdited())
        stop_->setTimestamp(record->stopZeit().value_or(Timestamp()));
    const std::vector<RecordFormPresenter::Item> jobs = form_.jobItems();
    const std::vector<RecordFormPresenter::Item> tasks = form_.taskItems();
    // Both dropdowns are rebuilt on every refresh, with the record's job and task as the current
    // items.
    setItems(
        job_, RecordFormPresenter::titlesOf(jobs), RecordFormPresenter::indexOf(jobs, record->auftrag()));
    setItems(
        task_, RecordFormPresenter::titlesOf(tasks), RecordFormPresenter::indexOf(tasks, record->aufgabe()));
    // The placeholder, shown only while a field is empty, carries the inherited hint for that
    // amount.
    for (std::size_t i = 0; i < std::size(amounts); ++i) {
        if (!sameRecord || !amounts_[i]->isModified())
            amounts_[i]->setText(form_.amountText(amounts[i]));
        amounts_[i]->setPlaceholderText(form_.inheritedHint(amounts[i]));
    }
    // Types are always set from the presenter: a choice is reported at once, so there is no
    // unfinished choice to keep.
    types_[0]->setCurrentIndex(form_.typeSegment(Amount::surcharge));
    types_[1]->setCurrentIndex(form_.typeSegment(Amount::deduction));
    if (!sameRecord || !note_->isModified())
        note_->setText(record->notiz());
    // Both buttons follow the same presenter check.
    stopButton_->setEnabled(presenter_.stopActionsOffered());
    copyStartButton_->setEnabled(presenter_.stopActionsOffered());
}

void RecordListPane::noteFinished()
{
    // isModified is true only after the user has typed; a plain focus change hands nothing over.
    if (!note_->isModified())
        return;
    // Reset before reporting so that the refreshForm inside report, with sameRecord true, writes
    // the record's note again, which brings back the stored text after a refusal.
    note_->setModified(false);
    report(form_.noteEditedByUser(note_->text()));
}

void RecordListPane::amountFinished(std::size_t index)
{
    // The index picks both the field and its Amount; for example, 2 is the deduction field with
    // Amount::deduction.
    QLineEdit *field = amounts_[index];
    if (!field->isModified())
        return;
    field->setModified(false);
    report(form_.amountEditedByUser(amounts[index], field->text()));
}

// The form still shows the record the text was typed for: the presenter asks before it changes
// the selection.
bool RecordListPane::handOverTyped()
{
    // Reset here and set by report on any refusal during the hand-over; every field is handed over
    // even after one has been refused.
    editRefused_ = false;
    noteFinished();
    for (std::size_t i = 0; i < std::size(amounts); ++i)
        amountFinished(i);
    start_->finishEditing();
    stop_->finishEditing();
    // True only when no field was refused, which is the answer the presenter gets from the
    // typed-text handler.
    return !editRefused_;
}

void RecordListPane::report(const Status &edited)
{
    // A Status that tests false is a refusal; the message is replaced each time, so an accepted
    // edit clears an earlier refusal.
    if (!edited)
        editRefused_ = true;
    formError_->setText(edited ? QString() : edited.error().message);
    // A refused edit shows the record's value again.
    refreshForm();
}

void RecordListPane::showContextMenu(const QPoint &position)
{
    // No menu while rows cannot be selected; otherwise the chosen action and its row go to the
    // presenter.
    if (!presenter_.rowsSelectable())
        return;
    ViewControls::showRowMenu(
        table_, position, [this](RecordListPresenter::RowAction action, std::size_t row) {
            presenter_.rowActionChosen(action, row);
        });
}
