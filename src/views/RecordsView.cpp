/*
 * Assembles the records view: a filter bar of client, job and task dropdowns, boxes and sort, a
 * period bar to step or set the period, a hidden line for period refusals, and the shared
 * RecordListPane below. The view presenter also serves the pane as its list presenter. Its
 * observer calls refresh, which fills the bars first and then the pane. The destructor clears the
 * observer and cuts every child's connections to this view.
 */
#include "views/RecordsView.h"

#include "presentation/RecordsViewPresenter.h"
#include "util/Localization.h"
#include "views/DateTimeField.h"
#include "views/RecordListPane.h"
#include "views/ViewControls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Level = RecordsViewPresenter::FilterLevel;
// Indexed like filters_ and filterNames: 0 is the client, 1 the job, 2 the task.
constexpr Level levels[] = {Level::client, Level::job, Level::task};
using ViewControls::button;
using ViewControls::named;
using ViewControls::setItems;

} // namespace

RecordsView::RecordsView(RecordsViewPresenter &presenter, RecordFormPresenter &form, QWidget *parent)
    : QWidget(parent)
    , presenter_(presenter)
{
    setObjectName(QStringLiteral("recordsView"));
    // Made in the order they are read, which is the order Tab runs through them: filter bar, list,
    // form, buttons.
    QWidget *filterBar = makeFilterBar();
    QWidget *periodBar = makePeriodBar();
    list_ = new RecordListPane(presenter, form, Localization::text("RECORDS_HELP"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filterBar);
    layout->addWidget(periodBar);
    periodError_ = new QLabel(this);
    periodError_->setObjectName(QStringLiteral("periodError"));
    periodError_->setWordWrap(true);
    periodError_->hide(); // shown with a refusal only
    layout->addWidget(periodError_);
    layout->addWidget(list_, 1);

    // Set last, once every control the observer's refresh touches exists.
    presenter_.setViewObserver([this] { refresh(); });
}

// A field left as the window closes must not reach a view that is being destroyed.
RecordsView::~RecordsView()
{
    // Cleared first so the presenter can no longer call refresh on a view being torn down.
    presenter_.setViewObserver({});
    for (QObject *part : findChildren<QObject *>())
        part->disconnect(this);
}

QWidget *RecordsView::makeFilterBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    static constexpr const char *filterNames[]
        = {"RECORDS_FILTER_CLIENT", "RECORDS_FILTER_JOB", "RECORDS_FILTER_TASK"};
    for (std::size_t i = 0; i < std::size(levels); ++i)
        filters_[i] = ViewControls::labelledDropdown(row, Localization::text(filterNames[i]),
            [this, level = levels[i]](int index) { presenter_.filterChosenByUser(level, index); });
    boxes_ = ViewControls::addBoxes(row, presenter_);
    // Each item's data is its choice's tag; the handler reads it back by index, so the tag, not
    // the position, reaches the presenter.
    sort_ = ViewControls::labelledDropdown(row, Localization::text("RECORDS_SORT"),
        [this](int index) { presenter_.sortChosenByUser(sort_->itemData(index).toInt()); });
    for (const RecordsViewPresenter::SortChoice &choice : RecordsViewPresenter::sortChoices())
        sort_->addItem(Localization::text(choice.titleKey), choice.tag);
    return bar;
}

QWidget *RecordsView::makePeriodBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton *previous = button("RECORDS_PERIOD_PREVIOUS", bar);
    // -1 steps back one period and +1 forward.
    connect(previous, &QPushButton::clicked, this, [this] { presenter_.periodMovedByUser(-1); });
    row->addWidget(previous);
    static constexpr std::pair<const char *, RecordsPeriod::Kind> kinds[]
        = {{"RECORDS_PERIOD_WEEK", RecordsPeriod::Kind::week},
            {"RECORDS_PERIOD_MONTH", RecordsPeriod::Kind::month},
            {"RECORDS_PERIOD_YEAR", RecordsPeriod::Kind::year}};
    for (const auto &[key, kind] : kinds) {
        QPushButton *choose = button(key, bar);
        connect(choose, &QPushButton::clicked, this, [this, kind] { presenter_.periodChosenByUser(kind); });
        row->addWidget(choose);
    }
    QPushButton *next = button("RECORDS_PERIOD_NEXT", bar);
    connect(next, &QPushButton::clicked, this, [this] { presenter_.periodMovedByUser(+1); });
    row->addWidget(next);
    row->addStretch();
    filterStart_
        = new DateTimeField(TimeInput::Precision::day, Localization::text("RECORDS_PERIOD_FROM"), bar);
    filterStop_ = new DateTimeField(TimeInput::Precision::day, Localization::text("RECORDS_PERIOD_TO"), bar);
    for (DateTimeField *field : {filterStart_, filterStop_}) {
        row->addWidget(named(new QLabel(field->accessibleName(), bar), {}));
        row->addWidget(field);
        // A refused date shows its message on the period line; an accepted edit below hides it
        // before the presenter gets the date.
        connect(field, &DateTimeField::refused, this,
            [this](const Error &refusal) { showPeriodError(refusal.message); });
    }
    connect(filterStart_, &DateTimeField::editedByUser, this, [this](Timestamp start) {
        showPeriodError({});
        presenter_.filterStartEditedByUser(start);
    });
    connect(filterStop_, &DateTimeField::editedByUser, this, [this](Timestamp stop) {
        showPeriodError({});
        presenter_.filterStopEditedByUser(stop);
    });
    return bar;
}

void RecordsView::setExportPanel(QWidget *panel)
{
    list_->setExportPanel(panel);
}

void RecordsView::refresh()
{
    refreshFilters();
    list_->refresh();
}

void RecordsView::refreshFilters()
{
    for (std::size_t i = 0; i < std::size(levels); ++i)
        setItems(filters_[i], presenter_.filterTitles(levels[i]), presenter_.filterIndex(levels[i]));
    ViewControls::showBoxes(boxes_, presenter_);
    // With no period the date fields keep whatever they show.
    if (const std::optional<RecordsPeriod> &period = presenter_.period()) {
        filterStart_->setTimestamp(period->start());
        filterStop_->setTimestamp(period->stop());
    }
    // The export view's order is the layout's.
    sort_->setVisible(!presenter_.isInExportViewMode());
}

void RecordsView::showPeriodError(const QString &message)
{
    periodError_->setText(message);
    // An empty message hides the line, so it takes no room while there is nothing to show.
    periodError_->setVisible(!message.isEmpty());
}
