/*
 * Drives the calendar view's logic around a MonthGrid that holds the month shown and the day
 * picked. The inherited record list is filtered to the picked day, while the month's records, day
 * flags and bars are cached and read again only when the month shown differs from the month read
 * or a save marked it stale. User actions that move the pick first commit the open edit and stop
 * when that fails. Each reading that finds changed records raises monthVersion_, which, with the
 * appearance, decides when the cached bars are rebuilt.
 */
#include "presentation/CalendarViewPresenter.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLCoreDataPredicates.h"
#include "model/OLEintrag.h"
#include "model/OLMCoreDataFacade.h"
#include "model/SortTags.h"
#include "presentation/OLMStyleUtil.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "store/ObjectContext.h"
#include "util/Clock.h"
#include "util/PeriodBounds.h"

#include <algorithm>

namespace {

// The clock's present moment cut to its day by the grid's own conversion, so today and record days
// are measured alike.
QDate today()
{
    return MonthGrid::dayOf(Clock::now());
}

// True for tasks, jobs and clients, the levels whose names and rounding rules feed the month's
// data.
bool isLevel(const ManagedObject *object)
{
    const std::string_view entity = object->entityName();
    return entity == OLAufgabe::entityName || entity == OLAuftrag::entityName
        || entity == OLAuftraggeber::entityName;
}

} // namespace

// The grid starts with today both shown and picked. With one start so far both layers show; with
// two only the welcome layer (2 < 3); from three on neither.
CalendarViewPresenter::CalendarViewPresenter(
    ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs)
    : RecordListPresenter(mainContext, settings, dialogs)
    , grid_(today(), today())
{
    setHelpLayerShown(settings.anzahlAppStarts() < helpLayerStarts);
    welcomeShown_ = settings.anzahlAppStarts() < welcomeLayerStarts;
}

void CalendarViewPresenter::updateView()
{
    // Today is refreshed first, so the grid marks the right day after the date has changed; the
    // month is then read unconditionally, unlike ensureMonth, before the filter and the base
    // refresh.
    grid_.setToday(today());
    readMonth();
    setzeFilterPredicates();
    RecordListPresenter::updateView();
}

void CalendarViewPresenter::setzeFilterPredicates()
{
    // Another day shows with its last record selected; the same day keeps its selection.
    const bool anotherDay = listedDay_ != grid_.picked();
    listedDay_ = grid_.picked();
    Predicate day = OLCoreDataPredicates::predicateFuerEintraegeDesTages(
        MonthGrid::startOf(listedDay_), settings().versteckeArchivierteObjekte());
    // Only the first filtering installs the initial record sort; later calls change the predicate
    // alone, so a sort the user chose survives a change of day.
    if (records().sortDescriptors().empty())
        records().setFilterPredicateAndSortDescriptors(
            std::move(day), SortTags::initialSortKeys(OLEintrag::entityName));
    else
        records().setFilterPredicate(std::move(day));
    if (anotherDay)
        selectLastRecord();
}

void CalendarViewPresenter::dayPickedByUser(QDate day)
{
    // On a refused edit the grid's pick goes back to the listed day; before any day was listed
    // there is nothing to go back to.
    if (!commitEditing()) {
        // The list stays with the record whose field refused what was typed, and so does the pick.
        if (listedDay_.isValid())
            grid_.pick(listedDay_);
        return tellView();
    }
    grid_.pick(day);
    showPickedDay();
    tellView();
}

void CalendarViewPresenter::showPickedDay()
{
    // The month is made current before the list is filtered, so the dots and bars agree with the
    // day now listed.
    ensureMonth();
    setzeFilterPredicates();
}

void CalendarViewPresenter::stepMonths(int months)
{
    // The pick and its list are left alone; only the month's data follows the grid.
    grid_.stepMonths(months);
    followShownMonth();
}

void CalendarViewPresenter::followShownMonth()
{
    ensureMonth();
    tellView();
}

void CalendarViewPresenter::zeigeHeuteTag()
{
    // The same commit rule as a picked day; today is refreshed before showToday so a date change
    // since the last refresh is caught.
    if (!commitEditing())
        return tellView();
    grid_.setToday(today());
    grid_.showToday();
    showPickedDay();
    tellView();
}

void CalendarViewPresenter::updateCalendarView(const SaveNotification &saved)
{
    // The stale mark is set even while off screen, so the next query through ensureMonth reads
    // again; a month never read needs no mark, as it differs from the shown month anyway.
    if (readMonth_.isValid() && touchesMonth(saved))
        monthStale_ = true;
    // A view off screen reads the month when it is shown again.
    if (!isShown())
        return;
    readMonth();
    setzeFilterPredicates();
    tellView();
}

// The month's data follows its records' times and tasks, and the names and rounding rules of the
// levels above them.
bool CalendarViewPresenter::touchesMonth(const SaveNotification &saved) const
{
    const Timestamp first = MonthGrid::startOf(readMonth_);
    const Timestamp last = endOfTheMonth(first);
    enum class Change { inserted, updated, deleted };
    // Non-record objects count only as updated or deleted levels. A record already in the month
    // always counts; a deleted one outside it never does; an inserted or updated one counts when
    // its start lies in first..last inclusive, so a record moved into the month counts by its
    // start and one moved out counts by membership.
    const auto touches = [&](Change change) {
        return [&, change](const ManagedObject *object) {
            if (object->entityName() != OLEintrag::entityName)
                return change != Change::inserted && isLevel(object);
            if (std::ranges::find(monthRecords_, object) != monthRecords_.end())
                return true;
            if (change == Change::deleted)
                return false;
            const std::optional<Timestamp> start = static_cast<const OLEintrag *>(object)->startZeit();
            return start && first <= *start && *start <= last;
        };
    };
    return std::ranges::any_of(saved.inserted, touches(Change::inserted))
        || std::ranges::any_of(saved.updated, touches(Change::updated))
        || std::ranges::any_of(saved.deleted, touches(Change::deleted));
}

const std::vector<OLEintrag *> &CalendarViewPresenter::monthRecords()
{
    ensureMonth();
    return monthRecords_;
}

const std::vector<bool> &CalendarViewPresenter::recordDays()
{
    ensureMonth();
    return recordDays_;
}

const MonthBars &CalendarViewPresenter::monthBars(const OLMStyleUtil &style)
{
    ensureMonth();
    // Rebuilt when there are no bars yet, when a reading found the records changed, or when the
    // appearance switched between light and dark; otherwise the cached bars are returned.
    if (!bars_ || bars_->monthVersion != monthVersion_ || bars_->appearance != style.appearance())
        bars_ = Bars{MonthBars::of(monthRecords_, style), monthVersion_, style.appearance()};
    return bars_->bars;
}

void CalendarViewPresenter::ensureMonth()
{
    if (readMonth_ != grid_.shownMonth() || monthStale_)
        readMonth();
}

void CalendarViewPresenter::readMonth()
{
    const Timestamp first = grid_.shownMonthStart();
    const Timestamp last = grid_.shownMonthEnd();
    // A failed fetch reads as a month without records.
    std::vector<OLEintrag *> records = OLMCoreDataFacade::eintraegeVonDatum(first, last, true, mainContext())
                                           .value_or(std::vector<OLEintrag *>());
    // Unchanged means the same month, no stale mark and the same record pointers in the same
    // order; then only the bookkeeping resets and the version stays, so the bars are not rebuilt.
    const bool unchanged = readMonth_ == grid_.shownMonth() && !monthStale_ && records == monthRecords_;
    readMonth_ = grid_.shownMonth();
    monthStale_ = false;
    if (unchanged)
        return;
    monthRecords_ = std::move(records);
    recordDays_ = OLMCoreDataFacade::arrayWithBoolsForRecords(monthRecords_, first, last);
    ++monthVersion_;
}

void CalendarViewPresenter::newButtonPressed()
{
    if (!commitEditing())
        return;
    // The new record is made at the start of the picked day, so it lands in that day's list.
    Result<OLEintrag *> made
        = OLEintrag::erstelleNeuenEintragAmTag(MonthGrid::startOf(grid_.picked()), mainContext());
    if (!made)
        return; // the save-failure notice shows why; the record stays pending
    // The list is filtered again only when it holds another day than the one picked, so its
    // selection is kept otherwise.
    if (listedDay_ != grid_.picked())
        showPickedDay();
    selectRecord(made.value());
    tellView();
}

void CalendarViewPresenter::bringIntoList(OLEintrag &record)
{
    const std::optional<Timestamp> start = record.startZeit();
    // A record without a start belongs to no day and leaves the pick as it is.
    if (!start)
        return;
    grid_.pick(MonthGrid::dayOf(*start));
    showPickedDay();
}

void CalendarViewPresenter::startedFromRow(OLEintrag *started)
{
    // Today is shown first, since the started record runs from now and must be in the list to be
    // selected.
    zeigeHeuteTag();
    selectRecord(started);
}

void CalendarViewPresenter::showWelcomeLayer()
{
    setWelcomeLayerShown(true);
}

void CalendarViewPresenter::hideWelcomeLayer()
{
    setWelcomeLayerShown(false);
}

void CalendarViewPresenter::setWelcomeLayerShown(bool shown)
{
    // An unchanged state sends no layer or view notices.
    if (shown == welcomeShown_)
        return;
    welcomeShown_ = shown;
    tellLayersChanged();
    tellView();
}
