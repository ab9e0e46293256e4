/*
 * Checks that a CSV export started from the menu before the records view has ever been shown still
 * has a list to export. It covers the period a first show would set and the setting that hides
 * archived records. The export presenter is wired to a records view presenter, scripted dialogs
 * that supply the file name, a backup flow on a host that only hands out the test's context, and
 * an opener that opens nothing.
 */
#include "presentation/RecordsExportPresenter.h"

#include "fakes/ScriptedDialogs.h"
#include "model/ModelBuilders.h"
#include "presentation/ApplicationHost.h"
#include "presentation/DatabaseBackupFlow.h"
#include "presentation/RecordsViewPresenter.h"
#include "shared/UrlOpener.h"
#include "support/CsvReader.h"
#include "support/LocalTime.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// A host whose only working member is mainContext, which returns the test's context; the data
// folder is empty and quitting or replacing the store does nothing.
class ContextHost final : public ApplicationHost {
public:
    explicit ContextHost(ObjectContext &context)
        : context_(context)
    {
    }
    ObjectContext &mainContext() override { return context_; }
    QString dataFolder() const override { return {}; }
    void requestQuit() override { }
    void quitAndReplaceStore(DatabaseRestore::StagedRestore) override { }

private:
    ObjectContext &context_;
};

// Reports no application for any scheme and refuses every open.
class NoOpener final : public UrlOpener {
public:
    bool hasApplicationForScheme(const QString &) override { return false; }
    bool open(const QByteArray &) override { return false; }
};

// The records view never shown, as when the program opens on another view and the user exports
// from the File menu at once.
class RecordsExportPresenterTest : public ModelTest {
protected:
    // The clock is fixed at Thursday 7 March 2024, 10:15.
    RecordsExportPresenterTest() { Clock::fix(localTime(2024, 3, 7, 10, 15)); }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    // Members are built in declaration order, so host, backup and records exist before exports is
    // built from them.
    ScriptedDialogs dialogs;
    ContextHost host{*context};
    DatabaseBackupFlow backup{host, dialogs};
    NoOpener opener;
    RecordsViewPresenter records{*context, settings, dialogs};
    RecordsExportPresenter exports{records, settings, dialogs, backup, opener};
};

TEST_F(RecordsExportPresenterTest, AMenuExportBeforeTheFirstShowTakesTheFirstShowsList)
{
    settings.setVersteckeArchivierteObjekte(true);
    OLAuftrag *site = job(QStringLiteral("Website"), client(QStringLiteral("Acme")));
    record(site, nullptr, localTime(2024, 3, 5, 9), localTime(2024, 3, 5, 10))->setArchiviert(true);
    record(site, nullptr, localTime(2024, 3, 6, 9), localTime(2024, 3, 6, 10))
        ->setNotiz(QStringLiteral("kept"));
    ASSERT_TRUE(context->save());

    // The next file dialog answers with this path.
    dialogs.fileAnswers = {folder.filePath(QStringLiteral("menu.csv"))};
    exports.csvExportFromMenu();

    // The export has given the view a period even though it was never shown.
    EXPECT_TRUE(records.period()) << "the period of a first show";
    QFile written(folder.filePath(QStringLiteral("menu.csv")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The separator is read from the shared settings instance, not from the test's own settings
    // object.
    const CsvReader::Parsed csv = CsvReader::read(written.readAll(),
        OLBenutzerEinstellungen::sharedInstance().seperatorComma() ? QLatin1Char(',') : QLatin1Char(';'));
    // Two rows: with row 1 being the kept record, the archived one is absent; column 13 holds its
    // note.
    ASSERT_EQ(csv.records.size(), 2u) << "the archived record is hidden, as the setting says";
    EXPECT_EQ(csv.records[1][13].text, "kept");
}

} // namespace
