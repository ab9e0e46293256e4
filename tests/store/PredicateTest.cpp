/*
 * Tests Predicate, which parses a format text with %@ placeholders and a list of argument values
 * into a test that can be evaluated against ManagedObjects. It checks that parsing keeps the text
 * and arguments exactly as given, that unreadable texts are refused with a message, and how
 * comparisons treat absent values, numbers of different kinds, objects and texts with case and
 * diacritic folding. The PredicateSemantics fixture builds a small Graph of clients, jobs, a task
 * and records, and tables of rows run a format against one record. Later tests cover
 * PredicateScan, keysRead, linkTests and andPredicate.
 */
#include "store/predicate/Predicate.h"
#include "store/PredicateTestEntities.h"
#include "support/DecimalLiteral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace PredicateTestEntities;

namespace {

// A parse failure becomes a non-fatal test failure carrying the parser's message.
Predicate parsed(const char *format, std::vector<Value> arguments = {})
{
    Result<Predicate> predicate = Predicate::parse(QString::fromUtf8(format), std::move(arguments));
    if (!predicate)
        ADD_FAILURE() << predicate.error().message.toStdString();
    // The substitute "NO == YES" is false for every object, so a row expecting true also fails.
    return predicate ? std::move(predicate).value() : Predicate::parse(QStringLiteral("NO == YES")).value();
}

// Parses and evaluates in one step; the Predicate is built anew on each call.
bool holds(const char *format, const ManagedObject &object, std::vector<Value> arguments = {})
{
    return parsed(format, std::move(arguments)).evaluate(object);
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(PredicateParsing, KeepsTheFormatTextAndArgumentsAsGiven)
{
    // The formats mix spellings: =, ==, =>, =<, <>, ||, &&, !, NOT, lowercase and/or, a space
    // before [cd], and trailing spaces. predicateFormat must return each text unchanged.
    const char *formats[] = {
        "(startZeit >= %@) AND (startZeit <= %@) AND ((stopZeit == nil) OR (stopZeit <= %@))",
        "(startZeit >= %@) AND (startZeit <= %@) ",
        "( auftrag.auftraggeber.name contains[cd] %@ OR auftrag == nil) AND archiviert != YES AND markiert "
        "== YES",
        "(uniqueIdentifier contains [cd] %@) ",
        "notiz contains %@ OR notiz CONTAINS[c] %@ || notiz contains[d] %@",
        "( auftrag.auftraggeber.name ==[cd] %@ ) OR name =[c] %@ OR %@ ==[d] name",
        "self == %@ && NOT (markiert == true) AND !(archiviert != FALSE)",
        "zuschlagTyp = 1 AND faktor => 0.5 AND faktor =< -2.25 AND zuschlagTyp <> NULL",
        "notiz == 'it\\'s' OR notiz == \"say \\\"hi\\\"\" or notiz != nil and notiz > %@",
    };
    for (const char *format : formats) {
        SCOPED_TRACE(format);
        // Counts the placeholders and gives each a distinct text argument, "0", "1" and so on, so
        // that the arguments list comes back equal and in order.
        const int placeholders = QString::fromUtf8(format).count(QStringLiteral("%@"));
        std::vector<Value> arguments;
        for (int i = 0; i < placeholders; ++i)
            arguments.emplace_back(QString::number(i));
        Result<Predicate> predicate = Predicate::parse(QString::fromUtf8(format), arguments);
        ASSERT_TRUE(predicate) << predicate.error().message.toStdString();
        EXPECT_EQ(predicate->predicateFormat(), QString::fromUtf8(format));
        EXPECT_EQ(predicate->arguments(), arguments);
    }
}

// problem is a fragment the error message must contain, not the whole message.
struct RejectedFormat {
    const char *format;
    int argumentCount;
    const char *problem;
};

TEST(PredicateParsing, RejectsUnreadableTextsWithAMessageThatSaysWhy)
{
    // Positions count from 1, and an unclosed '(' is reported at the first one left open, which
    // for "((" is character 1. Too few arguments names the first placeholder without one; too many
    // says how many were used.
    const RejectedFormat cases[] = {
        {"(startZeit >= %@", 1, "a '(' without its ')' at character 1"},
        {"((startZeit >= %@) AND (stopZeit == nil)", 1, "a '(' without its ')' at character 1"},
        {"startZeit >= %@)", 1, "a ')' without its '('"},
        {"startZeit >= %@ AND stopZeit <= %@", 1, "%@ number 2 has no argument (1 given)"},
        {"startZeit >= %@", 2, "uses 1 of the 2 arguments given"},
        {"markiert == YES", 1, "uses 0 of the 1 arguments given"},
        {"startZeit ~ %@", 1, "unknown operator '~'"},
        {"name like %@", 1, "unknown operator 'like'"},
        {"name", 0, "a comparison operator is missing"},
        {"name contains[x] %@", 1, "unknown modifier '[x]'"},
        {"name contains[cd %@", 1, "a '[' without its ']'"},
        {"name <[cd] %@", 1, "the modifier '[cd]' follows only CONTAINS or =="},
        {"name ==[x] %@", 1, "unknown modifier '[x]'"},
        {"", 0, "the predicate is empty"},
        {"   ", 0, "the predicate is empty"},
        {"startZeit >=", 0, "a key path or a value is missing before the end"},
        {"startZeit >= %@ AND", 1, "a key path or a value is missing before the end"},
        {"AND startZeit >= %@", 1, "a key path or a value is missing before 'AND'"},
        {"name == 'Müller", 0, "a quoted text without its closing quote"},
        {"name == %K", 0, "unknown placeholder '%K'"},
        {"name == %@ markiert == YES", 1, "unexpected 'markiert'"},
    };
    for (const RejectedFormat &c : cases) {
        SCOPED_TRACE(c.format);
        // Every case gets argumentCount copies of the text "x", so only the count matters.
        const std::vector<Value> arguments(std::size_t(c.argumentCount), Value(QStringLiteral("x")));
        Result<Predicate> predicate = Predicate::parse(QString::fromUtf8(c.format), arguments);
        ASSERT_FALSE(predicate);
        EXPECT_EQ(predicate.error().domain, QStringLiteral("Predicate"));
        EXPECT_TRUE(predicate.error().message.contains(QString::fromUtf8(c.problem)))
            << predicate.error().message.toStdString();
        // Besides the reason, the message must quote the whole format text.
        EXPECT_TRUE(predicate.error().message.contains(QString::fromUtf8(c.format)));
    }
}

// A record and its links, the subject of the comparison tables.
class PredicateSemantics : public testing::Test {
protected:
    Graph graph;
    // website and websiteOfAnother share the job name "Website" but belong to two different client
    // objects that are both named "Acme". Identity tests below rely on that.
    ManagedObject &acme = graph.client(text("Acme"));
    ManagedObject &website = graph.job(text("Website"), &acme);
    ManagedObject &websiteOfAnother = graph.job(text("Website"), &graph.client(text("Acme")));
    ManagedObject &design = graph.task(text("Design"), &website);
    // From its arguments, stopped runs 08:00 to 12:00 on the job website with the task design,
    // running has no stop and no job, and withoutClient has a job "Loose" with no client.
    ManagedObject &stopped = graph.record(at("2024-03-15 08:00"), at("2024-03-15 12:00"), &website, &design);
    ManagedObject &running = graph.record(at("2024-03-15 08:00"));
    ManagedObject &withoutClient
        = graph.record(at("2024-03-15 08:00"), std::nullopt, &graph.job(text("Loose")));
};

struct Case {
    const char *format;
    std::vector<Value> arguments;
    bool expected;
};

// All rows are run against the same object; SCOPED_TRACE names the failing format.
void expectCases(const ManagedObject &object, const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(holds(c.format, object, c.arguments), c.expected);
    }
}

TEST_F(PredicateSemantics, TimestampBoundsAreInclusive)
{
    // start equals stopped's "startZeit" exactly, and later is one second after it. Each operator
    // is tried with the key on either side.
    const Timestamp start = at("2024-03-15 08:00");
    const Timestamp later = start.addingSeconds(1);
    expectCases(stopped,
        {
            {"startZeit >= %@", {start}, true},
            {"startZeit <= %@", {start}, true},
            {"startZeit == %@", {start}, true},
            {"startZeit > %@", {start}, false},
            {"startZeit < %@", {start}, false},
            {"startZeit < %@", {later}, true},
            {"startZeit != %@", {later}, true},
            {"(startZeit >= %@) AND (startZeit <= %@)", {start, start}, true},
            {"%@ <= startZeit", {start}, true},
            {"%@ < startZeit", {start}, false},
            {"%@ > startZeit", {later}, true},
            {"%@ >= startZeit", {later}, true},
        });
}

TEST_F(PredicateSemantics, PeriodEndKeepsRunningRecordsAndThoseStoppedByThen)
{
    // The end half of a period query; both placeholders get the same end time.
    const char *period = "(startZeit <= %@) AND ((stopZeit == nil) OR (stopZeit <= %@))";
    const Timestamp noon = at("2024-03-15 12:00");
    const Timestamp ten = at("2024-03-15 10:00");
    const Timestamp seven = at("2024-03-15 07:00");
    EXPECT_TRUE(holds(period, stopped, {noon, noon}));
    // stopped ends at 12:00, after the 10:00 end, so the stopZeit branch fails, and its stop is
    // not nil.
    EXPECT_FALSE(holds(period, stopped, {ten, ten})) << "started before, stopped after the end";
    EXPECT_TRUE(holds(period, running, {ten, ten}));
    // running starts at 08:00, after a 07:00 end, so the first conjunct fails whatever the stop.
    EXPECT_FALSE(holds(period, running, {seven, seven})) << "started after the end";
}

TEST_F(PredicateSemantics, AbsentValuesEqualOnlyNilAndHaveNoOrder)
{
    const Timestamp noon = at("2024-03-15 12:00");
    // An absent value equals only nil, and every ordering comparison with it is false. An unset
    // flag is != YES but is not == NO, and an unset text is not equal to ''. A key path through an
    // absent link yields nil.
    expectCases(running,
        {
            {"stopZeit == nil", {}, true},
            {"stopZeit != nil", {}, false},
            {"nil == stopZeit", {}, true},
            {"stopZeit == %@", {Value()}, true},
            {"stopZeit == %@", {noon}, false},
            {"stopZeit != %@", {noon}, true},
            {"stopZeit < %@", {noon}, false},
            {"stopZeit <= %@", {noon}, false},
            {"stopZeit > %@", {noon}, false},
            {"stopZeit >= %@", {noon}, false},
            {"archiviert != YES", {}, true},
            {"archiviert == YES", {}, false},
            {"archiviert == NO", {}, false},
            {"markiert == true", {}, false},
            {"notiz == ''", {}, false},
            {"auftrag.name == nil", {}, true},
            {"auftrag.auftraggeber.name == nil", {}, true},
        });
    expectCases(withoutClient,
        {
            {"auftrag.auftraggeber == nil", {}, true},
            {"auftrag.auftraggeber.name contains[cd] %@", {text("")}, false},
        });
}

TEST_F(PredicateSemantics, FlagsCompareWithYesNoAndNumbers)
{
    // true must equal YES, true and 1, and false must equal NO and 0.
    stopped.setValue("archiviert", true);
    stopped.setValue("markiert", false);
    expectCases(stopped,
        {
            {"archiviert == YES", {}, true},
            {"archiviert != YES", {}, false},
            {"archiviert == true", {}, true},
            {"archiviert == 1", {}, true},
            {"markiert == NO", {}, true},
            {"markiert == YES", {}, false},
            {"markiert == 0", {}, true},
        });
}

TEST_F(PredicateSemantics, NumbersCompareByValueAcrossKinds)
{
    stopped.setValue("stundensatz", dec("45.5"));
    stopped.setValue("zuschlagTyp", std::int64_t(1));
    stopped.setValue("faktor", 0.25);
    // This is 2^53+1 = 9007199254740993, which as a double would round to 2^53 = 9007199254740992.
    // The comparison must keep the integer exact, so == is false and > is true.
    const std::int64_t twoToThe53PlusOne = (std::int64_t(1) << 53) + 1;
    // A decimal, an integer and a double compare by numeric value. No number exceeds infinity, a
    // double NaN equals nothing, and the text '0.25' never equals the number.
    expectCases(stopped,
        {
            {"stundensatz == 45.5", {}, true},
            {"stundensatz == %@", {dec("45.50")}, true},
            {"stundensatz > 45", {}, true},
            {"stundensatz < 46", {}, true},
            {"stundensatz >= %@", {45.5}, true},
            {"stundensatz > %@", {std::numeric_limits<double>::infinity()}, false},
            {"zuschlagTyp == 1.0", {}, true},
            {"zuschlagTyp == %@", {dec("1")}, true},
            {"zuschlagTyp == YES", {}, true},
            {"zuschlagTyp < 1.5", {}, true},
            {"faktor == 0.25", {}, true},
            {"faktor < %@", {dec("0.3")}, true},
            {"faktor == '0.25'", {}, false},
            {"%@ == %@", {twoToThe53PlusOne, double(twoToThe53PlusOne - 1)}, false},
            {"%@ > %@", {twoToThe53PlusOne, double(twoToThe53PlusOne - 1)}, true},
            {"%@ == %@", {std::nan(""), std::nan("")}, false},
        });
}

TEST_F(PredicateSemantics, DecimalNotANumberEqualsOnlyItself)
{
    // Unlike the double NaN rows above, a decimal NaN equals another decimal NaN. It has no order,
    // is not nil, and does not equal a double NaN.
    stopped.setValue("stundensatz", Decimal::nan());
    expectCases(stopped,
        {
            {"stundensatz == %@", {Decimal::nan()}, true},
            {"stundensatz != %@", {Decimal::nan()}, false},
            {"stundensatz == 0", {}, false},
            {"stundensatz != 0", {}, true},
            {"stundensatz == nil", {}, false},
            {"stundensatz < 1", {}, false},
            {"stundensatz >= 1", {}, false},
            {"stundensatz >= %@", {Decimal::nan()}, false},
            {"stundensatz == %@", {std::nan("")}, false},
        });
}

TEST_F(PredicateSemantics, ObjectsCompareByIdentity)
{
    // Objects compare by identity: the same-named job under the other Acme differs. An object
    // never equals a text, and ordering objects is always false.
    expectCases(stopped,
        {
            {"auftrag == %@", {&website}, true},
            {"auftrag == %@", {&websiteOfAnother}, false},
            {"auftrag != %@", {&websiteOfAnother}, true},
            {"auftrag.auftraggeber == %@", {&acme}, true},
            {"aufgabe.auftrag == auftrag", {}, true},
            {"self == %@", {&stopped}, true},
            {"self == %@", {&running}, false},
            {"self != nil", {}, true},
            {"auftrag == 'Website'", {}, false},
            {"auftrag.name == 'Website'", {}, true},
            {"auftrag > %@", {&website}, false},
        });
}

struct ContainsCase {
    const char *haystack;
    const char *predicate;
    const char *needle;
    bool expected;
};

TEST_F(PredicateSemantics, TextTestsFoldBothSidesAsTheirModifiersSay)
{
    // [c] folds case, [d] folds diacritics, [cd] does both. Case folding maps ß and ẞ to "ss" and
    // µ to μ. A decomposed ü matches the precomposed one. Ł is folded only by case, to ł, and "ue"
    // is not read as ü. The == rows compare the whole text under the same folding.
    const ContainsCase cases[] = {
        {"Müller GmbH", "notiz contains[cd] %@", "mul", true},
        {"Müller GmbH", "notiz contains [cd] %@", "MÜLLER", true},
        {"Über den Wolken", "notiz contains[cd] %@", "uber", true},
        {"uber", "notiz contains[cd] %@", "Über", true},
        {"Straße", "notiz contains[cd] %@", "STRASSE", true},
        {"STRASSE", "notiz contains[cd] %@", "straße", true},
        {"Crème brûlée", "notiz contains[cd] %@", "CREME BRULEE", true},
        {"Müller", "notiz contains[cd] %@", "mueller", false},
        {"Muller", "notiz contains[cd] %@", "ø", false},
        {"Müller", "notiz contains[cd] %@", "", true},
        {"Müller", "notiz contains %@", "Mül", true},
        {"Müller", "notiz contains %@", "mül", false},
        {"Müller", "notiz contains %@", "Mul", false},
        {"Müller", "notiz contains[c] %@", "MÜL", true},
        {"Müller", "notiz contains[c] %@", "MUL", false},
        {"Müller", "notiz contains[d] %@", "Mul", true},
        {"Müller", "notiz contains[d] %@", "mul", false},
        {"Dvořák", "notiz contains[cd] %@", "DVORAK", true},
        {"GROẞ", "notiz contains[cd] %@", "gross", true},
        {"İstanbul", "notiz contains[cd] %@", "istanbul", true},
        {"Mu\u0308ller", "notiz contains[cd] %@", "MÜLLER", true},
        {"Łódź", "notiz contains[cd] %@", "lodz", false},
        {"Łódź", "notiz contains[cd] %@", "łodz", true},
        {"µ-Service", "notiz contains[cd] %@", "μ", true},
        {"Website relaunch", "notiz contains[cd] %@", "LAUNCH", true},
        {"Website relaunch", "notiz contains[cd] %@", "lunch", false},
        // Equal names: the whole text, folded the same way.
        {"Acme", "notiz ==[cd] %@", "ACME", true},
        {"Acme Corp", "notiz ==[cd] %@", "Acme", false},
        {"Acme", "notiz ==[cd] %@", "Acme Corp", false},
        {"Müller & Söhne", "notiz ==[cd] %@", "MULLER & SOHNE", true},
        {"Straße", "notiz ==[cd] %@", "STRASSE", true},
        {"Mu\u0308ller", "notiz ==[cd] %@", "müller", true},
        {"", "notiz ==[cd] %@", "", true},
        {"Müller", "notiz ==[c] %@", "MÜLLER", true},
        {"Müller", "notiz ==[c] %@", "MULLER", false},
        {"Müller", "notiz = [d] %@", "Muller", true},
        {"Müller", "notiz ==[d] %@", "muller", false},
    };
    for (const ContainsCase &c : cases) {
        SCOPED_TRACE(std::string(c.haystack) + " | " + c.predicate + " | " + c.needle);
        // The same record is reused, with its "notiz" replaced for each row.
        stopped.setValue("notiz", text(c.haystack));
        EXPECT_EQ(holds(c.predicate, stopped, {text(c.needle)}), c.expected);
    }
}

TEST_F(PredicateSemantics, TextTestsNeedTextsOnBothSides)
{
    stopped.setValue("notiz", text("Müller"));
    expectCases(
        running, {{"notiz contains[cd] %@", {text("")}, false}, {"notiz ==[cd] %@", {text("")}, false}});
    // Both sides must be texts: a nil or a number argument fails, a timestamp is not turned into
    // text, and two key paths compare only when both are texts. Here "Website" and "Design"
    // differ, while a path against itself matches.
    expectCases(stopped,
        {
            {"notiz contains[cd] %@", {Value()}, false},
            {"notiz contains[cd] %@", {std::int64_t(1)}, false},
            {"startZeit contains[cd] %@", {text("2024")}, false},
            {"notiz contains[cd] auftrag.name", {}, false},
            {"auftrag.name contains[cd] aufgabe.name", {}, false},
            {"auftrag.name contains[cd] auftrag.name", {}, true},
            {"notiz ==[cd] %@", {Value()}, false},
            {"notiz ==[cd] %@", {std::int64_t(1)}, false},
            {"auftrag.name ==[cd] aufgabe.name", {}, false},
            {"auftrag.name ==[cd] auftrag.name", {}, true},
            {"%@ ==[cd] auftrag.name", {text("WEBSITE")}, true},
        });
}

TEST_F(PredicateSemantics, QuotedLiteralsReadTheirEscapes)
{
    stopped.setValue("notiz", text("it's \"quoted\"\\"));
    expectCases(stopped,
        {
            {"notiz == 'it\\'s \"quoted\"\\\\'", {}, true},
            {"notiz == \"it's \\\"quoted\\\"\\\\\"", {}, true},
            {"notiz == 'it\\'s'", {}, false},
        });
}

TEST_F(PredicateSemantics, AndBindsTighterThanOrAndNotNegates)
{
    // AND binds tighter, so the first row reads YES == YES OR (NO == YES AND NO == YES), which is
    // true. NOT applies to the single comparison after it. The last row is false OR (true AND
    // false), because stopped has a stop time and a task.
    expectCases(stopped,
        {
            {"YES == YES OR NO == YES AND NO == YES", {}, true},
            {"(YES == YES OR NO == YES) AND NO == YES", {}, false},
            {"YES == YES || NO == YES && NO == YES", {}, true},
            {"NOT stopZeit == nil", {}, true},
            {"! (stopZeit != nil)", {}, false},
            {"not not stopZeit != nil", {}, true},
            {"stopZeit == nil or auftrag == %@ and aufgabe == nil", {&website}, false},
        });
}

// expected is indexed in the same order as the records array in the test.
struct ScanCase {
    const char *format;
    std::vector<Value> arguments;
    // For stopped, running, withoutClient, secondOnWebsite, onAnotherAcme.
    std::vector<bool> expected;
};

// A scan answers tests that read through a link once per linked object; it must still answer each
// test for itself, and the same as a single evaluation, for records sharing a job or having none.
TEST_F(PredicateSemantics, ScansAnswerEachTestAsASingleEvaluationDoes)
{
    // secondOnWebsite shares its job with stopped; onAnotherAcme uses the job of the second,
    // distinct Acme.
    ManagedObject &secondOnWebsite = graph.record(at("2024-03-16 08:00"), std::nullopt, &website);
    ManagedObject &onAnotherAcme = graph.record(at("2024-03-16 09:00"), std::nullopt, &websiteOfAnother);
    const ManagedObject *records[] = {&stopped, &running, &withoutClient, &secondOnWebsite, &onAnotherAcme};
    // First row, traced: stopped and secondOnWebsite are on website under acme; running has no
    // job; withoutClient's job is "Loose"; onAnotherAcme's client is the other Acme object. In the
    // last row only stopped has a task, and a missing job makes auftrag.name nil, which is !=
    // 'Website'.
    const ScanCase cases[] = {
        {"auftrag.name == 'Website' AND auftrag.auftraggeber == %@", {&acme},
            {true, false, false, true, false}},
        {"auftrag.name == 'Loose' OR auftrag.auftraggeber.name contains[c] 'ACME'", {},
            {true, false, true, true, true}},
        {"NOT (auftrag.name == 'Website') AND auftrag.auftraggeber == nil", {},
            {false, true, true, false, false}},
        {"aufgabe.auftrag.auftraggeber.name contains[cd] %@ OR auftrag.name != 'Website'", {text("ÄCM")},
            {true, true, true, false, false}},
    };
    for (const ScanCase &c : cases) {
        SCOPED_TRACE(c.format);
        const Predicate predicate = parsed(c.format, c.arguments);
        PredicateScan scan(predicate);
        // Each record is matched twice, and records that share a job are matched one after
        // another. The scan must still agree with a plain evaluate every time.
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < std::size(records); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(scan.matches(*records[i]), c.expected[i]);
                EXPECT_EQ(predicate.evaluate(*records[i]), c.expected[i]);
            }
        }
    }
}

TEST(PredicateKeys, AreTheFirstKeyOfEveryPathEachOnce)
{
    const Predicate predicate = parsed("auftrag.auftraggeber.name contains[cd] %@ AND (startZeit >= %@ OR "
                                       "NOT (auftrag == nil)) AND self != %@ AND 'x' == notiz",
        {text("a"), Timestamp::fromSecondsSinceEpoch(0), Value(std::monostate{})});
    // "auftrag" occurs twice but is listed once, "self" is not a key, a literal on the left still
    // contributes "notiz", and the list comes back in alphabetical order.
    EXPECT_EQ(predicate.keysRead(), (std::vector<std::string_view>{"auftrag", "notiz", "startZeit"}));
}

// Only a test that every match must pass, and that fails without the link, may start a search.
TEST_F(PredicateSemantics, LinkTestsAreTheConjunctsThatNeedTheLink)
{
    // Only the first conjunct fails without a job. The OR can pass through "markiert".
    // "aufgabe.name != 'x'" holds when the task is nil, because nil != 'x'. The NOT of a failing
    // test passes. So exactly one link test is expected.
    const Predicate predicate
        = parsed("auftrag.auftraggeber.name contains[cd] 'ACME' AND (aufgabe.name == 'Design' "
                 "OR markiert == YES) AND aufgabe.name != 'x' AND NOT (auftrag.name == 'y')");
    const std::vector<Predicate::LinkTest> tests = predicate.linkTests();
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0].key(), "auftrag");
    EXPECT_TRUE(tests[0].accepts(website));
    // A job with no client fails the test on its client's name.
    EXPECT_FALSE(tests[0].accepts(graph.job(text("Website"))));
}

// Names as the user types them: nothing in an argument is read as part of the predicate.
TEST(PredicateArguments, AreValuesNeverText)
{
    // Each name contains quotes, a placeholder, an operator or a backslash that would change the
    // predicate if it were pasted into the text.
    const char *names[] = {
        "O'Brien",
        "say \"hi\"",
        "100%@",
        "%@",
        "A AND B",
        "x' OR name != '",
        "x\" OR name != \"",
        "back\\slash",
        "\\",
        ") OR (YES == YES",
    };
    for (const char *name : names) {
        SCOPED_TRACE(name);
        // A fresh Graph per name, so records from earlier names cannot match.
        Graph graph;
        ManagedObject &wanted = graph.record(
            at("2024-03-15 08:00"), std::nullopt, &graph.job(text("Job"), &graph.client(text(name))));
        ManagedObject &other = graph.record(
            at("2024-03-15 08:00"), std::nullopt, &graph.job(text("Job"), &graph.client(text("Other"))));
        for (const char *format :
            {"auftrag.auftraggeber.name contains[cd] %@", "auftrag.auftraggeber.name == %@"}) {
            SCOPED_TRACE(format);
            const Predicate predicate = parsed(format, {text(name)});
            EXPECT_TRUE(predicate.evaluate(wanted));
            EXPECT_FALSE(predicate.evaluate(other));
            // The format text stays as written; the argument is never spliced into it.
            EXPECT_EQ(predicate.predicateFormat(), text(format));
        }
    }
}

TEST(PredicateCompound, AndsTreesAndJoinsTextsAndArguments)
{
    Graph graph;
    ManagedObject &job = graph.job(text("Website"));
    ManagedObject &record = graph.record(at("2024-03-15 08:00"), std::nullopt, &job);
    const Timestamp from = at("2024-03-01 00:00");

    const Predicate left = parsed("auftrag == %@ OR auftrag == nil", {&job});
    const Predicate right = parsed("startZeit >= %@", {from});
    // The left side is a top-level OR, so the joined text puts it in parentheses, and the
    // arguments are joined left then right.
    const Predicate both = Predicate::andPredicate(left, right);
    EXPECT_EQ(both.predicateFormat(), text("(auftrag == %@ OR auftrag == nil) AND startZeit >= %@"));
    EXPECT_EQ(both.arguments(), (std::vector<Value>{&job, from}));
    EXPECT_TRUE(both.evaluate(record));

    const Predicate bothReversed = Predicate::andPredicate(right, left);
    EXPECT_EQ(bothReversed.predicateFormat(), text("startZeit >= %@ AND (auftrag == %@ OR auftrag == nil)"));

    // The record passes the left side (its job matches) and fails the right (no stop). Without the
    // parentheses the text would read A OR (B AND C) and evaluate to true.
    const Predicate failing = Predicate::andPredicate(left, parsed("stopZeit != nil"));
    EXPECT_FALSE(failing.evaluate(record)) << "an OR on the left must not swallow the right side";

    // A side already wrapped in parentheses is not wrapped again.
    const Predicate parenthesised = parsed("(a == 1 OR b == 2)");
    EXPECT_EQ(Predicate::andPredicate(parenthesised, right).predicateFormat(),
        text("(a == 1 OR b == 2) AND startZeit >= %@"));

    // Parsing the joined text with the joined arguments must give the same answer as the joined
    // tree.
    Result<Predicate> reread = Predicate::parse(failing.predicateFormat(), failing.arguments());
    ASSERT_TRUE(reread);
    EXPECT_FALSE(reread->evaluate(record));
}

} // namespace
