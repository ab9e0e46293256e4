#pragma once

#include "presentation/ColorSet.h"
#include "presentation/MonthBars.h"
#include "presentation/MonthGrid.h"
#include "presentation/RecordListPresenter.h"

#include <QDate>

#include <cstdint>
#include <optional>
#include <vector>

class OLMStyleUtil;
struct SaveNotification;

// The calendar view without its widgets: the month calendar (the month shown and the day picked),
// the record list of the picked day with its form, totals and actions (RecordListPresenter), and
// the month's data: its records, the days that hold one, and the stacked bars of hours per day and
// task. The month's data is read again when the month shown changes and when a save touched it, not
// at every refresh. New makes a running record on the picked day. At the first starts the help and
// the welcome layers show.
class CalendarViewPresenter final : public RecordListPresenter {
public:
    CalendarViewPresenter(ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs);

    MonthGrid &grid() { return grid_; }
    const MonthGrid &grid() const { return grid_; }

    void updateView() override;
    // The list holds the records of the picked day, archived ones hidden as the setting says.
    void setzeFilterPredicates() override;

    // A day picked with the mouse, the keys or the title: the list shows its records.
    void dayPickedByUser(QDate day);
    // The month shown moves; the pick and its list stay.
    void stepMonths(int months);
    // The grid's month changed (the control stepped it): the dots and the bars follow.
    void followShownMonth();
    // Shows and picks today.
    void zeigeHeuteTag();
    // Every save of the main context, merged changes included: the month is read again when the
    // save touched its data, and the day's list is applied again while the view is shown.
    void updateCalendarView(const SaveNotification &saved);

    // The month shown: its records (earliest start first), one flag per day (day 1 first) for the
    // days that hold one, and the bars (rebuilt only with the month's data or the appearance).
    const std::vector<OLEintrag *> &monthRecords();
    const std::vector<bool> &recordDays();
    const MonthBars &monthBars(const OLMStyleUtil &style);
    // Counts the readings of the month's data that found it changed.
    std::uint64_t monthVersion() const { return monthVersion_; }

    // A running record on the picked day at the present time of day without seconds, selected; in
    // single-record mode the running records end first.
    void newButtonPressed() override;

    bool hasWelcomeLayer() const override { return true; }
    bool welcomeLayerShown() const override { return welcomeShown_; }
    void showWelcomeLayer() override;
    void hideWelcomeLayer() override;

    // Below these start counts the help layer (2) and the welcome layer (3) show at the start.
    static constexpr int helpLayerStarts = 2;
    static constexpr int welcomeLayerStarts = 3;

protected:
    // Picks the record's day.
    void bringIntoList(OLEintrag &record) override;
    // The new record runs from now: today is picked.
    void startedFromRow(OLEintrag *started) override;

private:
    void showPickedDay();
    void setWelcomeLayerShown(bool shown);
    // Reads the month shown when it is not the month read, or a save touched it.
    void ensureMonth();
    // Reads the month shown; its data counts as changed when its records differ.
    void readMonth();
    bool touchesMonth(const SaveNotification &saved) const;

    MonthGrid grid_;
    // The day whose records the list holds.
    QDate listedDay_;
    QDate readMonth_;
    bool monthStale_ = false;
    std::vector<OLEintrag *> monthRecords_;
    std::vector<bool> recordDays_;
    std::uint64_t monthVersion_ = 0;
    struct Bars {
        MonthBars bars;
        std::uint64_t monthVersion;
        Appearance appearance;
    };
    std::optional<Bars> bars_;
    bool welcomeShown_ = false;
};
