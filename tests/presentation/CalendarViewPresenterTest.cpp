/*
 * Tests CalendarViewPresenter against a model whose clock is fixed before the presenter is built:
 * which records its day list holds, which record it selects, the month's bars and record-day
 * flags, the help and welcome layers, and how new and started records are made. The fixture
 * registers a save observer that calls updateCalendarView, so each context->save() refreshes the
 * view just as the running program does. Most tests build records with finished, save, call show
 * so the page appears, then pick days or step months and read the results back through listed,
 * barDays, grid and selectedRecord.
 */
#include "presentation/CalendarViewPresenter.h"

#include "fakes/ScriptedDialogs.h"
#include "model/ModelBuilders.h"
#include "presentation/OLMStyleUtil.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"

#include <QTemporaryDir>

#include <algorithm>

namespace {

// Thursday 7 March 2024, 14:37:50. The calendar opens on today; the shell tells it of every save,
// as the program's does, before the view's own refresh.
class CalendarViewPresenterTest : public ModelTest {
protected:
    CalendarViewPresenterTest()
    {
        // Registered in the constructor body, after every member, the view included, has been
        // built; the lambda captures this to reach the view.
        context->addDidSaveObserver(
            [this](const SaveNotification &saved) { view.updateCalendarView(saved); });
    }

    void show() { view.pageWillAppear(); }
    // The stop is start plus minutes times 60 seconds, so 60 minutes gives a record running 09:00
    // to 10:00; with a task, the record also gets that task's job.
    OLEintrag *finished(Timestamp start, int minutes, OLAufgabe *onTask = nullptr)
    {
        return record(
            onTask ? onTask->auftrag() : nullptr, onTask, start, start.addingSeconds(minutes * 60.0));
    }
    std::vector<OLEintrag *> listed() const
    {
        std::vector<OLEintrag *> records;
        // The cast assumes the records controller arranges only OLEintrag objects.
        for (ManagedObject *object : view.records().arrangedObjects())
            records.push_back(static_cast<OLEintrag *>(object));
        return records;
    }
    std::vector<QDate> barDays() { return view.monthBars(style).days(); }

    const Timestamp now = localTime(2024, 3, 7, 14, 37, 50);
    // The comma expression fixes the clock, then yields true; its place among the members puts it
    // after now and before the view, so the view's constructor already reads the fixed time.
    const bool clockFixed = (Clock::fix(now), true); // before the view reads today
    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    OLMStyleUtil style{ColorSet::shipped(), settings};
    ScriptedDialogs dialogs;
    CalendarViewPresenter view{*context, settings, dialogs};
};

// The help layer shows on the first two starts, the welcome layer on the first three; the count
// is the one before this start is counted.
TEST_F(CalendarViewPresenterTest, TheFirstStartsShowTheHelpAndWelcomeLayers)
{
    const struct {
        int starts;
        bool help;
        bool welcome;
    } rows[] = {{0, true, true}, {1, true, true}, {2, false, true}, {3, false, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.starts);
        settings.setAnzahlAppStarts(row.starts);
        // Each presenter is built after the start count is set, since the layers are chosen when
        // it is constructed.
        CalendarViewPresenter opened{*context, settings, dialogs};
        EXPECT_EQ(opened.helpLayerShown(), row.help);
        EXPECT_EQ(opened.welcomeLayerShown(), row.welcome);
        // Both layers exist whatever the count; only whether they are shown changes.
        EXPECT_TRUE(opened.hasHelpLayer());
        EXPECT_TRUE(opened.hasWelcomeLayer());
    }
}

TEST_F(CalendarViewPresenterTest, TheWelcomeLayerTellsTheWindowWhenItChanges)
{
    // Five starts is beyond the welcome layer's first three, so the layer starts hidden and the
    // first show is a change.
    settings.setAnzahlAppStarts(5);
    CalendarViewPresenter opened{*context, settings, dialogs};
    int told = 0;
    // The observer counts changes only: show, the repeated show, then hide give 2.
    opened.setLayerObserver([&] { ++told; });
    opened.showWelcomeLayer();
    EXPECT_TRUE(opened.welcomeLayerShown());
    opened.showWelcomeLayer();
    EXPECT_EQ(told, 1) << "shown already: nothing changed";
    opened.hideWelcomeLayer();
    EXPECT_FALSE(opened.welcomeLayerShown());
    EXPECT_EQ(told, 2);
}

TEST_F(CalendarViewPresenterTest, TheListHoldsThePickedDaysRecordsArchivedOnesAsTheSettingSays)
{
    OLEintrag *fifth = finished(localTime(2024, 3, 5, 9), 60);
    OLEintrag *archived = finished(localTime(2024, 3, 5, 11), 30);
    archived->setArchiviert(true);
    OLEintrag *today = finished(localTime(2024, 3, 7, 8), 30);
    ASSERT_TRUE(context->save());
    show();
    EXPECT_EQ(view.grid().picked(), QDate(2024, 3, 7)) << "the calendar opens on today";
    EXPECT_EQ(listed(), std::vector<OLEintrag *>{today});

    view.dayPickedByUser(QDate(2024, 3, 5));
    EXPECT_EQ(listed(), (std::vector<OLEintrag *>{fifth, archived}));
    // Both records of the 5th are listed in order of start; 60 plus 30 minutes totals "01h 30m".
    EXPECT_EQ(view.selectedRecord(), archived) << "the day's last record is selected";
    EXPECT_EQ(view.totals().totalHoursString, "01h 30m");

    settings.setVersteckeArchivierteObjekte(true);
    // The changed setting takes effect only once updateView rereads the day.
    view.updateView();
    EXPECT_EQ(listed(), std::vector<OLEintrag *>{fifth});
}

// The new record of the 5th, picked at 14:37:50 on the 7th, starts on the 5th at 14:37:00 and runs;
// in single-record mode the record running before ends at the present minute, in the same save.
TEST_F(CalendarViewPresenterTest, NewStartsARunningRecordOnThePickedDayAtThePresentMinute)
{
    for (bool singleRecordMode : {false, true}) {
        SCOPED_TRACE(singleRecordMode);
        // Written to the shared settings instance, not to the fixture's settings object.
        OLBenutzerEinstellungen::sharedInstance().setSingleRecordModeActivated(singleRecordMode);
        // Started today at 09:00 with no stop; each loop pass adds one, so the second pass also
        // holds the first pass's records.
        OLEintrag *running = record(nullptr, nullptr, localTime(2024, 3, 7, 9));
        ASSERT_TRUE(context->save());
        show();
        view.dayPickedByUser(QDate(2024, 3, 5));
        int saves = 0;
        // The token is removed right after the press, so only the saves made by newButtonPressed
        // are counted.
        const ObjectContext::Token counting
            = context->addDidSaveObserver([&](const SaveNotification &) { ++saves; });
        view.newButtonPressed();
        context->removeDidSaveObserver(counting);

        OLEintrag *made = view.selectedRecord();
        ASSERT_TRUE(made);
        EXPECT_NE(made, running);
        // The present time 14:37:50 drops its seconds, giving 14:37:00 on the picked day.
        EXPECT_EQ(made->startZeit(), localTime(2024, 3, 5, 14, 37));
        EXPECT_FALSE(made->stopZeit()) << "it runs";
        const std::vector<OLEintrag *> day = listed();
        EXPECT_NE(std::ranges::find(day, made), day.end()) << "listed on the picked day";
        EXPECT_EQ(saves, 1);
        EXPECT_FALSE(context->hasChanges());
        if (singleRecordMode)
            EXPECT_EQ(running->stopZeit(), localTime(2024, 3, 7, 14, 37));
        else
            EXPECT_FALSE(running->stopZeit());
        // Lets the page disappear, so the next pass's show starts it again.
        view.pageWillDisappear();
    }
}

TEST_F(CalendarViewPresenterTest, SteppingMonthsKeepsThePickAndItsListWhileTheMonthsDataFollows)
{
    OLAuftrag *site = job(QStringLiteral("Website"));
    OLEintrag *fifth = finished(localTime(2024, 3, 5, 9), 60, task(QStringLiteral("Design"), site));
    finished(localTime(2024, 3, 10, 9), 30);
    finished(localTime(2024, 4, 2, 9), 120);
    ASSERT_TRUE(context->save());
    show();
    view.dayPickedByUser(QDate(2024, 3, 5));
    EXPECT_EQ(barDays(), (std::vector<QDate>{QDate(2024, 3, 5), QDate(2024, 3, 10)}));
    // Record-day flags are indexed from zero by day of month: index 4 is the 5th, index 9 the
    // 10th.
    EXPECT_TRUE(view.recordDays()[4]);
    EXPECT_TRUE(view.recordDays()[9]);

    view.stepMonths(1);
    EXPECT_EQ(view.grid().shownMonth(), QDate(2024, 4, 1));
    EXPECT_EQ(barDays(), std::vector<QDate>{QDate(2024, 4, 2)});
    // April has 30 days, and its only record, on the 2nd, sets index 1.
    EXPECT_EQ(view.recordDays().size(), 30u);
    EXPECT_TRUE(view.recordDays()[1]);
    EXPECT_EQ(view.grid().picked(), QDate(2024, 3, 5));
    // The pick stays on 5 March after stepping, so the list keeps that day while the bars and
    // flags follow the month shown.
    EXPECT_EQ(listed(), std::vector<OLEintrag *>{fifth}) << "the list keeps the picked day";

    view.stepMonths(1);
    EXPECT_TRUE(view.monthBars(style).empty()) << "May has no record: no bars, the chart hides";
    EXPECT_EQ(std::ranges::count(view.recordDays(), true), 0);

    view.stepMonths(-2);
    EXPECT_EQ(barDays(), (std::vector<QDate>{QDate(2024, 3, 5), QDate(2024, 3, 10)}));
    EXPECT_EQ(listed(), std::vector<OLEintrag *>{fifth});
}

// Shown today: every save that adds to the day reaches its list, and the bars follow edits of the
// month's records; a save elsewhere leaves the month's data as it was read.
TEST_F(CalendarViewPresenterTest, SavesRefreshTheDayAndTheMonthOnlyWhereTheyTouchIt)
{
    OLAufgabe *design = task(QStringLiteral("Design"), job(QStringLiteral("Website")));
    OLEintrag *morning = finished(localTime(2024, 3, 7, 8), 60, design);
    ASSERT_TRUE(context->save());
    show();
    // The month version read after the first save, to compare with later saves.
    const std::uint64_t read = view.monthVersion();

    finished(localTime(2023, 11, 2, 8), 60);
    ASSERT_TRUE(context->save());
    EXPECT_EQ(view.monthVersion(), read) << "a record of another month changes nothing here";

    OLEintrag *afternoon = finished(localTime(2024, 3, 7, 13), 30);
    ASSERT_TRUE(context->save());
    EXPECT_EQ(listed(), (std::vector<OLEintrag *>{morning, afternoon}));
    EXPECT_EQ(view.monthBars(style).taskNames(), (QStringList{QString(), QStringLiteral("Design")}));

    design->setName(QStringLiteral("Layout"));
    ASSERT_TRUE(context->save());
    EXPECT_EQ(view.monthBars(style).taskNames(), (QStringList{QString(), QStringLiteral("Layout")}));

    morning->setStopZeit(localTime(2024, 3, 7, 11));
    ASSERT_TRUE(context->save());
    // The morning record now runs from 08:00 to 11:00, three hours.
    EXPECT_DOUBLE_EQ(view.monthBars(style).hours(0, 1), 3.0) << "the edit of a listed record's stop";
}

// Picking today again after browsing: the title, the Home key, "startChronell" and a row's start
// button (whose new record runs from now).
TEST_F(CalendarViewPresenterTest, TodayIsPickedAgainAfterBrowsing)
{
    OLEintrag *earlier = finished(localTime(2024, 1, 15, 9), 60);
    ASSERT_TRUE(context->save());
    show();
    view.dayPickedByUser(QDate(2024, 1, 15));
    // From January, three months back shows October 2023, far from today.
    view.stepMonths(-3);
    view.zeigeHeuteTag();
    EXPECT_EQ(view.grid().picked(), QDate(2024, 3, 7));
    EXPECT_EQ(view.grid().shownMonth(), QDate(2024, 3, 1));
    view.newButtonPressed();
    // Today is picked again, so the new record starts at the present minute, 14:37.
    EXPECT_EQ(view.selectedRecord()->startZeit(), localTime(2024, 3, 7, 14, 37));

    view.dayPickedByUser(QDate(2024, 1, 15));
    ASSERT_EQ(listed(), std::vector<OLEintrag *>{earlier});
    // Row 0 is the only record of 15 January; its start button picks today and starts a new
    // running record there instead of changing the earlier one.
    view.rowStartStopPressed(0);
    EXPECT_EQ(view.grid().picked(), QDate(2024, 3, 7));
    OLEintrag *started = view.selectedRecord();
    ASSERT_TRUE(started);
    EXPECT_NE(started, earlier);
    EXPECT_FALSE(started->stopZeit());
    EXPECT_EQ(listed().back(), started);
}

TEST_F(CalendarViewPresenterTest, ARecordShownFromElsewherePicksItsDay)
{
    OLEintrag *older = finished(localTime(2023, 12, 24, 18), 15);
    ASSERT_TRUE(context->save());
    show();
    // The calendar moves to the record's day and month and selects it.
    view.showRecord(older);
    EXPECT_EQ(view.grid().picked(), QDate(2023, 12, 24));
    EXPECT_EQ(view.grid().shownMonth(), QDate(2023, 12, 1));
    EXPECT_EQ(view.selectedRecord(), older);
}

// What is typed belongs to the record it was typed for: a refused field keeps the day and its list.
TEST_F(CalendarViewPresenterTest, APickWaitsForWhatIsTyped)
{
    OLEintrag *today = finished(localTime(2024, 3, 7, 8), 30);
    ASSERT_TRUE(context->save());
    show();
    // A handler returning false refuses the typed text, which holds back both the pick and the new
    // record.
    view.setTypedTextHandler([] { return false; });
    view.grid().pick(QDate(2024, 3, 5)); // the control moves its grid before it tells
    view.dayPickedByUser(QDate(2024, 3, 5));
    // The grid that the control moved to the 5th is put back on the 7th.
    EXPECT_EQ(view.grid().picked(), QDate(2024, 3, 7));
    EXPECT_EQ(listed(), std::vector<OLEintrag *>{today});
    const std::size_t before = context->count(OLEintrag::entityName);
    view.newButtonPressed();
    EXPECT_EQ(context->count(OLEintrag::entityName), before);
}

} // namespace
