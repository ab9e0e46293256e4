#include "presentation/SettingsPresenter.h"
#include "fakes/RecordingSyncController.h"
#include "fakes/ScriptedDialogs.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "settings/SyncPlace.h"
#include "store/ObjectContext.h"
#include "support/FileSizeLimit.h"
#include "util/Localization.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The settings view never touches the store; backup and restore have tests of their own.
class NoStore final : public ApplicationHost {
public:
    ObjectContext &mainContext() override { return *context; }
    QString dataFolder() const override { return {}; }
    void requestQuit() override { }
    void quitAndReplaceStore(DatabaseRestore::StagedRestore) override { }
    std::unique_ptr<ObjectContext> context = ObjectContext::inMemory({});
};

class SettingsPresenterTest : public testing::Test {
protected:
    SettingsPresenterTest()
    {
        SyncPlace{SyncPlace::Kind::folder, folder.filePath("sync"), {}}.storeIn(settings);
    }

    OLBenutzerEinstellungen reloaded() const { return OLBenutzerEinstellungen(settings.filePath()); }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    RecordingSyncController sync;
    AutostartEntry autostart{
        QStringLiteral("/opt/chronell tools/chronell-helper"), folder.filePath(QStringLiteral("autostart"))};
    ScriptedDialogs dialogs;
    NoStore host;
    DatabaseBackupFlow backup{host, dialogs};
    SettingsPresenter presenter{settings, sync, autostart, backup, dialogs};
};

TEST_F(SettingsPresenterTest, CheckBoxesWriteAndSaveTheirSetting)
{
    using Flag = OLBenutzerEinstellungen::Flag;
    const struct {
        const char *name;
        void (SettingsPresenter::*click)(bool);
        bool (SettingsPresenter::*shown)() const;
        Flag flag;
    } boxes[] = {
        {"single record mode", &SettingsPresenter::singleRecordModeClicked,
            &SettingsPresenter::singleRecordMode, Flag::singleRecordModeActivated},
        {"decimal time format", &SettingsPresenter::decimalTimeFormatClicked,
            &SettingsPresenter::decimalTimeFormat, Flag::zeitFormatDezimal},
        {"synchronisation", &SettingsPresenter::synchronisationClicked, &SettingsPresenter::synchronisationOn,
            Flag::verwendeiCloudSync},
        {"helper at login", &SettingsPresenter::startHelperAtLoginClicked,
            &SettingsPresenter::startHelperAtLogin, Flag::startHelperAtLogin},
    };
    for (const auto &box : boxes) {
        for (bool on : {true, false}) {
            (presenter.*box.click)(on);
            EXPECT_EQ((presenter.*box.shown)(), on) << box.name;
            EXPECT_EQ(reloaded().flag(box.flag), on) << box.name << ": saved at once";
        }
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(SettingsPresenterTest, SynchronisationStopsAndStartsInTheOrderOfTheClicks)
{
    presenter.synchronisationClicked(false);
    EXPECT_FALSE(reloaded().verwendeiCloudSync());
    presenter.synchronisationClicked(true);
    EXPECT_TRUE(reloaded().verwendeiCloudSync());
    EXPECT_EQ(sync.calls, QStringList({"detach", "synchronize"}));

    sync.available = false;
    presenter.synchronisationClicked(false);
    EXPECT_TRUE(settings.verwendeiCloudSync()) << "no synchronisation to switch off";
    EXPECT_EQ(sync.calls.size(), 2);
}

TEST_F(SettingsPresenterTest, SynchronisationStaysOffUntilAPlaceIsChosen)
{
    SyncPlace{}.storeIn(settings);
    presenter.synchronisationClicked(true);
    EXPECT_FALSE(reloaded().verwendeiCloudSync());
    EXPECT_TRUE(sync.calls.isEmpty());
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors.front().message, Localization::text("SYNC_ERROR_NO_PLACE"));
}

TEST_F(SettingsPresenterTest, HelperAtLoginWritesAndRemovesTheAutostartEntry)
{
    presenter.startHelperAtLoginClicked(true);
    QFile entry(autostart.filePath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/chronell tools/chronell-helper\"\n")))
        << "a path with a space is quoted" << text.toStdString();

    presenter.startHelperAtLoginClicked(false);
    EXPECT_FALSE(QFile::exists(autostart.filePath()));
    presenter.startHelperAtLoginClicked(false);
    EXPECT_TRUE(dialogs.errors.empty()) << "no entry to remove is no failure";
}

TEST_F(SettingsPresenterTest, AnUnwritableAutostartFolderRevertsBoxAndSetting)
{
    // A file where the folder belongs: nothing can be written there, whoever runs the test.
    QFile blocker(folder.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    int shown = 0;
    presenter.setViewObserver([&] { ++shown; });

    presenter.startHelperAtLoginClicked(true);
    ASSERT_EQ(dialogs.errors.size(), 1u) << "the failure is told";
    EXPECT_TRUE(dialogs.errors[0].details.contains(QStringLiteral("autostart")));
    EXPECT_FALSE(presenter.startHelperAtLogin()) << "the box shows the old state again";
    EXPECT_FALSE(reloaded().startHelperAtLogin());
    EXPECT_EQ(shown, 1);
}

// The disk fills up half-way through the entry: the user is told, and no cut entry is left for the
// desktop to read at the next login.
TEST_F(SettingsPresenterTest, AnAutostartEntryThatDoesNotFitIsToldAndNotLeftCut)
{
    {
        const FileSizeLimit full(64);
        presenter.startHelperAtLoginClicked(true);
    }
    ASSERT_EQ(dialogs.errors.size(), 1u) << "the failure is told";
    EXPECT_TRUE(dialogs.errors[0].details.contains(QStringLiteral("File too large")))
        << dialogs.errors[0].details.toStdString();
    EXPECT_FALSE(QFile::exists(autostart.filePath()));
    EXPECT_FALSE(presenter.startHelperAtLogin());
}

TEST_F(SettingsPresenterTest, ColorButtonsStoreTheirCodes)
{
    int recoloured = 0;
    const auto token = settings.addObserver(
        [&](std::string_view key) { recoloured += key == OLBenutzerEinstellungen::Key::backgroundColor; });
    const int expected[] = {3, 2, 43, 53, 23, 33, 13, 63};
    for (int button = 0; button < 8; ++button) {
        presenter.colorButtonClicked(button);
        EXPECT_EQ(reloaded().backgroundColor(), expected[button]) << "button " << button + 1;
        EXPECT_EQ(presenter.chosenColorButton(), button);
    }
    EXPECT_EQ(recoloured, 8) << "observers hear each change at once";
    settings.removeObserver(token);

    settings.setBackgroundColor(7);
    EXPECT_EQ(presenter.chosenColorButton(), -1) << "a code no button gives";
}

TEST_F(SettingsPresenterTest, TheDaysSliderSavesWithinItsRange)
{
    presenter.daysForWidgetChanged(9);
    EXPECT_EQ(reloaded().daysToDisplayInNotificationCenter(), 9);
    presenter.daysForWidgetChanged(99);
    EXPECT_EQ(reloaded().daysToDisplayInNotificationCenter(), SettingsPresenter::mostDays);
    settings.setDaysToDisplayInNotificationCenter(0);
    EXPECT_EQ(presenter.daysForWidget(), SettingsPresenter::fewestDays);
}

TEST_F(SettingsPresenterTest, TheVersionIsTheProgramsNotTheSettings)
{
    settings.setAppVersion(QStringLiteral("1.7"));
    EXPECT_EQ(SettingsPresenter::versionText(), QStringLiteral("v " CHRONELL_TEST_VERSION));
}

TEST_F(SettingsPresenterTest, ASettingsFileThatCannotBeWrittenIsTold)
{
    // A folder where the file belongs: the settings cannot be replaced there.
    ASSERT_TRUE(QFile::remove(settings.filePath()));
    ASSERT_TRUE(QDir().mkdir(settings.filePath()));
    presenter.decimalTimeFormatClicked(true);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].message, QStringLiteral("Your settings could not be saved."));
}

} // namespace
