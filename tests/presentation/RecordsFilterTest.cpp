/*
 * Checks RecordsFilter::compose. Given a choice of client, job or task, a period and flags, it
 * yields a predicate for records and, where a choice narrows them, predicates for the job and task
 * lists and the name chosen at each level. The fixture's three clients test name matching: "Acme"
 * and "ACMÉ" count as one name, while "Acme Corp" only contains it. Each outcome is fetched from
 * the context with its predicates and compared as sorted labels or names.
 */
#include "presentation/RecordsFilter.h"

#include "model/ModelBuilders.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"

#include <map>

namespace {

// Two clients whose names are equal but for case and accent, one whose name only contains theirs,
// each with a job "Website" and a task "Design" on it; one record on each, and one outside the
// period.
class RecordsFilterTest : public ModelTest {
protected:
    // Each record is labelled with its client's name, so a fetched record can be named in an
    // expectation.
    RecordsFilterTest()
    {
        for (const char *name : {"Acme", "ACMÉ", "Acme Corp"}) {
            OLAuftraggeber *owner = client(QString::fromUtf8(name));
            OLAuftrag *website = job(QStringLiteral("Website"), owner);
            OLAufgabe *design = task(QStringLiteral("Design"), website);
            clients[name] = owner;
            jobs[name] = website;
            tasks[name] = design;
            labels[record(website, design, localTime(2024, 3, 5, 9), localTime(2024, 3, 5, 10))] = name;
        }
        // This record is on Acme's Website but in January, outside the March period.
        labels[record(jobs["Acme"], nullptr, localTime(2024, 1, 5, 9), localTime(2024, 1, 5, 10))]
            = "January";
        // Acme's second job, Support, is listed for the client but has no Design task.
        labels[record(job(QStringLiteral("Support"), clients["Acme"]), nullptr, localTime(2024, 3, 6, 9),
            localTime(2024, 3, 6, 10))]
            = "Acme support";
    }

    // The labels of the records the outcome lists, in label order.
    QStringList listed(const RecordsFilter::Outcome &outcome) const
    {
        QStringList found;
        // labels.at throws on an object without a label; every record made in the fixture has one.
        for (ManagedObject *object : context->fetch(OLEintrag::entityName, &outcome.records))
            found << QString::fromUtf8(labels.at(object));
        // Sorted, so the order of the fetch does not matter.
        found.sort();
        return found;
    }
    QStringList names(const std::optional<Predicate> &predicate, std::string_view entity) const
    {
        QStringList found;
        // An absent predicate fetches every object of the entity.
        for (ManagedObject *object : context->fetch(entity, predicate ? &*predicate : nullptr))
            found << static_cast<OLLevelEntity *>(object)->name();
        found.sort();
        return found;
    }

    // March 2024, up to 23:59 on the 31st.
    RecordsPeriod march{localTime(2024, 3, 1), localTime(2024, 3, 31, 23, 59)};
    std::map<std::string, OLAuftraggeber *> clients;
    std::map<std::string, OLAuftrag *> jobs;
    std::map<std::string, OLAufgabe *> tasks;
    std::map<ManagedObject *, std::string> labels;
};

TEST_F(RecordsFilterTest, WithoutAChoiceThePeriodAloneDecides)
{
    // With no choice and no flags, only the period filters, so the January record drops out and no
    // list is narrowed or name set.
    const RecordsFilter::Outcome outcome = RecordsFilter::compose({}, march, {});
    EXPECT_EQ(listed(outcome), QStringList({"ACMÉ", "Acme", "Acme Corp", "Acme support"}));
    EXPECT_FALSE(outcome.jobs);
    EXPECT_FALSE(outcome.tasks);
    EXPECT_FALSE(outcome.clientName || outcome.jobName || outcome.taskName);
}

// The most specific choice brings the names above it along; equal names are one choice, and a
// name that only contains the chosen one is another.
TEST_F(RecordsFilterTest, AChoiceListsTheRecordsOfEqualNamesOnly)
{
    struct Case {
        const char *name;
        RecordsFilter::Choice choice;
        QStringList records;
        std::optional<QString> client, job, task;
    };
    // Acme lists ACMÉ's record as well, but not Acme Corp's. A job brings its client's name along.
    // A task alone brings both names above it and lists the Design records of both equal names.
    const Case cases[] = {
        {"client", {clients["Acme"]}, {"ACMÉ", "Acme", "Acme support"}, "Acme", {}, {}},
        {"job of another client", {nullptr, jobs["Acme Corp"]}, {"Acme Corp"}, "Acme Corp", "Website", {}},
        {"task alone", {nullptr, nullptr, tasks["Acme"]}, {"ACMÉ", "Acme"}, "Acme", "Website", "Design"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RecordsFilter::Outcome outcome = RecordsFilter::compose(c.choice, march, {});
        EXPECT_EQ(listed(outcome), c.records);
        EXPECT_EQ(outcome.clientName, c.client);
        EXPECT_EQ(outcome.jobName, c.job);
        EXPECT_EQ(outcome.taskName, c.task);
    }
}

TEST_F(RecordsFilterTest, TheFilterListsNarrowToTheChosenClientAndJob)
{
    // Choosing Acme Corp narrows the job list to its Website and the task list to that job's
    // Design.
    const RecordsFilter::Outcome byClient = RecordsFilter::compose({clients["Acme Corp"]}, march, {});
    EXPECT_EQ(names(byClient.jobs, OLAuftrag::entityName), QStringList({"Website"}));
    EXPECT_EQ(names(byClient.tasks, OLAufgabe::entityName), QStringList({"Design"}));

    const RecordsFilter::Outcome byTask
        = RecordsFilter::compose({nullptr, nullptr, tasks["Acme"]}, march, {});
    // The job list holds every job of a client named Acme, Support included. The task list holds
    // the tasks of every job named Website, so Acme Corp's Design appears as well.
    EXPECT_EQ(names(byTask.jobs, OLAuftrag::entityName), QStringList({"Support", "Website", "Website"}));
    EXPECT_EQ(names(byTask.tasks, OLAufgabe::entityName), QStringList({"Design", "Design", "Design"}))
        << "the tasks of every job named Website";
}

TEST_F(RecordsFilterTest, OnlyMarkedKeepsTheNamesAndThePeriod)
{
    // Marks Acme Corp's March record and Acme's January record.
    for (auto &[object, label] : labels)
        static_cast<OLEintrag *>(object)->setMarkiert(label == "Acme Corp" || label == "January");
    const RecordsFilter::Flags onlyMarked{false, true};
    EXPECT_EQ(listed(RecordsFilter::compose({clients["Acme Corp"]}, march, onlyMarked)),
        QStringList({"Acme Corp"}));
    // Acme's only marked record is the January one, which lies outside the period, so nothing is
    // listed.
    EXPECT_EQ(listed(RecordsFilter::compose({clients["Acme"]}, march, onlyMarked)), QStringList());
}

} // namespace
