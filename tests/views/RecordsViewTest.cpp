/*
 * Drives the records window through its real widgets, fed by a records presenter and a form
 * presenter over a model of two clients with one record each. The fixture fixes the clock, builds
 * and saves the model, shows the view and only then calls pageWillAppear, as the window does. Each
 * test clicks, types or presses keys as a user or screen reader would. It then checks the model
 * objects, whether the context still holds unsaved changes, and what accessibility reports for
 * labels and figures.
 */
#include "views/RecordsView.h"

#include "fakes/ScriptedDialogs.h"
#include "model/ModelBuilders.h"
#include "presentation/RecordFormPresenter.h"
#include "presentation/RecordsTableModel.h"
#include "presentation/RecordsViewPresenter.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"
#include "util/DecimalFormatting.h"
#include "util/Localization.h"
#include "views/DateTimeField.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <optional>

namespace {

// Two clients with a job "Website" each, a record on each; the view shown as the window shows it.
class RecordsViewTest : public ModelTest {
protected:
    RecordsViewTest()
    {
        // A fixed clock of 7 March 2024, 10:15 makes today and the stop time of a pressed row
        // predictable; a test may fix it again later.
        Clock::fix(localTime(2024, 3, 7, 10, 15));
        acmeSite = job(QStringLiteral("Website"), client(QStringLiteral("Acme")));
        otherSite = job(QStringLiteral("Website"), client(QStringLiteral("Other")));
        // Each record lasts one hour, 9 to 10 on the 5th and the 6th, so a filter that keeps one
        // record sums to exactly one hour.
        first = record(acmeSite, nullptr, localTime(2024, 3, 5, 9), localTime(2024, 3, 5, 10));
        second = record(otherSite, nullptr, localTime(2024, 3, 6, 9), localTime(2024, 3, 6, 10));
        // Saving here lets every test start from a context without changes, which several tests
        // check with hasChanges at the end.
        EXPECT_TRUE(context->save());
        view.show();
        presenter.pageWillAppear();
    }
    // Matches the localized text of the key against each control's accessible name. When nothing
    // matches it adds a non-fatal failure and returns null, so callers assert on the result before
    // using it.
    template <class Control> Control *control(const char *accessibleName)
    {
        const QString name = Localization::text(accessibleName);
        for (Control *found : view.findChildren<Control *>())
            if (found->accessibleName() == name)
                return found;
        ADD_FAILURE() << accessibleName;
        return nullptr;
    }
    // Chooses an item as a user does: the keyboard moves the box, and the box says it was activated.
    static void choose(QComboBox *box, const QString &title)
    {
        // findText gives -1 when no item has that title. The assertion then returns from this
        // helper only, and the test goes on.
        const int index = box->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt emits only for user interaction,
        // so it is emitted by hand for the view to react as to a choice.
        Q_EMIT box->activated(index);
    }

    // Members are built in declaration order: the settings file lives in the temporary folder, the
    // presenter needs settings and dialogs, and the view needs both presenters.
    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    ScriptedDialogs dialogs;
    RecordsViewPresenter presenter{*context, settings, dialogs};
    RecordFormPresenter form{settings};
    RecordsView view{presenter, form};
    // Set in the constructor; the records and jobs belong to the context.
    OLAuftrag *acmeSite = nullptr;
    OLAuftrag *otherSite = nullptr;
    OLEintrag *first = nullptr;
    OLEintrag *second = nullptr;
};

TEST_F(RecordsViewTest, TheListTheFormAndTheTotalsFollowTheFilter)
{
    auto *table = view.findChild<QTableView *>();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->model()->rowCount(), 2);
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1) << "the last row is selected";
    EXPECT_EQ(control<QComboBox>("CSV_EXPORT_SPALTE_AUFTRAG")->currentText(), "Website (Other)");

    // Choosing Acme leaves only the first record, so the job box follows to that record's job.
    choose(control<QComboBox>("RECORDS_FILTER_CLIENT"), QStringLiteral("Acme"));
    EXPECT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(control<QComboBox>("CSV_EXPORT_SPALTE_AUFTRAG")->currentText(), "Website (Acme)");
    auto *duration = view.findChild<QLabel *>(QStringLiteral("RECORDS_TOTAL_DURATION"));
    ASSERT_TRUE(duration);
    // Right after the filter changes, the duration label still ends in an ellipsis; qWaitFor then
    // polls until the sum replaces it.
    EXPECT_TRUE(duration->text().endsWith(QStringLiteral("…"))) << "the list shows before the sum";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !duration->text().endsWith(QStringLiteral("…")); }))
        << "summed once the view has painted";
    // One record from 9 to 10 gives one hour.
    EXPECT_TRUE(duration->text().endsWith(QStringLiteral("01h 00m")));
    // A screen reader reads each figure as the figure itself, not as its caption.
    const RecordsViewPresenter::Totals totals = presenter.totals();
    // For each figure, some visible label must have that figure as its accessible name.
    for (const QString &figure : {totals.totalHoursString, totals.totalRevenueString}) {
        bool read = false;
        for (QLabel *label : view.findChildren<QLabel *>())
            read = read
                || (label->isVisible()
                    && QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name) == figure);
        EXPECT_TRUE(read) << figure.toStdString();
    }
    EXPECT_EQ(first->auftrag(), acmeSite) << "refreshing the form changes no record";
    EXPECT_EQ(second->auftrag(), otherSite);
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(RecordsViewTest, ARateThatIsNoNumberIsRefusedAndTheFieldShowsTheRecordAgain)
{
    // The rate is saved and the view refreshed so the field starts from the text 80.
    second->setStundensatz(Decimal::fromInt(80));
    ASSERT_TRUE(context->save());
    presenter.updateView();
    QLineEdit *rate = control<QLineEdit>("CSV_EXPORT_SPALTE_STUNDENSATZ");
    ASSERT_EQ(rate->text(), "80");
    rate->setFocus();
    rate->selectAll();
    // After selectAll the typed word replaces 80. Return commits it, and the view refuses it: the
    // record keeps 80, the field shows 80 again, and formError names the typed text.
    QTest::keyClicks(rate, QStringLiteral("eighty"));
    QTest::keyClick(rate, Qt::Key_Return);
    EXPECT_EQ(second->stundensatz(), Decimal::fromInt(80));
    EXPECT_EQ(rate->text(), "80");
    EXPECT_TRUE(
        view.findChild<QLabel *>(QStringLiteral("formError"))->text().contains(QStringLiteral("eighty")));
}

// The button cell of a row, pressed with the mouse as a user does.
void pressRowButton(QTableView *table, int row)
{
    // The cell is scrolled into view first so that its visual rectangle lies in the viewport where
    // the click lands.
    const QModelIndex cell = table->model()->index(row, RecordsTableModel::startStopColumn());
    table->scrollTo(cell);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    QCoreApplication::processEvents(); // the press runs once the table has done with the click
}

TEST_F(RecordsViewTest, TheRowButtonStartsANewRecordOnAFinishedOnesJobAndStopsARunningOne)
{
    auto *table = view.findChild<QTableView *>();
    const QAbstractItemModel *rows = table->model();
    // Row 0 is the first record, a finished one, so its button offers Start.
    ASSERT_EQ(rows->index(0, RecordsTableModel::startStopColumn()).data().toString(),
        Localization::text("RECORDS_ROW_START"));
    pressRowButton(table, 0);

    // The press adds a third record and a third row; that it is saved at once is checked further
    // down.
    ASSERT_EQ(count<OLEintrag>(), 3u);
    ASSERT_EQ(rows->rowCount(), 3);
    // The new record is the last of the arranged objects and therefore row 2.
    auto *started = static_cast<OLEintrag *>(presenter.records().arrangedObjects().back());
    EXPECT_EQ(started->auftrag(), acmeSite) << "the job of the row pressed, not another of its name";
    EXPECT_FALSE(started->stopZeit());
    EXPECT_EQ(presenter.selectedRecord(), started);
    EXPECT_EQ(rows->index(2, RecordsTableModel::startStopColumn()).data().toString(),
        Localization::text("RECORDS_ROW_STOP"));
    EXPECT_FALSE(context->hasChanges()) << "saved at once";

    // The clock stands at 11:40:30, and the stored stop time is 11:40, without the seconds.
    Clock::fix(localTime(2024, 3, 7, 11, 40, 30));
    pressRowButton(table, 2);
    EXPECT_EQ(started->stopZeit(), localTime(2024, 3, 7, 11, 40));
    EXPECT_EQ(count<OLEintrag>(), 3u);
    EXPECT_FALSE(context->hasChanges());
}

// Times read as the locale writes them; a refused text leaves the value alone, shows the message
// and gives the field its old text back.
TEST_F(RecordsViewTest, TimesAreTypedInTheLocalesShortFormAndTheSkippedHourIsRefused)
{
    // Read through lambdas so each case sees the value as it stands after the edit.
    const auto recordStart = [this] { return second->startZeit().value(); };
    const auto periodStart = [this] { return presenter.period()->start(); };
    // An empty expected value means the text must be refused; messageLabel is the object name of
    // the label that shows the error.
    const struct {
        const char *field;
        const char *typed;
        std::function<Timestamp()> value;
        std::optional<Timestamp> expected; // none: refused
        const char *message;
        const char *messageLabel;
    } cases[] = {
        {"CSV_EXPORT_SPALTE_STARTZEIT", "3/6/24, 8:30 AM", recordStart, localTime(2024, 3, 6, 8, 30), "",
            "formError"},
        {"CSV_EXPORT_SPALTE_STARTZEIT", "3/31/24, 2:30 AM", recordStart, std::nullopt, "does not exist",
            "formError"},
        {"CSV_EXPORT_SPALTE_STARTZEIT", "tomorrow", recordStart, std::nullopt, "is not a date and time",
            "formError"},
        {"RECORDS_PERIOD_FROM", "3/6/24", periodStart, localTime(2024, 3, 6), "", "periodError"},
        {"RECORDS_PERIOD_FROM", "3/6", periodStart, std::nullopt, "is not a date", "periodError"},
    };
    // The cases share their fields, so after the first case sets the start to 8:30, the two
    // refusals that follow must leave 8:30.
    for (const auto &each : cases) {
        SCOPED_TRACE(each.typed);
        QLineEdit *field = control<QLineEdit>(each.field);
        ASSERT_TRUE(field);
        const Timestamp before = each.value();
        // The shown text is kept so a refusal can be checked to restore it.
        const QString shownBefore = field->text();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(each.typed));
        QTest::keyClick(field, Qt::Key_Return);
        const QString message = view.findChild<QLabel *>(QString::fromLatin1(each.messageLabel))->text();
        if (each.expected) {
            EXPECT_EQ(each.value(), *each.expected);
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        } else {
            EXPECT_EQ(each.value(), before);
            EXPECT_EQ(field->text(), shownBefore);
            EXPECT_TRUE(message.contains(QString::fromLatin1(each.message))) << message.toStdString();
        }
    }
}

TEST_F(RecordsViewTest, ADayPickedInTheCalendarIsTheUsersEdit)
{
    DateTimeField *from = control<DateTimeField>("RECORDS_PERIOD_FROM");
    ASSERT_TRUE(from);
    const Timestamp firstShown = presenter.period()->start();
    // Opening the calendar must not touch the period, which is checked before any day is picked.
    QTest::mouseClick(from->calendarButton(), Qt::LeftButton);
    QCalendarWidget *days = from->calendar();
    ASSERT_TRUE(days->isVisible());
    EXPECT_EQ(days->selectedDate(), QDate(2024, 3, 5)) << "the calendar opens on the day shown";
    EXPECT_EQ(presenter.period()->start(), firstShown) << "opening it changes nothing";

    EXPECT_EQ(days->firstDayOfWeek(), Qt::Monday) << "weeks begin on Monday, as the week filter's do";

    // The clicked signal is emitted directly, as a click on a day cell would emit it; the view
    // closes the popup and sets the period start to midnight of that day.
    Q_EMIT days->clicked(QDate(2024, 3, 6));
    EXPECT_FALSE(days->isVisible());
    EXPECT_EQ(presenter.period()->start(), localTime(2024, 3, 6));
    // The field then shows the day in the locale's short date form.
    EXPECT_EQ(from->lineEdit()->text(), "3/6/24");
}

// Typed into the form for the selected record, then a command that selects another record: the
// text goes to the record it was typed for, before the command, and Tab afterwards changes nothing.
TEST_F(RecordsViewTest, WhatIsTypedGoesToTheRecordItWasTypedFor)
{
    // The window must be active for focus and key events to reach the fields.
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // As a screen reader presses a button: the focus stays in the field, and the button is
    // clicked a moment later.
    const auto press = [this](const char *key) {
        // Each key gets its own command. The press goes through the accessible action, and wait
        // blocks until the queued click arrives or Qt's default timeout passes.
        return [this, key] {
            QPushButton *button = control<QPushButton>(key);
            QSignalSpy clicked(button, &QPushButton::clicked);
            QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
            EXPECT_TRUE(clicked.wait());
        };
    };
    const struct {
        const char *name;
        std::function<void()> command;
    } commands[] = {
        {"Ctrl+D", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier); }},
        {"New", press("RECORDS_NEW")},
        {"Duplicate", press("BUTTON_TITLE_DUPLIZIEREN")},
    };
    const struct {
        const char *field;
        const char *typed;
        std::function<QString(const OLEintrag *)> value;
    } fields[] = {
        {"CSV_EXPORT_SPALTE_NOTIZ", "for the second",
            [](const OLEintrag *record) { return record->notiz(); }},
        {"CSV_EXPORT_SPALTE_STUNDENSATZ", "75",
            [](const OLEintrag *record) {
                // A record without a rate reads as an empty string, the same as an empty field.
                return record->stundensatz() ? decimalNumberToString(record->stundensatz()) : QString();
            }},
    };
    for (const auto &field : fields) {
        for (const auto &command : commands) {
            SCOPED_TRACE(std::string(field.field) + ", " + command.name);
            // Both values are cleared and saved so that every round starts from an empty note and
            // rate with no changes.
            second->setNotiz(std::nullopt);
            second->setStundensatz(std::nullopt);
            ASSERT_TRUE(context->save());
            presenter.selectRecord(second);
            QLineEdit *edit = control<QLineEdit>(field.field);
            edit->setFocus();
            // No Return or Tab follows, so the text is still pending in the field when the command
            // runs.
            QTest::keyClicks(edit, QString::fromUtf8(field.typed));
            command.command();
            OLEintrag *now = presenter.selectedRecord();
            ASSERT_NE(now, second) << "the command selected another record";
            const QString valueBeforeTab = field.value(now);
            EXPECT_EQ(edit->text(), valueBeforeTab) << "the field shows the record selected now";
            // Tab after the command must not carry the typed text to the newly selected record.
            QTest::keyClick(edit, Qt::Key_Tab);
            EXPECT_EQ(field.value(second), QString::fromUtf8(field.typed));
            EXPECT_EQ(field.value(now), valueBeforeTab) << "Tab took nothing to the other record";
            EXPECT_FALSE(context->hasChanges());
        }
    }
}

// Tab, Shift+Tab and Ctrl+Tab leave the list; its arrow keys move between rows.
TEST_F(RecordsViewTest, TabLeavesTheListAndTheArrowKeysMoveBetweenRows)
{
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto *table = view.findChild<QTableView *>();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } leaving[]
        = {{Qt::Key_Tab, {}}, {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Tab, Qt::ControlModifier}};
    for (const auto &each : leaving) {
        SCOPED_TRACE(QKeySequence(each.key | each.modifiers).toString().toStdString());
        table->setFocus();
        ASSERT_TRUE(table->hasFocus());
        // Ctrl+Tab is sent to the table as well, and the focus must leave it like a plain Tab.
        QTest::keyClick(table, each.key, each.modifiers);
        EXPECT_FALSE(table->hasFocus());
    }
    table->setFocus();
    // The second record, the last row, is selected when the view appears, so Up moves to the
    // first.
    ASSERT_EQ(presenter.selectedRecord(), second);
    QTest::keyClick(table, Qt::Key_Up);
    EXPECT_EQ(presenter.selectedRecord(), first);
}

// Each dropdown of the filter bar and each control of the form is labelled by the text shown beside
// it, as a screen reader announces it; a running record has neither a stop field nor its label.
TEST_F(RecordsViewTest, EachControlIsLabelledByItsVisibleLabelAndARunningRecordShowsNoStop)
{
    for (const char *key : {"RECORDS_FILTER_CLIENT", "RECORDS_FILTER_JOB", "RECORDS_FILTER_TASK",
             "RECORDS_SORT", "CSV_EXPORT_SPALTE_AUFTRAG", "CSV_EXPORT_SPALTE_AUFGABE",
             "CSV_EXPORT_SPALTE_STUNDENSATZ", "RECORDS_SURCHARGE", "RECORDS_SURCHARGE_TYPE",
             "RECORDS_DEDUCTION", "RECORDS_DEDUCTION_TYPE", "CSV_EXPORT_SPALTE_NOTIZ"}) {
        SCOPED_TRACE(key);
        QWidget *control = this->control<QWidget>(key);
        ASSERT_TRUE(control);
        // Exactly one label relation is expected, and its name must be the same localized text as
        // the control's own key.
        const auto labels = QAccessible::queryAccessibleInterface(control)->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front().first->text(QAccessible::Name), Localization::text(key));
    }

    // Finds the label whose buddy is the stop field, or null when no label has it.
    const auto stopLabel = [this](DateTimeField *stop) {
        for (QLabel *label : view.findChildren<QLabel *>())
            if (label->buddy() == stop)
                return label;
        return static_cast<QLabel *>(nullptr);
    };
    DateTimeField *stop = control<DateTimeField>("CSV_EXPORT_SPALTE_STOPZEIT");
    ASSERT_TRUE(stop);
    ASSERT_TRUE(stopLabel(stop));
    EXPECT_TRUE(stopLabel(stop)->isVisible());
    // Clearing the stop time makes the second record a running one; once that is saved, the stop
    // field and its label are hidden.
    second->setStopZeit(std::nullopt);
    ASSERT_TRUE(context->save());
    EXPECT_FALSE(stop->isVisible());
    EXPECT_FALSE(stopLabel(stop)->isVisible()) << "no label beside nothing";
}

} // namespace
