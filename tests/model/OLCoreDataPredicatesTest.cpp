/*
 * Checks the predicate builders of OLCoreDataPredicates in two ways: by their exact format text
 * and argument list, and by evaluating them against objects built with the Graph helper from
 * PredicateTestEntities. The filter-object builders read the values of a FakeFilter. The period
 * builders take time bounds. The name builders take optional names together with hide and marked
 * flags. The shared tables filterBuilders and flagCases let one test run every builder or every
 * flag combination. The helpers expectPredicate, presentNames and expectChoices keep the expected
 * values next to their cases.
 */
#include "model/OLCoreDataPredicates.h"
#include "store/PredicateTestEntities.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <span>

#include <gtest/gtest.h>

using namespace PredicateTestEntities;

namespace {

using FilterBuilder = std::optional<Predicate> (*)(const ManagedObject *, bool);

// Pairs a label for SCOPED_TRACE with a builder, so a failure names the entity it came from.
struct NamedFilterBuilder {
    const char *name;
    FilterBuilder build;
};

// The four filter-object builders share the signature (filter, hide), which lets one loop run them
// all over the same inputs.
const NamedFilterBuilder filterBuilders[] = {
    {"clients", &OLCoreDataPredicates::predicateFuerAuftraggeberMitFilter},
    {"jobs", &OLCoreDataPredicates::predicateFuerAuftraegeMitFilter},
    {"tasks", &OLCoreDataPredicates::predicateFuerAufgabeMitFilter},
    {"records", &OLCoreDataPredicates::predicateFuerEintraegeMitFilter},
};

// Literals such as "Müller" are read as UTF-8, so their umlauts reach the predicates intact.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Format and arguments must match exactly, in %@ order. The ASSERT returns only from this helper,
// so the calling test goes on after a missing predicate.
void expectPredicate(
    const std::optional<Predicate> &predicate, const char *format, const std::vector<Value> &arguments)
{
    ASSERT_TRUE(predicate.has_value());
    EXPECT_EQ(predicate->predicateFormat(), text(format));
    EXPECT_EQ(predicate->arguments(), arguments);
}

// A null filter, a filter whose text is empty and a filter with no values all narrow nothing.
// Without hide every builder gives no predicate. With hide each gives only the archived clause,
// with no arguments.
TEST(FilterObjectBuilders, NothingToNarrowGivesNoneAndHideAloneGivesTheArchivedClause)
{
    FakeFilter emptyText;
    // An empty string counts as no text, the same as an absent value.
    emptyText.with("filterText", QString(""));
    FakeFilter offersNothing;
    for (const NamedFilterBuilder &builder : filterBuilders) {
        SCOPED_TRACE(builder.name);
        for (const ManagedObject *filter :
            {static_cast<const ManagedObject *>(nullptr), static_cast<const ManagedObject *>(&emptyText),
                static_cast<const ManagedObject *>(&offersNothing)}) {
            // The hide flag alone decides whether a predicate exists when the filter narrows
            // nothing.
            EXPECT_FALSE(builder.build(filter, false).has_value());
            expectPredicate(builder.build(filter, true), "archiviert != YES", {});
        }
    }
}

// Every value present: each builder takes the clauses of its entity, in their order, and ignores the rest.
TEST(FilterObjectBuilders, AndTheClausesOfTheirEntityInOrder)
{
    // All six filter values are set, so each builder must keep only the clauses that belong to its
    // own entity.
    Graph graph;
    ManagedObject &client = graph.client(text("Acme"));
    ManagedObject &job = graph.job(text("Website"), &client);
    ManagedObject &task = graph.task(text("Design"), &job);
    const Timestamp from = at("2024-03-01 00:00");
    const Timestamp to = at("2024-03-31 23:59");
    FakeFilter filter;
    filter.with("filterAuftraggeber", &client)
        .with("filterAuftrag", &job)
        .with("filterAufgabe", &task)
        .with("filterText", text("Müller"))
        .with("filterZeitraumVon", from)
        .with("filterZeitraumBis", to);

    // The client builder uses only self and the note text. The job, task and period values are
    // ignored.
    expectPredicate(OLCoreDataPredicates::predicateFuerAuftraggeberMitFilter(&filter, false),
        "self == %@ AND notiz contains[cd] %@", {&client, text("Müller")});
    // For jobs the client clause comes before self, and the archived clause, which takes no
    // argument, comes last.
    expectPredicate(OLCoreDataPredicates::predicateFuerAuftraegeMitFilter(&filter, true),
        "auftraggeber == %@ AND self == %@ AND notiz contains[cd] %@ AND archiviert != YES",
        {&client, &job, text("Müller")});
    // A task reaches its client through auftrag.auftraggeber, and its job clause precedes self.
    expectPredicate(OLCoreDataPredicates::predicateFuerAufgabeMitFilter(&filter, false),
        "auftrag.auftraggeber == %@ AND auftrag == %@ AND self == %@ AND notiz contains[cd] %@",
        {&client, &job, &task, text("Müller")});
    // The end bound appears twice in the arguments, once for startZeit <= and once for stopZeit
    // <=, so the list reads from, to, to. Only the end clause is wrapped in parentheses.
    expectPredicate(OLCoreDataPredicates::predicateFuerEintraegeMitFilter(&filter, true),
        "auftrag.auftraggeber == %@ AND auftrag == %@ AND aufgabe == %@ AND notiz contains[cd] %@ AND "
        "startZeit >= %@ AND (startZeit <= %@) AND ((stopZeit == nil) OR (stopZeit <= %@)) AND "
        "archiviert != YES",
        {&client, &job, &task, text("Müller"), from, to, to});
}

TEST(FilterObjectBuilders, RecordsUpToFilterEndKeepRunningOnesAndDropThoseStoppedLater)
{
    Graph graph;
    const Timestamp end = at("2024-03-15 12:00");
    FakeFilter filter;
    filter.with("filterZeitraumBis", end);
    const std::optional<Predicate> predicate
        = OLCoreDataPredicates::predicateFuerEintraegeMitFilter(&filter, true);
    ASSERT_TRUE(predicate.has_value());

    // The archived record lies inside the period, so only its archiviert flag can exclude it.
    ManagedObject &archived = graph.record(at("2024-03-15 08:00"), at("2024-03-15 09:00"));
    archived.setValue("archiviert", true);
    // Traced against end 12:00. A stop exactly at 12:00 passes stopZeit <=. A running record has
    // no stop and passes through the nil branch. A stop at 12:01 fails. A start at 12:01 fails
    // startZeit <= end even though the record has no stop.
    const struct {
        const char *name;
        const ManagedObject &record;
        bool expected;
    } cases[] = {
        {"stopped at the end", graph.record(at("2024-03-15 08:00"), end), true},
        {"running, started before", graph.record(at("2024-03-15 08:00")), true},
        {"started before, stopped after", graph.record(at("2024-03-15 08:00"), at("2024-03-15 12:01")),
            false},
        {"running, started after", graph.record(at("2024-03-15 12:01")), false},
        {"archived", archived, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The named trace shows which case failed.
        EXPECT_EQ(predicate->evaluate(c.record), c.expected);
    }
}

// "MULLER" finds "Frau Müller" because contains[cd] ignores both case and diacritics. The other
// client has no note and is not matched.
TEST(FilterObjectBuilders, FilterTextMatchesNotesIgnoringCaseAndAccents)
{
    Graph graph;
    ManagedObject &client = graph.client(text("Acme"));
    client.setValue("notiz", text("Ansprechpartner: Frau Müller"));
    ManagedObject &other = graph.client(text("Other"));
    FakeFilter filter;
    filter.with("filterText", text("MULLER"));
    const std::optional<Predicate> predicate
        = OLCoreDataPredicates::predicateFuerAuftraggeberMitFilter(&filter, false);
    ASSERT_TRUE(predicate.has_value());
    EXPECT_TRUE(predicate->evaluate(client));
    EXPECT_FALSE(predicate->evaluate(other));
}

// One combination of the hide and marked flags, with the text it appends to a base format.
struct FlagCase {
    bool hide;
    bool marked;
    const char *suffix;
};

// All four combinations. When both flags are set, the archived clause always precedes the marked
// clause.
const FlagCase flagCases[] = {
    {false, false, ""},
    {true, false, " AND archiviert != YES"},
    {false, true, " AND markiert == YES"},
    {true, true, " AND archiviert != YES AND markiert == YES"},
};

// Unlike the records filter, the period builder wraps all three clauses in parentheses. The end
// bound is again passed twice.
TEST(PeriodBuilders, PeriodTakesFromToToThenTheFlagSuffixes)
{
    const Timestamp from = at("2024-03-01 00:00");
    const Timestamp to = at("2024-03-31 23:59");
    for (const FlagCase &flags : flagCases) {
        SCOPED_TRACE(flags.suffix);
        const std::string format
            = std::string(
                  "(startZeit >= %@) AND (startZeit <= %@) AND ((stopZeit == nil) OR (stopZeit <= %@))")
            + flags.suffix;
        expectPredicate(
            OLCoreDataPredicates::predicateFuerFilterZeitraumVon(from, to, flags.hide, flags.marked),
            format.c_str(), {from, to, to});
    }
}

// The calendar range tests only startZeit. A record starting at 23:00 on 31 March and stopping on
// 1 April stays in. A record starting at 00:00 on 1 April is past 23:59 and drops out.
TEST(PeriodBuilders, CalendarRangeFollowsTheFilterAndIgnoresTheStopTime)
{
    Graph graph;
    ManagedObject &job = graph.job(text("Website"));
    const Timestamp from = at("2024-03-01 00:00");
    const Timestamp to = at("2024-03-31 23:59");

    const Predicate alone = OLCoreDataPredicates::predicateFuerKalenderStartDate(from, to, nullptr, false);
    EXPECT_EQ(alone.predicateFormat(), text("(startZeit >= %@) AND (startZeit <= %@)"));
    EXPECT_EQ(alone.arguments(), (std::vector<Value>{from, to}));
    EXPECT_TRUE(alone.evaluate(graph.record(at("2024-03-31 23:00"), at("2024-04-01 01:00"))));
    EXPECT_FALSE(alone.evaluate(graph.record(at("2024-04-01 00:00"))));

    // Filter clauses come first, then the archived clause, then the period, so the arguments read
    // job, from, to.
    FakeFilter filter;
    filter.with("filterAuftrag", &job);
    const Predicate filtered = OLCoreDataPredicates::predicateFuerKalenderStartDate(from, to, &filter, true);
    EXPECT_EQ(filtered.predicateFormat(),
        text("auftrag == %@ AND archiviert != YES AND (startZeit >= %@) AND (startZeit <= %@)"));
    EXPECT_EQ(filtered.arguments(), (std::vector<Value>{&job, from, to}));
    EXPECT_TRUE(filtered.evaluate(graph.record(at("2024-03-10 08:00"), std::nullopt, &job)));
    // A record without a job fails the auftrag clause even though it lies inside the range.
    EXPECT_FALSE(filtered.evaluate(graph.record(at("2024-03-10 08:00"))));

    // Hide without a filter gives the archived clause as a prefix and still no filter clauses.
    const Predicate hideOnly = OLCoreDataPredicates::predicateFuerKalenderStartDate(from, to, nullptr, true);
    EXPECT_EQ(
        hideOnly.predicateFormat(), text("archiviert != YES AND (startZeit >= %@) AND (startZeit <= %@)"));
}

// Builds the expected bounds from a date and time in the process's local time zone, as whole
// seconds.
Timestamp localTime(QDate date, QTime time)
{
    return Timestamp::fromSecondsSinceEpoch(double(QDateTime(date, time).toSecsSinceEpoch()));
}

TEST(PeriodBuilders, DayRunsFromItsFirstToItsLastSecond)
{
    // The last Sunday of March: Berlin skips an hour, the day still ends at 23:59:59.
    const QDate day(2024, 3, 31);
    const Timestamp afternoon = localTime(day, QTime(15, 30));
    // The bounds are the day's 00:00:00 and 23:59:59, not the next midnight.
    const std::vector<Value> bounds{localTime(day, QTime(0, 0)), localTime(day, QTime(23, 59, 59))};

    const Predicate shown = OLCoreDataPredicates::predicateFuerEintraegeDesTages(afternoon, false);
    // Without hide the format keeps a trailing space, and the test pins that exact text.
    EXPECT_EQ(shown.predicateFormat(), text("(startZeit >= %@) AND (startZeit <= %@) "));
    EXPECT_EQ(shown.arguments(), bounds);

    // The same afternoon time gives the same bounds, whatever the hour within the day.
    const Predicate hidden = OLCoreDataPredicates::predicateFuerEintraegeDesTages(afternoon, true);
    EXPECT_EQ(
        hidden.predicateFormat(), text("(startZeit >= %@) AND (startZeit <= %@) AND archiviert != YES"));
    EXPECT_EQ(hidden.arguments(), bounds);
}

using SingleNameBuilder = Predicate (*)(const QString &, bool, bool);

// Each of the three builders takes name, hide and marked. Its base format gets the flag suffix,
// and the name is its only argument.
TEST(NameBuilders, SingleNameFormatsTakeTheFlagSuffixes)
{
    const struct {
        SingleNameBuilder build;
        const char *format;
    } builders[] = {
        {&OLCoreDataPredicates::predicateFuerAuftraggeberNameIst, "( auftraggeber.name contains[cd] %@ )"},
        {&OLCoreDataPredicates::predicateFuerAufgabeAuftraggeberNameIst,
            "( auftrag.auftraggeber.name contains[cd] %@ OR auftrag == nil)"},
        {&OLCoreDataPredicates::predicateFuerAufgabeAuftragNameIst,
            "( auftrag.name contains[cd] %@ OR auftrag == nil)"},
    };
    for (const auto &builder : builders) {
        for (const FlagCase &flags : flagCases) {
            SCOPED_TRACE(std::string(builder.format) + flags.suffix);
            const std::string format = std::string(builder.format) + flags.suffix;
            expectPredicate(
                builder.build(text("Acme"), flags.hide, flags.marked), format.c_str(), {text("Acme")});
        }
    }
    // Called with only the hide flag, the job-name builder for tasks gives the same text as the
    // marked-false rows of the table.
    expectPredicate(OLCoreDataPredicates::predicateFuerAufgabeAuftragNameIst(text("Web"), true),
        "( auftrag.name contains[cd] %@ OR auftrag == nil) AND archiviert != YES", {text("Web")});
    expectPredicate(OLCoreDataPredicates::predicateFuerAufgabeAuftragNameIst(text("Web"), false),
        "( auftrag.name contains[cd] %@ OR auftrag == nil)", {text("Web")});
}

// "WEBSITE" finds "Website Relaunch" by containment, ignoring case. The task without a job passes
// through auftrag == nil. The archived task is left out although its job "Website" matches.
TEST(NameBuilders, TasksOfAJobNameIncludeTasksWithoutJobButNotArchivedOnes)
{
    Graph graph;
    ManagedObject &webTask = graph.task(text("Design"), &graph.job(text("Website Relaunch")));
    ManagedObject &looseTask = graph.task(text("Loose"));
    ManagedObject &otherTask = graph.task(text("Print"), &graph.job(text("Flyer")));
    ManagedObject &archivedTask = graph.task(text("Old"), &graph.job(text("Website")));
    archivedTask.setValue("archiviert", true);

    const Predicate predicate
        = OLCoreDataPredicates::predicateFuerAufgabeAuftragNameIst(text("WEBSITE"), true);
    EXPECT_TRUE(predicate.evaluate(webTask));
    EXPECT_TRUE(predicate.evaluate(looseTask));
    EXPECT_FALSE(predicate.evaluate(otherTask));
    EXPECT_FALSE(predicate.evaluate(archivedTask));
}

// An empty optional means that name was not given. A present but empty QString still counts as
// given.
struct NamesCase {
    std::optional<QString> client;
    std::optional<QString> job;
    std::optional<QString> task;
    const char *format; // nullptr: no predicate
};

// The client's name once for each of its places in the format (a record's client clause has two).
std::vector<Value> presentNames(const NamesCase &c, int clientPlaces = 1)
{
    std::vector<Value> names;
    // For client, job and task with clientPlaces 2 this gives {Acme, Acme, Website, Design}.
    if (c.client)
        names.assign(std::size_t(clientPlaces), *c.client);
    // Job comes before task, matching the order of their clauses in every format.
    for (const std::optional<QString> *name : {&c.job, &c.task}) {
        if (*name)
            names.emplace_back(**name);
    }
    return names;
}

// A record's client: its job's, or without a job the client it was filed under.
#define RECORD_CLIENT                                                                                        \
    "((auftrag.auftraggeber.name contains[cd] %@) OR ((auftrag == nil) AND (auftraggeber.name contains[cd] " \
    "%@)))"

// Covers every combination of given names. A present but empty client still yields the client
// clause, and only when no name is given at all is there no predicate, whatever the flags.
TEST(NameBuilders, RecordsChooseTheFormatByTheNamesGiven)
{
    const QString client = text("Acme");
    const QString job = text("Website");
    const QString task = text("Design");
    // The client clause, when present, always comes first, followed by job and then task.
    const NamesCase cases[] = {
        {client, job, task,
            RECORD_CLIENT " AND (auftrag.name contains[cd] %@) AND (aufgabe.name contains[cd] %@)"},
        {{}, job, task, "(auftrag.name contains[cd] %@) AND (aufgabe.name contains[cd] %@)"},
        {client, job, {}, RECORD_CLIENT " AND (auftrag.name contains[cd] %@)"},
        {client, {}, task, RECORD_CLIENT " AND (aufgabe.name contains[cd] %@)"},
        {client, {}, {}, RECORD_CLIENT},
        {{}, job, {}, "(auftrag.name contains[cd] %@)"},
        {{}, {}, task, "(aufgabe.name contains[cd] %@)"},
        {QString(""), {}, {}, RECORD_CLIENT},
        {{}, {}, {}, nullptr},
    };
    for (const NamesCase &c : cases) {
        for (const FlagCase &flags : flagCases) {
            // Cases without a format are traced as "none".
            SCOPED_TRACE(std::string(c.format ? c.format : "none") + flags.suffix);
            const std::optional<Predicate> predicate
                = OLCoreDataPredicates::predicateFuerEintraegeAuftraggeberNameIst(
                    c.client, c.job, c.task, flags.hide, flags.marked);
            // No names means no predicate, even with both flags set.
            if (!c.format) {
                EXPECT_FALSE(predicate.has_value());
                continue;
            }
            const std::string format = std::string(c.format) + flags.suffix;
            // A record's client clause holds two %@, so the client name is expected twice.
            expectPredicate(predicate, format.c_str(), presentNames(c, 2));
        }
    }
}

// The tasks builder takes only client and job. The client clause appears once, and given alone it
// keeps a space before its closing parenthesis.
TEST(NameBuilders, TasksChooseTheFormatByTheNamesGiven)
{
    const QString client = text("Acme");
    const QString job = text("Website");
    const NamesCase cases[] = {
        {client, job, {}, "(auftrag.auftraggeber.name contains[cd] %@) AND (auftrag.name contains[cd] %@)"},
        {client, {}, {}, "(auftrag.auftraggeber.name contains[cd] %@ )"},
        {{}, job, {}, "(auftrag.name contains[cd] %@)"},
        {{}, {}, {}, nullptr},
    };
    for (const NamesCase &c : cases) {
        for (const FlagCase &flags : flagCases) {
            SCOPED_TRACE(std::string(c.format ? c.format : "none") + flags.suffix);
            const std::optional<Predicate> predicate
                = OLCoreDataPredicates::predicateFuerAufgabenAuftraggeberNameIst(
                    c.client, c.job, flags.hide, flags.marked);
            if (!c.format) {
                EXPECT_FALSE(predicate.has_value());
                continue;
            }
            const std::string format = std::string(c.format) + flags.suffix;
            // Tasks have a single client place, so the default of 1 is used.
            expectPredicate(predicate, format.c_str(), presentNames(c));
        }
    }
}

// A predicate and the objects it must accept and leave out.
struct ChoiceCase {
    const char *name;
    std::optional<Predicate> predicate;
    std::vector<const ManagedObject *> chosen;
    std::vector<const ManagedObject *> left;
};

// Objects are reported by their index in chosen or left. A case without a predicate stops the
// helper, skipping the cases after it.
void expectChoices(std::span<const ChoiceCase> cases)
{
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.predicate.has_value());
        for (std::size_t i = 0; i < c.chosen.size(); ++i)
            EXPECT_TRUE(c.predicate->evaluate(*c.chosen[i])) << "chosen #" << i;
        for (std::size_t i = 0; i < c.left.size(); ++i)
            EXPECT_FALSE(c.predicate->evaluate(*c.left[i])) << "left out #" << i;
    }
}

// The names chosen in the views' dropdowns and on the command line match whole names: choosing
// "Acme" leaves "Acme Corp" out, while names equal but for case and accents count as one choice.
// The containment builders keep finding "Acme Corp" by a part of its name.
TEST(NameBuilders, EqualNameBuildersChooseWholeNamesIgnoringCaseAndAccents)
{
    // Clients "Acme", "ACME" and "Acme Corp" test whole-name matching against names that differ
    // only in case or by containment.
    Graph graph;
    ManagedObject &acmeWeb = graph.job(text("Web"), &graph.client(text("Acme")));
    // "ACME" and "wéb" equal "Acme" and "Web" once case and accents are ignored, so they count as
    // the same choice.
    ManagedObject &otherAcmeWeb = graph.job(text("wéb"), &graph.client(text("ACME")));
    ManagedObject &corpShop = graph.job(text("Web Shop"), &graph.client(text("Acme Corp")));
    ManagedObject &acmeDesign = graph.task(text("Design"), &acmeWeb);
    ManagedObject &otherAcmeDesign = graph.task(text("Design"), &otherAcmeWeb);
    ManagedObject &corpDesign = graph.task(text("Design"), &corpShop);
    // The loose task has no job. It is chosen by client alone or by job alone through auftrag ==
    // nil, but left out when both names are given.
    ManagedObject &looseTask = graph.task(text("Loose"));
    ManagedObject &acmeRecord = graph.record(at("2024-03-15 08:00"), std::nullopt, &acmeWeb, &acmeDesign);
    // This record has no task, so a task name excludes it.
    ManagedObject &otherAcmeRecord = graph.record(at("2024-03-15 09:00"), std::nullopt, &otherAcmeWeb);
    ManagedObject &corpRecord = graph.record(at("2024-03-15 10:00"), std::nullopt, &corpShop, &corpDesign);

    using P = OLCoreDataPredicates;
    // The last case shows the containment builder still finding "Acme Corp" by "acme".
    const ChoiceCase cases[] = {
        {"records of a client",
            P::predicateFuerEintraegeAuftraggeberNameGleich(text("acme"), {}, {}, false, false),
            {&acmeRecord, &otherAcmeRecord}, {&corpRecord}},
        {"records of a job",
            P::predicateFuerEintraegeAuftraggeberNameGleich({}, text("WEB"), {}, false, false),
            {&acmeRecord, &otherAcmeRecord}, {&corpRecord}},
        {"records of a client and task",
            P::predicateFuerEintraegeAuftraggeberNameGleich(text("Acme"), {}, text("design"), false, false),
            {&acmeRecord}, {&otherAcmeRecord, &corpRecord}},
        {"jobs of a client", P::predicateFuerAuftraggeberNameGleich(text("Acme"), false, false),
            {&acmeWeb, &otherAcmeWeb}, {&corpShop}},
        {"tasks of a client", P::predicateFuerAufgabeAuftraggeberNameGleich(text("Acme"), false, false),
            {&acmeDesign, &otherAcmeDesign, &looseTask}, {&corpDesign}},
        {"tasks of a job", P::predicateFuerAufgabeAuftragNameGleich(text("Web"), false, false),
            {&acmeDesign, &otherAcmeDesign, &looseTask}, {&corpDesign}},
        {"tasks of a client and job",
            P::predicateFuerAufgabenAuftraggeberNameGleich(text("Acme"), text("web"), false, false),
            {&acmeDesign, &otherAcmeDesign}, {&corpDesign, &looseTask}},
        {"containment finds a part of a name",
            P::predicateFuerEintraegeAuftraggeberNameIst(text("acme"), {}, {}, false, false),
            {&acmeRecord, &otherAcmeRecord, &corpRecord}, {}},
    };
    // Each case is checked against both its chosen and its left-out objects.
    expectChoices(cases);

    // The names' formats are the containment texts with an equality test, flags appended alike.
    expectPredicate(
        P::predicateFuerEintraegeAuftraggeberNameGleich(text("Acme"), text("Web"), {}, true, true),
        "((auftrag.auftraggeber.name ==[cd] %@) OR ((auftrag == nil) AND (auftraggeber.name ==[cd] %@))) AND "
        "(auftrag.name ==[cd] %@) AND archiviert != YES AND markiert == YES",
        {text("Acme"), text("Acme"), text("Web")});
    // With no names the equality builder, like the containment one, gives no predicate even with
    // both flags set.
    EXPECT_FALSE(P::predicateFuerEintraegeAuftraggeberNameGleich({}, {}, {}, true, true).has_value());
}

// "muller & sohne" finds "Müller & Söhne" through the job's client. A record with another task, or
// with none, fails the task clause.
TEST(NameBuilders, RecordNamesMatchThroughJobAndClientIgnoringCaseAndAccents)
{
    Graph graph;
    ManagedObject &job = graph.job(text("Website"), &graph.client(text("Müller & Söhne")));
    ManagedObject &wanted
        = graph.record(at("2024-03-15 08:00"), std::nullopt, &job, &graph.task(text("Design"), &job));
    ManagedObject &otherTask
        = graph.record(at("2024-03-15 08:00"), std::nullopt, &job, &graph.task(text("Hosting"), &job));
    ManagedObject &withoutTask = graph.record(at("2024-03-15 08:00"), std::nullopt, &job);
    const std::optional<Predicate> predicate
        = OLCoreDataPredicates::predicateFuerEintraegeAuftraggeberNameIst(
            text("muller & sohne"), text("WEBSITE"), text("design"), false, false);
    ASSERT_TRUE(predicate.has_value());
    EXPECT_TRUE(predicate->evaluate(wanted));
    EXPECT_FALSE(predicate->evaluate(otherTask));
    EXPECT_FALSE(predicate->evaluate(withoutTask));

    // Only the wanted record is marked, so with marked set the record without a task is excluded
    // even though its client matches.
    wanted.setValue("markiert", true);
    const std::optional<Predicate> markedOnly
        = OLCoreDataPredicates::predicateFuerEintraegeAuftraggeberNameIst(text("Müller"), {}, {}, true, true);
    ASSERT_TRUE(markedOnly.has_value());
    EXPECT_TRUE(markedOnly->evaluate(wanted));
    EXPECT_FALSE(markedOnly->evaluate(withoutTask));
}

// A record without a job counts for the client it was filed under (a record made with New while
// the list shows that client); once it has a job, the job's client decides.
TEST(NameBuilders, ARecordWithoutAJobCountsForTheClientItWasFiledUnder)
{
    Graph graph;
    ManagedObject &acme = graph.client(text("Acme"));
    ManagedObject &corp = graph.client(text("Acme Corp"));
    ManagedObject &acmeWeb = graph.job(text("Web"), &acme);
    ManagedObject &otherWeb = graph.job(text("Web"), &graph.client(text("Other")));
    // Sets the record's own auftraggeber alongside its job, so the two can disagree.
    const auto filedUnder = [&](ManagedObject *client, ManagedObject *job) -> ManagedObject & {
        ManagedObject &record = graph.record(at("2024-03-15 08:00"), std::nullopt, job);
        record.setValue("auftraggeber", client);
        return record;
    };
    ManagedObject &onAcmesJob = filedUnder(nullptr, &acmeWeb);
    ManagedObject &noJobUnderAcme = filedUnder(&acme, nullptr);
    ManagedObject &noJobUnderCorp = filedUnder(&corp, nullptr);
    // The job belongs to "Other", so the record's own client Acme is ignored.
    ManagedObject &otherJobUnderAcme = filedUnder(&acme, &otherWeb);
    // With neither a job nor a client the record matches no client name.
    ManagedObject &nothing = filedUnder(nullptr, nullptr);

    using P = OLCoreDataPredicates;
    // The equal name leaves out the job-less record under "Acme Corp", while containment keeps it.
    // With a job name given, job-less records fail the auftrag.name clause.
    const ChoiceCase cases[] = {
        {"equal name", P::predicateFuerEintraegeAuftraggeberNameGleich(text("acme"), {}, {}, false, false),
            {&onAcmesJob, &noJobUnderAcme}, {&noJobUnderCorp, &otherJobUnderAcme, &nothing}},
        {"contained name", P::predicateFuerEintraegeAuftraggeberNameIst(text("acme"), {}, {}, false, false),
            {&onAcmesJob, &noJobUnderAcme, &noJobUnderCorp}, {&otherJobUnderAcme, &nothing}},
        {"client and job",
            P::predicateFuerEintraegeAuftraggeberNameGleich(text("Acme"), text("Web"), {}, false, false),
            {&onAcmesJob}, {&noJobUnderAcme, &otherJobUnderAcme}},
    };
    expectChoices(cases);
}

} // namespace
