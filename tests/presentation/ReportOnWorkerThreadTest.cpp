// A PDF report is drawn on a worker thread behind the progress dialog while the window's thread goes
// on changing its graph (a command URL, a merge) and the settings: the report holds the records and
// follows the choices as they were when the user chose to export, and the two threads share nothing
// unguarded (the ThreadSanitizer flavour runs this program).
#include "fakes/ScriptedDialogs.h"
#include "model/ModelBuilders.h"
#include "presentation/ReportFileFlow.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "support/LocalTime.h"
#include "util/Localization.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <vector>

namespace {

QString pdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(60000));
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

class ReportOnWorkerThreadTest : public ModelTest {
protected:
    ReportOnWorkerThreadTest() { Clock::fix(localTime(2024, 3, 28, 10, 15)); }

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
};

TEST_F(ReportOnWorkerThreadTest, TheReportHoldsTheChosenRecordsWhileTheWindowChangesThem)
{
    OLAuftrag *site = job(QStringLiteral("Website"), client(QStringLiteral("Acme")));
    std::vector<OLEintrag *> chosen;
    for (int day = 1; day <= 20; ++day) {
        OLEintrag *made = record(site, nullptr, localTime(2024, 3, day, 9), localTime(2024, 3, day, 10));
        made->setNotiz(QStringLiteral("chosen %1").arg(day));
        chosen.push_back(made);
    }
    ASSERT_TRUE(context->save());

    // Meanwhile the window's thread edits, deletes and adds records, renames the job, saves, reads
    // texts as the lists would, and the user switches to decimal hours and the 24-hour clock.
    OLBenutzerEinstellungen &settings = OLBenutzerEinstellungen::sharedInstance();
    settings.setZeitFormatDezimal(false);
    settings.setZeitFormat24h(false);
    const ReportChoices asked = ReportChoices::of(settings);
    std::vector<OLEintrag *> changing = chosen;
    int rounds = 0;
    dialogs.whileWorking = [&] {
        ++rounds;
        settings.setZeitFormatDezimal(true);
        settings.setZeitFormat24h(true);
        if (!changing.empty()) {
            OLEintrag *edited = changing.back();
            changing.pop_back();
            if (rounds % 2)
                edited->setStopZeit(edited->startZeit()->addingSeconds(2 * 3600));
            else
                context->deleteObject(edited);
        }
        record(site, nullptr, localTime(2024, 3, 27, 9), localTime(2024, 3, 27, 10));
        site->setName(QStringLiteral("Renamed %1").arg(rounds));
        EXPECT_TRUE(context->save());
        static_cast<void>(Localization::text("PROGRESS_PDF"));
        static_cast<void>(site->totalHoursString());
    };
    const QString target = folder.filePath(QStringLiteral("report.pdf"));
    dialogs.fileAnswers = {target};
    ReportFileFlow::exportPdf(chosen, 0, asked, dialogs);
    settings.setZeitFormatDezimal(false);
    settings.setZeitFormat24h(false);

    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().message.toStdString();
    EXPECT_GT(rounds, 0);
    // The month's layout: a row per record with its date, times, job and duration.
    const QString text = pdfText(target);
    for (int day = 1; day <= 20; ++day)
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b3/%1/24\\s").arg(day))))
            << "day " << day;
    EXPECT_EQ(text.count(QStringLiteral("Website")), 20) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("01h 00m")), 20) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("9:00 AM")), 20) << "times on the clock the user had chosen";
    for (const char *changed : {"3/27/24", "Renamed", "02h 00m", "09:00", "1.00"})
        EXPECT_FALSE(text.contains(QLatin1String(changed))) << changed << "\n" << text.toStdString();
}

} // namespace
