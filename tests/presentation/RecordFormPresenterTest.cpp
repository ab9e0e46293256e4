/*
 * Checks the record form's presenter against a small model: two clients, three jobs and two tasks,
 * and one record booked on Acme's Website and its Design task, saved before each test. The
 * presenter is bound to that record with setRecord. Each user action on a job, amount, time, type
 * or note returns a Status. The tests check that Status, the record's fields afterwards, and that
 * the context holds no unsaved changes, so an accepted edit is saved at once. The last test builds
 * a store on disk whose updates fail and checks how that failure is worded.
 */
#include "presentation/RecordFormPresenter.h"

#include "model/ModelBuilders.h"
#include "model/OLEintrag.h"
#include "presentation/StoreOnDisk.h"
#include "store/StoreErrors.h"
#include "support/FailingWrites.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"
#include "util/DecimalFormatting.h"

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

using Amount = RecordFormPresenter::Amount;

class RecordFormPresenterTest : public ModelTest {
protected:
    // The other client's Website makes two jobs share a title, and Hosting gives a third title to
    // sort. Copy lies on the other Website, so switching jobs changes the task list. The save
    // comes before setRecord, so each test starts with nothing unsaved.
    RecordFormPresenterTest()
    {
        acme = client(QStringLiteral("Acme"));
        other = client(QStringLiteral("Other"));
        acmeSite = job(QStringLiteral("Website"), acme);
        otherSite = job(QStringLiteral("Website"), other);
        job(QStringLiteral("Hosting"), other);
        design = task(QStringLiteral("Design"), acmeSite);
        task(QStringLiteral("Copy"), otherSite);
        booked = record(acmeSite, design, localTime(2024, 3, 5, 9), localTime(2024, 3, 5, 10));
        EXPECT_TRUE(context->save());
        form.setRecord(booked);
    }
    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    // Members are built in declaration order, so settings already exists when form is built from
    // it.
    RecordFormPresenter form{settings};
    OLAuftraggeber *acme = nullptr;
    OLAuftraggeber *other = nullptr;
    OLAuftrag *acmeSite = nullptr;
    OLAuftrag *otherSite = nullptr;
    OLAufgabe *design = nullptr;
    OLEintrag *booked = nullptr;
};

// Two jobs of one name are two items, each with its client; choosing the second books the record
// on that very job.
TEST_F(RecordFormPresenterTest, JobsOfOneNameAreToldApartAndTheChosenOneIsBooked)
{
    // Items are sorted by title with None last; a title two jobs share gets each job's client in
    // brackets.
    const std::vector<RecordFormPresenter::Item> jobs = form.jobItems();
    EXPECT_EQ(RecordFormPresenter::titlesOf(jobs),
        QStringList({"Hosting", "Website (Acme)", "Website (Other)", "None"}));
    // indexOf finds an item by the object it stands for; Acme's Website is item 1 of the four.
    EXPECT_EQ(RecordFormPresenter::indexOf(jobs, acmeSite), 1);
    EXPECT_EQ(RecordFormPresenter::titlesOf(form.taskItems()), QStringList({"Design", "None"}))
        << "the tasks of the record's job";

    // Item 2 is Website (Other); the record moves to that job and loses Design, which belongs to
    // Acme's Website.
    ASSERT_TRUE(form.jobChosenByUser(jobs[2]));
    EXPECT_EQ(booked->auftrag(), otherSite);
    EXPECT_EQ(booked->aufgabe(), nullptr) << "the old job's task goes";
    EXPECT_EQ(RecordFormPresenter::titlesOf(form.taskItems()), QStringList({"Copy", "None"}));
    EXPECT_FALSE(context->hasChanges());

    // The last item, None, takes the job off the record.
    ASSERT_TRUE(form.jobChosenByUser(jobs.back()));
    EXPECT_EQ(booked->auftrag(), nullptr);
    // A null job maps to the None item, index 3.
    EXPECT_EQ(RecordFormPresenter::indexOf(form.jobItems(), booked->auftrag()), 3) << "no job: the last item";
    EXPECT_EQ(RecordFormPresenter::titlesOf(form.taskItems()), QStringList({"Copy", "Design", "None"}))
        << "no job: every task";
}

// An empty amount shows what applies instead; one the record sets shows nothing more.
TEST_F(RecordFormPresenterTest, AnEmptyAmountShowsTheValueInForce)
{
    // The rate is set on the client alone, so the hint names the client it comes from.
    acme->setStundensatz(Decimal::fromInt(80));
    EXPECT_EQ(form.inheritedHint(Amount::rate), "80.00 from Acme");
    // No level sets a surcharge, so the hint reads "none".
    EXPECT_EQ(form.inheritedHint(Amount::surcharge), "none");
    // Once the record sets its own rate, the hint is empty.
    ASSERT_TRUE(form.amountEditedByUser(Amount::rate, QStringLiteral("90")));
    EXPECT_EQ(form.inheritedHint(Amount::rate), QString());
}

// Text that is not a number is refused and leaves the amount; empty text means inherit.
TEST_F(RecordFormPresenterTest, AmountsTakeNumbersOfTheLocaleAndRefuseOtherText)
{
    booked->setStundensatz(Decimal::fromInt(80));
    struct Case {
        const char *locale;
        const char *text;
        bool taken;
        std::optional<Decimal> stored;
    };
    // "95.50" under en_US and "95,50" under de_DE both give 95.5, so the decimal separator follows
    // the locale set for the case. Blank text is taken and clears the rate. Words, a number with a
    // unit, or "%2" are refused and leave 80.
    const Case cases[] = {
        {"en_US", "95.50", true, Decimal::fromDouble(95.5)},
        {"de_DE", "95,50", true, Decimal::fromDouble(95.5)},
        {"en_US", "  ", true, std::nullopt},
        {"en_US", "ninety", false, Decimal::fromInt(80)},
        {"en_US", "12 h", false, Decimal::fromInt(80)},
        {"en_US", "%2", false, Decimal::fromInt(80)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        UserLocale::set(QString::fromLatin1(c.locale));
        // Each case starts again from a saved rate of 80, so a case that is taken does not carry
        // into the next.
        booked->setStundensatz(Decimal::fromInt(80));
        ASSERT_TRUE(context->save());
        const Status edited = form.amountEditedByUser(Amount::rate, QString::fromLatin1(c.text));
        EXPECT_EQ(bool(edited), c.taken);
        if (!edited) {
            // A refusal's message quotes the text as typed.
            EXPECT_TRUE(edited.error().message.contains(QString::fromLatin1(c.text)));
        }
        EXPECT_EQ(booked->stundensatz(), c.stored);
        // Whether the text was taken or refused, nothing is left unsaved.
        EXPECT_FALSE(context->hasChanges());
    }
}

// The record runs from 9:00 to 10:00 on 5 March; a stop at 8:00 would lie before its start.
TEST_F(RecordFormPresenterTest, AStopBeforeTheStartIsRefused)
{
    const Status early = form.stopEditedByUser(localTime(2024, 3, 5, 8));
    ASSERT_FALSE(early);
    EXPECT_EQ(booked->stopZeit(), localTime(2024, 3, 5, 10));
    // A start at 11:00 lies after the 10:00 stop and is refused in the same way.
    EXPECT_FALSE(form.startEditedByUser(localTime(2024, 3, 5, 11)));
    EXPECT_EQ(booked->startZeit(), localTime(2024, 3, 5, 9));

    // A stop equal to the start is accepted.
    EXPECT_TRUE(form.stopEditedByUser(localTime(2024, 3, 5, 9)));
    EXPECT_EQ(booked->stopZeit(), localTime(2024, 3, 5, 9)) << "a record of no length is allowed";
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(RecordFormPresenterTest, TypeSwitchesMapSegmentZeroToTypeZeroAndAnyOtherToOne)
{
    // Segment 2 is neither 0 nor 1 and still maps to type 1, and typeSegment reads back segment 1.
    ASSERT_TRUE(form.typeChosenByUser(Amount::surcharge, 2));
    EXPECT_EQ(booked->zuschlagTyp(), 1);
    EXPECT_EQ(form.typeSegment(Amount::surcharge), 1);
    // Deduction goes to 1 and back to 0; the surcharge type set before stays 1, so each amount
    // keeps its own type.
    ASSERT_TRUE(form.typeChosenByUser(Amount::deduction, 1));
    ASSERT_TRUE(form.typeChosenByUser(Amount::deduction, 0));
    EXPECT_EQ(booked->abzugTyp(), 0);
    EXPECT_EQ(booked->zuschlagTyp(), 1);
}

// An edit the store cannot save is told in the store's terms (what it amounts to for the file), never
// in SQLite's own words with the statement and the table.
TEST(RecordFormStoreTest, AnEditTheStoreCannotSaveIsToldInTheStoresWords)
{
    QTemporaryDir data;
    StoreOnDisk host(data.path());
    // Inserts an empty record and saves it, so the note edit below is an UPDATE of an existing
    // row.
    auto *record = static_cast<OLEintrag *>(host.mainContext().insertNewObject(OLEintrag::entityName));
    ASSERT_TRUE(host.mainContext().save());
    const QString store = QDir(data.path()).filePath(QStringLiteral("db.sqlite"));
    sqlite3 *connection = nullptr;
    // A separate connection to the same database file arms FailingWrites for UPDATE statements on
    // the OLEintrag table, scoped to the file, with its own engine message. That connection is
    // closed before the presenter writes.
    ASSERT_EQ(sqlite3_open(store.toUtf8().constData(), &connection), SQLITE_OK);
    FailingWrites::set(
        connection, {{"OLEintrag"}, {"UPDATE"}, FailingWrites::Scope::File}, true, "raw words of the engine");
    sqlite3_close(connection);

    OLBenutzerEinstellungen settings(data.filePath(QStringLiteral("chronell.conf")));
    // This form is given the store's path as well as the settings.
    RecordFormPresenter form(settings, store);
    form.setRecord(record);
    const Status noted = form.noteEditedByUser(QStringLiteral("Review"));
    ASSERT_FALSE(noted);
    // The failure carries the store's error domain; neither its message nor its details may hold
    // the engine's words or the statement keyword.
    EXPECT_EQ(noted.error().domain, StoreErrors::domain);
    EXPECT_FALSE(noted.error().message.contains(QStringLiteral("raw words"))
        || noted.error().details.contains(QStringLiteral("UPDATE")))
        << noted.error().message.toStdString() << " " << noted.error().details.toStdString();
}

} // namespace
