#include "presentation/ValuesInForce.h"

#include "model/ModelBuilders.h"
#include "model/OLEintrag.h"
#include "support/QtPrinting.h"

namespace {

using Field = ValuesInForce::Field;

// Acme > Website > Design, and a record on Design.
class ValuesInForceTest : public ModelTest {
protected:
    ValuesInForceTest()
    {
        acme = client(QStringLiteral("Acme"));
        site = job(QStringLiteral("Website"), acme);
        design = task(QStringLiteral("Design"), site);
        booked = record(site, design);
    }
    OLAuftraggeber *acme = nullptr;
    OLAuftrag *site = nullptr;
    OLAufgabe *design = nullptr;
    OLEintrag *booked = nullptr;
};

void setRounding(OLLevelEntity &level, std::int32_t mode, std::int32_t interval)
{
    level.setRundungsModus(mode);
    level.setRundungsInterval(interval);
}

// Each level down the chain names the nearest level that sets the value, with its path; the level
// that sets it shows nothing, and a present zero counts as set.
TEST_F(ValuesInForceTest, TheNearestLevelThatSetsAValueIsNamedWithItsPath)
{
    acme->setStundensatz(Decimal::fromInt(80));
    site->setZuschlag(Decimal::fromInt(15));
    site->setZuschlagTyp(1);
    design->setAbzug(Decimal::fromInt(0));
    setRounding(*site, 7, 3);

    struct Case {
        OLBillableEntity *object;
        Field field;
        QString hint;
    };
    const Case cases[] = {
        {acme, Field::rate, {}},
        {site, Field::rate, "80.00 from Acme"},
        {design, Field::rate, "80.00 from Acme"},
        {booked, Field::rate, "80.00 from Acme"},
        {acme, Field::surcharge, "none"},
        {site, Field::surcharge, {}},
        {design, Field::surcharge, "15 min from Acme/Website"},
        {booked, Field::deduction, "0.00 from Acme/Website/Design"},
        {site, Field::deduction, "none"},
        {acme, Field::rounding, "none"},
        {site, Field::rounding, {}},
        {design, Field::rounding, "15 minutes, Nearest from Acme/Website"},
        {booked, Field::rounding, "15 minutes, Nearest from Acme/Website"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ValuesInForce::hint(*cases[i].object, cases[i].field), cases[i].hint) << "case " << i;
}

// The hint is read from the model each time: a parent's change shows at once, a cleared value
// passes the question up, and a rounding rule with one code alone is no rule.
TEST_F(ValuesInForceTest, TheHintFollowsChangesAbove)
{
    acme->setStundensatz(Decimal::fromInt(80));
    EXPECT_EQ(ValuesInForce::hint(*design, Field::rate), "80.00 from Acme");

    site->setStundensatz(Decimal::fromString("95.5"));
    EXPECT_EQ(ValuesInForce::hint(*design, Field::rate), "95.50 from Acme/Website");

    site->setStundensatz(std::nullopt);
    acme->setStundensatz(std::nullopt);
    EXPECT_EQ(ValuesInForce::hint(*design, Field::rate), "none");

    setRounding(*acme, 1, 1);
    site->setRundungsModus(3);
    EXPECT_EQ(ValuesInForce::hint(*site, Field::rounding), "5 minutes, Round up from Acme")
        << "a mode without an interval leaves the client's rule in force";
    EXPECT_EQ(ValuesInForce::hint(*design, Field::rounding), "5 minutes, Round up from Acme");
}

// A job without a client and a record without a task name what they have.
TEST_F(ValuesInForceTest, MissingLevelsAreLeftOutOfThePath)
{
    OLAuftrag *loose = job(QStringLiteral("Loose"));
    loose->setStundensatz(Decimal::fromInt(50));
    OLAufgabe *part = task(QStringLiteral("Part"), loose);
    EXPECT_EQ(ValuesInForce::hint(*part, Field::rate), "50.00 from Loose");
    EXPECT_EQ(ValuesInForce::hint(*record(loose), Field::rate), "50.00 from Loose");
}

} // namespace
