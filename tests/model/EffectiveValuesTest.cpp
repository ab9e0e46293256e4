/*
 * Tests how billable objects resolve their effective rate, surcharge, deduction, surcharge and
 * deduction types, and rounding codes by looking from a record up through its task, job and
 * client. It also checks how those values are written, shown as money text, read by key name and
 * announced to observers. The table-driven tests write every level on each case, so no value
 * carries over from one case to the next. Tests that depend on locale set the user locale for each
 * case before reading texts.
 */
#include "model/ModelBuilders.h"

#include "support/DecimalLiteral.h"
#include "support/QtPrinting.h"
#include "util/Localization.h"

#include <string>
#include <vector>

namespace {

// Client → job → task → record, with a second record of the job without a task and a record
// without any level, each carrying only what a case gives it.
class EffectiveValues : public ModelTest {
protected:
    // Top of the chain: nothing sits above it, so its effective rate is expected to be its own
    // stored rate.
    OLAuftraggeber *acme = client(QStringLiteral("ACME"));
    OLAuftrag *website = job(QStringLiteral("Website"), acme);
    OLAufgabe *design = task(QStringLiteral("Design"), website);
    // Linked to both job and task, so its lookups reach the task before the job.
    OLEintrag *booked = record(website, design);
    // Same job but no task, so its lookups go straight from the record to the job and then the
    // client.
    OLEintrag *withoutTask = record(website);
    // No job or task at all, so only values stored on the record itself can ever count.
    OLEintrag *loose = record(nullptr);
};

TEST_F(EffectiveValues, RateComesFromTheNearestLevelThatSetsOne)
{
    // One row per case: the rate stored on each level (empty means unset) and the effective rate
    // expected from the booked record, the taskless record and the task. Trace of "a zero on the
    // record overrides": the booked record reports its own 0, while the taskless record and the
    // task, which have no rate of their own, reach the client's 80. In the NaN row the task's rate
    // counts as unset, so both the task and the booked record fall through to the job's 70.
    const struct {
        const char *name;
        std::optional<Decimal> client, job, task, record;
        std::optional<Decimal> forRecord, forRecordWithoutTask, forTask;
    } cases[] = {
        {"task beats client", dec("80"), {}, dec("95"), {}, dec("95"), dec("80"), dec("95")},
        {"a zero on the record overrides", dec("80"), {}, {}, dec("0"), dec("0"), dec("80"), dec("80")},
        {"a NaN task rate is not set", dec("80"), dec("70"), Decimal::nan(), {}, dec("70"), dec("70"),
            dec("70")},
        {"nothing anywhere", {}, {}, {}, {}, {}, {}, {}},
        {"a zero job rate overrides the client", dec("80"), dec("0"), {}, {}, dec("0"), dec("0"), dec("0")},
    };
    // Each case sets all four levels, including to nullopt, so values left by the previous row are
    // cleared.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        acme->setStundensatz(c.client);
        website->setStundensatz(c.job);
        design->setStundensatz(c.task);
        booked->setStundensatz(c.record);
        EXPECT_EQ(booked->effektiverStundensatz(), c.forRecord);
        EXPECT_EQ(withoutTask->effektiverStundensatz(), c.forRecordWithoutTask);
        EXPECT_EQ(design->effektiverStundensatz(), c.forTask);
        EXPECT_EQ(acme->effektiverStundensatz(), c.client);
    }
    // A record without job and task has only its own value.
    acme->setStundensatz(dec("80"));
    // The client still has 80 here, but the loose record has no path to it and so has no rate.
    EXPECT_EQ(loose->effektiverStundensatz(), std::nullopt);
    // This writes the record's own rate, and that rate is then the whole result.
    loose->setEffektiverStundensatz(dec("12.5"));
    EXPECT_EQ(loose->effektiverStundensatz(), dec("12.5"));
}

TEST_F(EffectiveValues, AmountAndTypeOfASurchargeCanComeFromDifferentLevels)
{
    // The amount and type code for one level; they are written the same way to both the surcharge
    // and the deduction.
    struct Level {
        std::optional<Decimal> amount;
        std::optional<std::int32_t> type;
    };
    // The type comes from the nearest level whose amount is above zero, even when a nearer level
    // supplies the amount. Trace of the first row: the record's 0 is the amount, but it supplies
    // no type, so the task's 10 supplies type 1. In the "negative" row the job's -3 is the amount,
    // and the type 1 comes from the client's 5. When no level has a positive amount, the record's
    // own type is used. zeit is true exactly when the expected type is 1.
    const struct {
        const char *name;
        Level client, job, task, record;
        std::optional<Decimal> amount;
        std::optional<std::int32_t> type;
        bool zeit;
    } cases[] = {
        {"record zero with a timed task", {}, {}, {dec("10"), 1}, {dec("0"), 0}, dec("0"), 1, true},
        {"job zero timed, client money", {dec("10"), 0}, {dec("0"), 1}, {}, {}, dec("0"), 0, false},
        {"a negative amount supplies no type", {dec("5"), 1}, {dec("-3"), 0}, {}, {}, dec("-3"), 1, true},
        {"a NaN amount is skipped for both", {dec("5"), 0}, {Decimal::nan(), 1}, {}, {}, dec("5"), 0, false},
        {"nothing anywhere: the record's own type", {}, {}, {}, {{}, 1}, {}, 1, true},
        {"nothing at all", {}, {}, {}, {}, {}, {}, false},
    };
    // The type is stored through setValue as a 64-bit Value; an unset type stores an absent value
    // rather than zero.
    const auto apply = [](OLBillableEntity *level, const Level &values) {
        level->setEffektiverZuschlag(values.amount);
        level->setValue("zuschlagTyp", values.type ? Value(std::int64_t(*values.type)) : Value());
        level->setEffektiverAbzug(values.amount);
        level->setValue("abzugTyp", values.type ? Value(std::int64_t(*values.type)) : Value());
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        apply(acme, c.client);
        apply(website, c.job);
        apply(design, c.task);
        apply(booked, c.record);
        EXPECT_EQ(booked->effektiverZuschlag(), c.amount);
        EXPECT_EQ(booked->effektiverZuschlagTyp(), c.type);
        EXPECT_EQ(booked->isZeitZuschlag(), c.zeit);
        EXPECT_EQ(booked->isGeldZuschlag(), !c.zeit);
        // Deductions follow the same rules.
        EXPECT_EQ(booked->effektiverAbzug(), c.amount);
        EXPECT_EQ(booked->effektiverAbzugTyp(), c.type);
        EXPECT_EQ(booked->isZeitAbzug(), c.zeit);
        EXPECT_EQ(booked->isGeldAbzug(), !c.zeit);
    }
}

TEST_F(EffectiveValues, LevelsWithoutASurchargeReportNoTypeAndCountAsMoney)
{
    booked->setZuschlagTyp(1); // kept by the record alone
    // None of these levels has a surcharge amount, so none reports a type, yet all of them still
    // count as money.
    for (OLLevelEntity *level : std::initializer_list<OLLevelEntity *>{acme, website, design}) {
        SCOPED_TRACE(level->name().toStdString());
        EXPECT_EQ(level->effektiverZuschlag(), std::nullopt);
        EXPECT_EQ(level->effektiverZuschlagTyp(), std::nullopt);
        EXPECT_TRUE(level->isGeldZuschlag());
        EXPECT_TRUE(level->isGeldAbzug());
    }
    // With no level holding a positive amount, the record falls back to the type it stores itself.
    EXPECT_EQ(booked->effektiverZuschlagTyp(), 1);
    // The taskless record stores no type of its own, so it reports none and is treated as money.
    EXPECT_EQ(withoutTask->effektiverZuschlagTyp(), std::nullopt);
    EXPECT_TRUE(withoutTask->isGeldZuschlag());
}

TEST_F(EffectiveValues, RoundingModeAndIntervalAreLookedUpEachOnItsOwn)
{
    // The task sets a mode but an interval of 0; the job sets both.
    design->setEffektiverRundungsModus(1);
    design->setEffektivesRundungsInterval(0);
    website->setEffektiverRundungsModus(2);
    website->setEffektivesRundungsInterval(3);

    // The two codes are looked up separately: the mode comes from the task's 1, while the task's
    // interval of 0 counts as unset, so the interval comes from the job's 3.
    EXPECT_EQ(booked->effektiverRundungsModus(), 1);
    EXPECT_EQ(booked->effektivesRundungsInterval(), 3);
    EXPECT_EQ(design->effektiverRundungsModus(), 1);
    EXPECT_EQ(design->effektivesRundungsInterval(), 3);
    EXPECT_EQ(withoutTask->effektiverRundungsModus(), 2);
    EXPECT_EQ(acme->effektiverRundungsModus(), std::nullopt);
    EXPECT_EQ(loose->effektivesRundungsInterval(), std::nullopt);
    // Only the levels carry rules: the applied rule takes both codes from the job.
    EXPECT_EQ(booked->angewandteRundung(), (OLLevelEntity::Rundung{2, 3}));
}

TEST_F(EffectiveValues, SettersWriteTheObjectsOwnValueOnly)
{
    acme->setStundensatz(dec("80"));
    booked->setEffektiverStundensatz(dec("100"));
    booked->setEffektiverZuschlag(dec("15"));
    booked->setEffektiverZuschlagTyp(1);
    booked->setEffektiverAbzug(dec("2"));
    booked->setEffektiverAbzugTyp(0);
    website->setEffektiverRundungsModus(3);
    website->setEffektivesRundungsInterval(4);

    // The record keeps its own 100 even though the client holds 80.
    EXPECT_EQ(booked->stundensatz(), dec("100"));
    EXPECT_EQ(booked->zuschlag(), dec("15"));
    EXPECT_EQ(booked->zuschlagTyp(), 1);
    EXPECT_EQ(booked->abzug(), dec("2"));
    EXPECT_EQ(website->rundungsModus(), 3);
    EXPECT_EQ(website->rundungsInterval(), 4);
    EXPECT_EQ(acme->stundensatz(), dec("80"));
    // None of the setters on the record or the job reached the levels above them.
    EXPECT_EQ(design->stundensatz(), std::nullopt);
    EXPECT_EQ(website->stundensatz(), std::nullopt);
}

TEST_F(EffectiveValues, TextsShowMoneyWithTwoDecimalsWhateverTheType)
{
    // The rate comes from the client, the timed surcharge from the task, and the deduction from
    // the record itself.
    acme->setStundensatz(dec("80"));
    design->setZuschlag(dec("15"));
    design->setZuschlagTyp(1);
    booked->setAbzug(dec("1234.5"));
    // The text that every absent amount is expected to show, taken from the localization table.
    const QString none = Localization::text("DECIMAL_NULL");
    // Expected texts per locale: two decimals, a thousands separator, and a currency symbol placed
    // after the number with a no-break space in German. The surcharge is timed (type 1) but is
    // still formatted as money.
    const struct {
        const char *locale;
        QString rate, rateWithSymbol, surcharge, surchargeWithSymbol, deduction, deductionWithSymbol;
    } cases[] = {
        {"en_US", "80.00", "$80.00", "15.00", "$15.00", "1,234.50", "$1,234.50"},
        {"de_DE", "80,00", QStringLiteral("80,00\u00A0€"), "15,00", QStringLiteral("15,00\u00A0€"),
            "1.234,50", QStringLiteral("1.234,50\u00A0€")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        UserLocale::set(QString::fromLatin1(c.locale));
        EXPECT_EQ(booked->effektiverStundensatzString(), c.rate);
        EXPECT_EQ(booked->effektiverStundensatzMitWaehrung(), c.rateWithSymbol);
        EXPECT_EQ(booked->effektiverZuschlagString(), c.surcharge);
        EXPECT_EQ(booked->effektiverZuschlagMitWaehrung(), c.surchargeWithSymbol);
        EXPECT_EQ(booked->abzugString(), c.deduction);
        EXPECT_EQ(booked->abzugMitWaehrung(), c.deductionWithSymbol);
        // The record holds the deduction itself, so its own and effective texts match.
        EXPECT_EQ(booked->effektiverAbzugString(), c.deduction);
        EXPECT_EQ(booked->effektiverAbzugMitWaehrung(), c.deductionWithSymbol);
        // The record's own rate and surcharge are absent.
        EXPECT_EQ(booked->stundensatzString(), none);
        EXPECT_EQ(booked->stundensatzMitWaehrung(), none);
        EXPECT_EQ(booked->zuschlagString(), none);
        EXPECT_EQ(booked->zuschlagMitWaehrung(), none);
        EXPECT_EQ(design->zuschlagString(), c.surcharge);
        // No level above the client holds a deduction, so the client shows the absent text.
        EXPECT_EQ(acme->effektiverAbzugMitWaehrung(), none);
    }
}

TEST_F(EffectiveValues, DerivedKeysAreReadByName)
{
    acme->setStundensatz(dec("80"));
    design->setZuschlag(dec("15"));
    design->setZuschlagTyp(1);
    // value() computes derived keys by name: 80 here comes from the client by way of the job and
    // task.
    EXPECT_EQ(booked->value("effektiverStundensatz"), Value(dec("80")));
    EXPECT_EQ(booked->value("effektiverZuschlagTyp"), Value(std::int64_t(1)));
    // Timed because the task's amount 15 is positive and its type is 1.
    EXPECT_EQ(booked->value("isZeitZuschlag"), Value(true));
    EXPECT_EQ(booked->value("effektiverStundensatzString"), Value(QStringLiteral("80.00")));
    // No level holds a deduction, so the derived key reads as absent rather than as zero.
    EXPECT_TRUE(isAbsent(booked->value("effektiverAbzug")));
    EXPECT_TRUE(isAbsent(acme->value("effektiverRundungsModus")));
    // Stored keys still read through.
    EXPECT_EQ(booked->valueForKeyPath("auftrag.auftraggeber.effektiverStundensatz"), Value(dec("80")));
}

TEST_F(EffectiveValues, ChangesAnnounceTheEffectiveValuesOfTheSameObjectOnly)
{
    std::vector<std::string> heardOnRecord;
    std::vector<std::string> heardOnTask;
    // Each observer records every key announced on its own object.
    booked->addObserver([&](std::string_view key) { heardOnRecord.emplace_back(key); });
    design->addObserver([&](std::string_view key) { heardOnTask.emplace_back(key); });
    const auto heard = [](const std::vector<std::string> &keys, const char *key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };

    // Changing the record's own rate announces the rate keys, their texts and the revenue totals,
    // but not the surcharge keys or totalSeconds.
    booked->setStundensatz(dec("90"));
    for (const char *key : {"stundensatz", "effektiverStundensatz", "effektiverStundensatzString",
             "effektiverStundensatzMitWaehrung", "stundensatzString", "stundensatzMitWaehrung",
             "totalRevenue", "totalRevenueWithCurrency"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(heard(heardOnRecord, key));
    }
    EXPECT_FALSE(heard(heardOnRecord, "effektiverZuschlag"));
    EXPECT_FALSE(heard(heardOnRecord, "totalSeconds"));

    heardOnRecord.clear();
    // Dropping the task changes which parent is looked up, so the effective values, the rounded
    // times and the totals all get announced.
    booked->setAufgabe(nullptr);
    for (const char *key : {"effektiverStundensatz", "effektiverZuschlagTyp", "effektiverAbzug",
             "gerundeteStartZeit", "endShortDateString", "totalRevenue"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(heard(heardOnRecord, key));
    }

    heardOnRecord.clear();
    heardOnTask.clear();
    // The task's own surcharge change announces its type and totalSeconds on the task, but not its
    // budget text.
    design->setZuschlag(dec("5"));
    EXPECT_TRUE(heard(heardOnTask, "effektiverZuschlagTyp"));
    EXPECT_TRUE(heard(heardOnTask, "totalSeconds"));
    EXPECT_FALSE(heard(heardOnTask, "budgetString"));
    EXPECT_TRUE(heardOnRecord.empty()); // a change of a parent is not announced on its records

    heardOnTask.clear();
    // A budget change announces each key derived from the budget.
    design->setBudget(dec("10"));
    for (const char *key :
        {"budgetString", "isBudgetDefined", "isBudgetOver05Percent", "isBudgetBelow95Percent"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(heard(heardOnTask, key));
    }
}

} // namespace
