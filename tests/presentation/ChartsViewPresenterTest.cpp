#include "presentation/ChartsViewPresenter.h"

#include "fakes/ScriptedDialogs.h"
#include "model/ModelBuilders.h"
#include "presentation/OLMStyleUtil.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"

#include <QTemporaryDir>

namespace {

using Filter = ChartsViewPresenter::FilterLevel;
using ChartSlices::Level;

class ChartsViewPresenterTest : public ModelTest {
protected:
    QStringList chartedNames() const
    {
        QStringList names;
        for (const ManagedObject *object : charts.charted())
            names << static_cast<const OLLevelEntity *>(object)->name();
        return names;
    }
    void choose(Filter level, const QString &title)
    {
        const int index = int(charts.filterTitles(level).indexOf(title));
        ASSERT_GT(index, 0) << title.toStdString();
        charts.filterChosenByUser(level, index);
    }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    ScriptedDialogs dialogs;
    ChartsViewPresenter charts{*context, settings, dialogs};
};

// The warning counts what the chart shows: sixteen clients are too many, fifteen are not; a client
// with three jobs and twenty tasks charts its three jobs.
TEST_F(ChartsViewPresenterTest, TheWarningCountsTheSlicesOfTheLevelShown)
{
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    for (int i = 1; i < 15; ++i)
        client(QStringLiteral("Client %1").arg(i, 2, 10, QLatin1Char('0')));
    for (int j = 0; j < 3; ++j) {
        OLAuftrag *made = job(QStringLiteral("Job %1").arg(j), acme);
        for (int t = 0; t < 7; ++t)
            task(QStringLiteral("Task %1.%2").arg(j).arg(t), made);
    }
    charts.pageWillAppear();
    EXPECT_EQ(charts.chartLevel(), Level::clients);
    EXPECT_EQ(charts.charted().size(), 15U);
    EXPECT_FALSE(charts.tooManyToChart());
    client(QStringLiteral("Client 15"));
    charts.updateView();
    EXPECT_TRUE(charts.tooManyToChart());

    choose(Filter::client, QStringLiteral("Acme"));
    EXPECT_EQ(charts.chartLevel(), Level::jobs);
    EXPECT_EQ(chartedNames(), QStringList({"Job 0", "Job 1", "Job 2"}));
    EXPECT_FALSE(charts.tooManyToChart());
}

// Choosing a job under any client moves the client dropdown to the job's client (by name) and the
// job dropdown lists that client's jobs; the pie then shows the job's tasks. A job without a client
// shows its tasks too.
TEST_F(ChartsViewPresenterTest, AJobChosenBringsItsClientAndShowsItsTasks)
{
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    OLAuftrag *site = job(QStringLiteral("Website"), acme);
    job(QStringLiteral("Hosting"), client(QStringLiteral("Other")));
    OLAuftrag *loose = job(QStringLiteral("Loose"));
    task(QStringLiteral("Design"), site);
    task(QStringLiteral("Copy"), site);
    task(QStringLiteral("Alone"), loose);
    charts.pageWillAppear();

    choose(Filter::job, QStringLiteral("Website"));
    EXPECT_EQ(charts.filterTitles(Filter::client)[charts.filterIndex(Filter::client)], "Acme");
    EXPECT_EQ(charts.filterTitles(Filter::job), QStringList({"Tasks of any job", "Website"}));
    EXPECT_EQ(charts.chartLevel(), Level::tasks);
    EXPECT_EQ(chartedNames(), QStringList({"Copy", "Design"}));

    choose(Filter::client, QStringLiteral("Acme"));
    EXPECT_EQ(charts.filterIndex(Filter::job), 0) << "a client chosen puts the job back to any";
    charts.filterChosenByUser(Filter::client, 0);
    choose(Filter::job, QStringLiteral("Loose"));
    EXPECT_EQ(charts.filterIndex(Filter::client), 0);
    EXPECT_EQ(charts.chartLevel(), Level::tasks);
    EXPECT_EQ(chartedNames(), QStringList({"Alone"}));
}

// The boxes narrow the clients charted: only marked ones, or none archived.
TEST_F(ChartsViewPresenterTest, TheBoxesNarrowTheClients)
{
    client(QStringLiteral("Acme"));
    client(QStringLiteral("Gone"))->setArchiviert(true);
    client(QStringLiteral("Starred"))->setMarkiert(true);
    charts.pageWillAppear();
    struct Case {
        bool hideArchived;
        bool onlyMarked;
        QStringList charted;
    };
    const Case cases[] = {
        {false, false, {"Acme", "Gone", "Starred"}},
        {true, false, {"Acme", "Starred"}},
        {false, true, {"Starred"}},
    };
    for (const Case &c : cases) {
        charts.hideArchivedChangedByUser(c.hideArchived);
        charts.onlyMarkedChangedByUser(c.onlyMarked);
        EXPECT_EQ(chartedNames(), c.charted) << c.hideArchived << c.onlyMarked;
    }
}

} // namespace
