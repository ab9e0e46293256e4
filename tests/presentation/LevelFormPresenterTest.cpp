/*
 * Tests the presenter behind the form that edits one client, job or task: its parent dropdown, its
 * amounts, its type segments and rounding choices, its name and note, and the hint of values
 * inherited from parents. Each test builds objects with the ModelTest helpers, saves them, points
 * the presenter at an entity with setEntity and then drives it through the ChosenByUser and
 * EditedByUser calls as the window would. Checks read both the entity and the context, and every
 * accepted edit leaves hasChanges false, so each edit is saved as it is made. Settings live in a
 * config file inside a per-test temporary folder, so the hide-archived choice of one test cannot
 * reach another.
 */
#include "presentation/LevelFormPresenter.h"

#include "model/ModelBuilders.h"
#include "support/QtPrinting.h"
#include "util/DecimalFormatting.h"
#include "util/Localization.h"

#include <QTemporaryDir>

namespace {

using Amount = LevelFormPresenter::Amount;

class LevelFormPresenterTest : public ModelTest {
protected:
    // The folder must be declared before settings, because the settings initializer calls
    // folder.filePath and members are built in declaration order.
    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    LevelFormPresenter form{settings};
};

// A job under an archived client while archived clients are hidden: the dropdown still shows that
// client, so a refresh never shows (and a later save never takes) another client as the job's.
TEST_F(LevelFormPresenterTest, TheParentDropdownShowsAParentTheListWouldHide)
{
    OLAuftraggeber *old = client(QStringLiteral("Old"));
    old->setArchiviert(true);
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    OLAuftrag *site = job(QStringLiteral("Website"), old);
    ASSERT_TRUE(context->save());
    settings.setVersteckeArchivierteObjekte(true);
    form.setEntity(site);

    const std::vector<LevelFormPresenter::Item> items = form.parentItems();
    ASSERT_EQ(items.size(), 3u); // the job's own client, Acme, none
    const int shown = form.parentIndex(items);
    EXPECT_EQ(items[std::size_t(shown)].object, old);
    EXPECT_EQ(items[std::size_t(shown)].title, "Old");
    EXPECT_EQ(items.back().object, nullptr);

    // Choosing what is shown changes nothing; choosing another client moves the job.
    ASSERT_TRUE(form.parentChosenByUser(items[std::size_t(shown)]));
    // Choosing the entry already shown keeps Old as the client; choosing Acme then moves the job
    // and saves the move.
    EXPECT_EQ(site->auftraggeber(), old);
    const auto other = std::ranges::find_if(items, [&](const auto &item) { return item.object == acme; });
    ASSERT_TRUE(form.parentChosenByUser(*other));
    EXPECT_EQ(site->auftraggeber(), acme);
    EXPECT_FALSE(context->hasChanges());
    // With Old no longer the job's client, the hide-archived setting drops it, leaving only Acme
    // and the none entry.
    EXPECT_EQ(form.parentItems().size(), 2u) << "the archived client is no longer the job's";
}

// Jobs of equal names show their clients, as in the record form; a task's parent moves with its
// records.
TEST_F(LevelFormPresenterTest, ATaskChoosesAmongJobsToldApartByTheirClients)
{
    OLAuftrag *acmeSite = job(QStringLiteral("Website"), client(QStringLiteral("Acme")));
    OLAuftrag *globexSite = job(QStringLiteral("Website"), client(QStringLiteral("Globex")));
    OLAufgabe *design = task(QStringLiteral("Design"), acmeSite);
    OLEintrag *booked = record(acmeSite, design);
    ASSERT_TRUE(context->save());
    form.setEntity(design);
    const std::vector<LevelFormPresenter::Item> items = form.parentItems();
    // The two jobs both named Website are told apart by their client in parentheses, and the none
    // entry comes last.
    EXPECT_EQ(RecordFormPresenter::titlesOf(items),
        QStringList({"Website (Acme)", "Website (Globex)", Localization::text("DROPDOWN_NONE")}));
    EXPECT_EQ(items[std::size_t(form.parentIndex(items))].object, acmeSite);
    ASSERT_TRUE(form.parentChosenByUser(items[1]));
    EXPECT_EQ(design->auftrag(), globexSite);
    // Moving the task to the Globex job also moved the record booked on that task, so record and
    // task agree on their job.
    EXPECT_EQ(booked->auftrag(), globexSite);

    // A client has no parent level, so its form offers no parent and the dropdown has no items.
    form.setEntity(client(QStringLiteral("Initech")));
    EXPECT_FALSE(form.hasParent());
    EXPECT_TRUE(form.parentItems().empty());
}

// One case of the amount test: which amount is edited, the typed text, the value the entity holds
// afterwards, and whether the edit is refused.
struct AmountCase {
    Amount amount;
    const char *text;
    std::optional<Decimal> stored; // none: absent
    bool refused;
};

class LevelFormAmountTest : public LevelFormPresenterTest, public testing::WithParamInterface<AmountCase> { };

// Maps an Amount to the entity's matching getter; budget breaks out of the switch and reaches the
// final return, so every enumerator yields a value.
std::optional<Decimal> storedAmount(const OLLevelEntity &entity, Amount amount)
{
    switch (amount) {
    case Amount::rate:
        return entity.stundensatz();
    case Amount::surcharge:
        return entity.zuschlag();
    case Amount::deduction:
        return entity.abzug();
    case Amount::budget:
        break;
    }
    return entity.budget();
}

// Each amount starts at 7: text that is no number is refused with the record form's message and
// leaves 7; empty text makes the amount absent (the parents' value applies); a number is stored.
TEST_P(LevelFormAmountTest, TakesNumbersEmptiesToAbsentAndRefusesTheRest)
{
    const AmountCase &given = GetParam();
    OLAuftrag *site = job(QStringLiteral("Website"));
    site->setStundensatz(Decimal::fromInt(7));
    site->setZuschlag(Decimal::fromInt(7));
    site->setAbzug(Decimal::fromInt(7));
    site->setBudget(Decimal::fromInt(7));
    ASSERT_TRUE(context->save());
    form.setEntity(site);
    // A refused edit converts to false and carries an error whose message holds the trimmed text
    // and "12.5" as an example of a number.
    const Status edited = form.amountEditedByUser(given.amount, QString::fromUtf8(given.text));
    EXPECT_EQ(!edited, given.refused);
    if (!edited)
        EXPECT_EQ(edited.error().message,
            Localization::text("FORM_ERROR_NOT_A_NUMBER")
                .arg(QString::fromUtf8(given.text).trimmed(), "12.5"));
    EXPECT_EQ(storedAmount(*site, given.amount), given.stored);
    // amountText shows the stored value formatted, or empty text when the amount is absent, so a
    // refused edit shows 7 again.
    EXPECT_EQ(form.amountText(given.amount), given.stored ? decimalNumberToString(given.stored) : QString());
    EXPECT_FALSE(context->hasChanges());
}

const Decimal seven = Decimal::fromInt(7);
// The first four texts are refused and keep 7; empty and whitespace-only text clear the amount;
// "1500" and "12.5" are stored as numbers.
INSTANTIATE_TEST_SUITE_P(Amounts, LevelFormAmountTest,
    testing::Values(AmountCase{Amount::rate, "80x", seven, true},
        AmountCase{Amount::surcharge, "abc", seven, true},
        AmountCase{Amount::deduction, "1.2.3", seven, true},
        AmountCase{Amount::budget, "%2 hours", seven, true},
        AmountCase{Amount::rate, "", std::nullopt, false},
        AmountCase{Amount::budget, "  ", std::nullopt, false},
        AmountCase{Amount::budget, "1500", Decimal::fromInt(1500), false},
        AmountCase{Amount::deduction, "12.5", Decimal::fromDouble(12.5), false}));

TEST_F(LevelFormPresenterTest, TypeSwitchesRoundingAndNoteChangeTheEntityAndSave)
{
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    ASSERT_TRUE(context->save());
    form.setEntity(acme);
    // Surcharge, deduction and budget all start on segment 0; choosing segment 2 stores type 1,
    // which reads back as segment 1.
    for (Amount amount : {Amount::surcharge, Amount::deduction, Amount::budget}) {
        EXPECT_EQ(form.typeSegment(amount), 0);
        ASSERT_TRUE(form.typeChosenByUser(amount, 2)); // any segment but the first is type 1
        EXPECT_EQ(form.typeSegment(amount), 1);
    }
    EXPECT_EQ(acme->zuschlagTyp(), 1);
    EXPECT_EQ(acme->abzugTyp(), 1);
    // For the budget, type 1 is what isZeitBudget reports as true.
    EXPECT_TRUE(acme->isZeitBudget());

    // There are 8 rounding modes and 11 intervals, so interval indexes run from 0 to 10 and index
    // 3 is titled "15 minutes".
    ASSERT_EQ(LevelFormPresenter::roundingModeTitles().size(), 8);
    ASSERT_EQ(LevelFormPresenter::roundingIntervalTitles().size(), 11);
    EXPECT_EQ(LevelFormPresenter::roundingIntervalTitles()[3], "15 minutes");
    ASSERT_TRUE(form.roundingModeChosenByUser(7));
    ASSERT_TRUE(form.roundingIntervalChosenByUser(3));
    // Index 11 lies past the titles: the call still succeeds but the interval stays at 3.
    ASSERT_TRUE(form.roundingIntervalChosenByUser(11)); // past the titles: nothing
    // Rundung pairs the mode index with the interval index, here {7, 3}.
    EXPECT_EQ(acme->eigeneRundung(), (OLLevelEntity::Rundung{7, 3}));
    EXPECT_EQ(form.roundingModeIndex(), 7);
    EXPECT_EQ(form.roundingIntervalIndex(), 3);

    ASSERT_TRUE(form.nameEditedByUser(QStringLiteral("Acme Ltd")));
    ASSERT_TRUE(form.noteEditedByUser(QStringLiteral("pays late")));
    EXPECT_EQ(form.name(), "Acme Ltd");
    EXPECT_EQ(form.note(), "pays late");
    EXPECT_FALSE(context->hasChanges());

    // With no entity, edits succeed without effect and the readers return empty text.
    form.setEntity(nullptr);
    EXPECT_TRUE(form.amountEditedByUser(Amount::rate, QStringLiteral("x"))) << "no entity: nothing to refuse";
    EXPECT_EQ(form.name(), QString());
}

// The hint is read anew: it follows the client's rate, the job's own rate and a move to another
// client at once.
TEST_F(LevelFormPresenterTest, TheValueInForceFollowsTheEntityAndItsParent)
{
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    acme->setStundensatz(Decimal::fromInt(80));
    OLAuftraggeber *globex = client(QStringLiteral("Globex"));
    globex->setStundensatz(Decimal::fromInt(60));
    OLAuftrag *site = job(QStringLiteral("Website"), acme);
    ASSERT_TRUE(context->save());
    form.setEntity(site);
    using Field = ValuesInForce::Field;
    // The hint shows the inherited rate with two decimals and the level it comes from; a surcharge
    // set nowhere reads "none".
    EXPECT_EQ(form.inheritedHint(Field::rate), "80.00 from Acme");
    EXPECT_EQ(form.inheritedHint(Field::surcharge), "none");

    acme->setStundensatz(Decimal::fromDouble(95.5));
    EXPECT_EQ(form.inheritedHint(Field::rate), "95.50 from Acme");
    ASSERT_TRUE(form.amountEditedByUser(Amount::rate, QStringLiteral("100")));
    // Once the job has its own rate nothing is inherited, so the hint is empty.
    EXPECT_EQ(form.inheritedHint(Field::rate), QString()) << "the job sets its own rate";
    // Empty text makes the job's rate absent again, so the client's current rate shows through.
    ASSERT_TRUE(form.amountEditedByUser(Amount::rate, QString()));
    EXPECT_EQ(form.inheritedHint(Field::rate), "95.50 from Acme");

    const std::vector<LevelFormPresenter::Item> items = form.parentItems();
    const auto other = std::ranges::find_if(items, [&](const auto &item) { return item.object == globex; });
    ASSERT_TRUE(form.parentChosenByUser(*other));
    EXPECT_EQ(form.inheritedHint(Field::rate), "60.00 from Globex");
}

} // namespace
