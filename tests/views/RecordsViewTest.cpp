#include "views/RecordsView.h"

#include "fakes/ScriptedDialogs.h"
#include "model/ModelBuilders.h"
#include "presentation/RecordFormPresenter.h"
#include "presentation/RecordsViewPresenter.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"
#include "util/Localization.h"
#include "views/DateTimeField.h"
#include "views/RecordsTableModel.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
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
        Clock::fix(localTime(2024, 3, 7, 10, 15));
        acmeSite = job(QStringLiteral("Website"), client(QStringLiteral("Acme")));
        otherSite = job(QStringLiteral("Website"), client(QStringLiteral("Other")));
        first = record(acmeSite, nullptr, localTime(2024, 3, 5, 9), localTime(2024, 3, 5, 10));
        second = record(otherSite, nullptr, localTime(2024, 3, 6, 9), localTime(2024, 3, 6, 10));
        EXPECT_TRUE(context->save());
        view.show();
        presenter.pageWillAppear();
    }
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
        const int index = box->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    ScriptedDialogs dialogs;
    RecordsViewPresenter presenter{*context, settings, dialogs};
    RecordFormPresenter form{settings};
    RecordsView view{presenter, form};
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

    choose(control<QComboBox>("RECORDS_FILTER_CLIENT"), QStringLiteral("Acme"));
    EXPECT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(control<QComboBox>("CSV_EXPORT_SPALTE_AUFTRAG")->currentText(), "Website (Acme)");
    QLabel *duration = control<QLabel>("RECORDS_TOTAL_DURATION");
    EXPECT_TRUE(duration->text().endsWith(QStringLiteral("…"))) << "the list shows before the sum";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !duration->text().endsWith(QStringLiteral("…")); }))
        << "summed once the view has painted";
    EXPECT_TRUE(duration->text().endsWith(QStringLiteral("01h 00m")));
    EXPECT_EQ(first->auftrag(), acmeSite) << "refreshing the form changes no record";
    EXPECT_EQ(second->auftrag(), otherSite);
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(RecordsViewTest, ARateThatIsNoNumberIsRefusedAndTheFieldShowsTheRecordAgain)
{
    second->setStundensatz(Decimal::fromInt(80));
    ASSERT_TRUE(context->save());
    presenter.updateView();
    QLineEdit *rate = control<QLineEdit>("CSV_EXPORT_SPALTE_STUNDENSATZ");
    ASSERT_EQ(rate->text(), "80");
    rate->setFocus();
    rate->selectAll();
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
    const QModelIndex cell = table->model()->index(row, RecordsTableModel::startStopColumn());
    table->scrollTo(cell);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    QCoreApplication::processEvents(); // the press runs once the table has done with the click
}

TEST_F(RecordsViewTest, TheRowButtonStartsANewRecordOnAFinishedOnesJobAndStopsARunningOne)
{
    auto *table = view.findChild<QTableView *>();
    const QAbstractItemModel *rows = table->model();
    ASSERT_EQ(rows->index(0, RecordsTableModel::startStopColumn()).data().toString(),
        Localization::text("RECORDS_ROW_START"));
    pressRowButton(table, 0);

    ASSERT_EQ(count<OLEintrag>(), 3u);
    ASSERT_EQ(rows->rowCount(), 3);
    auto *started = static_cast<OLEintrag *>(presenter.records().arrangedObjects().back());
    EXPECT_EQ(started->auftrag(), acmeSite) << "the job of the row pressed, not another of its name";
    EXPECT_FALSE(started->stopZeit());
    EXPECT_EQ(presenter.selectedRecord(), started);
    EXPECT_EQ(rows->index(2, RecordsTableModel::startStopColumn()).data().toString(),
        Localization::text("RECORDS_ROW_STOP"));
    EXPECT_FALSE(context->hasChanges()) << "saved at once";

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
    const auto recordStart = [this] { return second->startZeit().value(); };
    const auto periodStart = [this] { return presenter.period()->start(); };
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
    for (const auto &each : cases) {
        SCOPED_TRACE(each.typed);
        QLineEdit *field = control<QLineEdit>(each.field);
        ASSERT_TRUE(field);
        const Timestamp before = each.value();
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
    QTest::mouseClick(from->calendarButton(), Qt::LeftButton);
    QCalendarWidget *days = from->calendar();
    ASSERT_TRUE(days->isVisible());
    EXPECT_EQ(days->selectedDate(), QDate(2024, 3, 5)) << "the calendar opens on the day shown";
    EXPECT_EQ(presenter.period()->start(), firstShown) << "opening it changes nothing";

    Q_EMIT days->clicked(QDate(2024, 3, 6));
    EXPECT_FALSE(days->isVisible());
    EXPECT_EQ(presenter.period()->start(), localTime(2024, 3, 6));
    EXPECT_EQ(from->lineEdit()->text(), "3/6/24");
}

} // namespace
