#include "presentation/SyncBoxPresenter.h"

#include "fakes/RecordingSyncController.h"
#include "fakes/ScriptedDialogs.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "support/QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Kind = SyncBoxPresenter::PlaceKind;

class SyncBoxPresenterTest : public testing::Test {
protected:
    SyncPlace reloaded() const { return SyncPlace::storedIn(OLBenutzerEinstellungen(settings.filePath())); }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    RecordingSyncController sync;
    ScriptedDialogs dialogs;
    int viewTold = 0;
    SyncBoxPresenter box{settings, sync, dialogs, [this] { ++viewTold; }};
};

TEST_F(SyncBoxPresenterTest, APlaceIsCheckedThenKeptAndNeverWithAPassword)
{
    const struct {
        const char *name;
        Kind kind;
        QString address;
        QString user;
        std::optional<SyncPlace> kept; // none: refused
    } cases[] = {
        {"a folder", Kind::folder, "/home/me/Nextcloud/Chronell", "",
            SyncPlace{SyncPlace::Kind::folder, "/home/me/Nextcloud/Chronell", ""}},
        {"a folder given relative", Kind::folder, "Sync/../Chronell", "",
            SyncPlace{SyncPlace::Kind::folder, QDir::current().absoluteFilePath("Chronell"), ""}},
        {"no folder", Kind::folder, "  ", "", std::nullopt},
        {"a server", Kind::webdav, "https://dav.example.org/files/me", "me",
            SyncPlace{SyncPlace::Kind::webdav, "https://dav.example.org/files/me", "me"}},
        {"a server without a user", Kind::webdav, "https://dav.example.org", "", std::nullopt},
        {"a password in the address", Kind::webdav, "https://me:secret@dav.example.org", "me", std::nullopt},
        {"not a server", Kind::webdav, "dav.example.org", "me", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SyncPlace{}.storeIn(settings);
        ASSERT_TRUE(settings.sichereBenutzerEinstellungen());
        dialogs.errors.clear();

        EXPECT_EQ(box.usePlace(c.kind, c.address, c.user).has_value(), c.kept.has_value());
        EXPECT_EQ(reloaded(), c.kept.value_or(SyncPlace{}));
        EXPECT_EQ(dialogs.errors.size(), c.kept ? 0u : 1u);
        for (const Error &error : dialogs.errors)
            EXPECT_FALSE(error.message.contains("secret")) << error.message.toStdString();
    }
    QFile file(settings.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("secret"));
    EXPECT_TRUE(sync.calls.isEmpty()) << "synchronisation is off: nothing to move";
}

// The folder panel starts at the folder typed, or at home; a pick is only put forward, a cancel gives
// nothing, and neither keeps a place.
TEST_F(SyncBoxPresenterTest, TheFolderPanelStartsAtTheFolderTypedAndKeepsNothing)
{
    dialogs.fileAnswers = {folder.filePath("Nextcloud"), std::nullopt};
    EXPECT_EQ(box.chooseFolder(QStringLiteral(" /srv/sync ")), folder.filePath("Nextcloud"));
    EXPECT_EQ(box.chooseFolder(QString()), std::nullopt);
    ASSERT_EQ(dialogs.folderChoices.size(), 2u);
    EXPECT_EQ(dialogs.folderChoices[0].directory, "/srv/sync");
    EXPECT_EQ(dialogs.folderChoices[1].directory, QDir::homePath());
    EXPECT_EQ(dialogs.folderChoices[0].title, "Choose the sync folder");
    EXPECT_FALSE(reloaded().isSet());
    EXPECT_TRUE(sync.calls.isEmpty());
}

TEST_F(SyncBoxPresenterTest, AnotherPlaceMovesARunningSynchronisationOnlyWhenItChanged)
{
    settings.setVerwendeiCloudSync(true);
    ASSERT_TRUE(box.usePlace(Kind::folder, "/srv/sync/a", {}));
    ASSERT_TRUE(box.usePlace(Kind::folder, "/srv/sync/a", {}));
    ASSERT_TRUE(box.usePlace(Kind::webdav, "https://dav.example.org", "me"));
    EXPECT_EQ(sync.calls, (QStringList{"placeChanged", "placeChanged"}));
    EXPECT_EQ(box.kind(), Kind::webdav);
}

// A password given with a server goes to the keyring through the controller, which answers later (it
// asks the keyring on a worker thread); the place is kept once the keyring has taken the password. A
// refused one changes nothing, and a folder's field has none to give.
TEST_F(SyncBoxPresenterTest, AServersPasswordGoesToTheKeyringAndNeverToTheSettings)
{
    settings.setVerwendeiCloudSync(true);
    ASSERT_TRUE(box.usePlace(Kind::webdav, "https://dav.example.org/me", "me", "s3cret"));
    EXPECT_TRUE(sync.calls.isEmpty()) << "nothing moves before the keyring answers";
    EXPECT_EQ(reloaded(), SyncPlace{});
    sync.answerPassword();
    EXPECT_EQ(sync.keptPasswords, QStringList{"https://dav.example.org/me me s3cret"});
    EXPECT_EQ(sync.calls, QStringList{"placeChanged"});
    EXPECT_EQ(reloaded().address, "https://dav.example.org/me");

    sync.calls.clear();
    ASSERT_TRUE(box.usePlace(Kind::webdav, "https://dav.example.org/me", "me", "n3w"));
    sync.answerPassword();
    EXPECT_EQ(sync.calls, QStringList{"synchronize"}) << "the same place tries the new password at once";
    ASSERT_TRUE(box.usePlace(Kind::webdav, "https://dav.example.org/me", "me", {}));
    EXPECT_FALSE(sync.pendingPassword) << "an empty field keeps the password kept";
    EXPECT_EQ(sync.keptPasswords.size(), 2);

    sync.refusePasswords = true;
    ASSERT_TRUE(box.usePlace(Kind::webdav, "https://other.example.org", "you", "pw"));
    sync.answerPassword();
    EXPECT_EQ(reloaded().address, "https://dav.example.org/me") << "a refused password keeps the old place";
    ASSERT_EQ(dialogs.errors.size(), 1u);

    ASSERT_TRUE(box.usePlace(Kind::folder, "/srv/sync", {}, "ignored"));
    EXPECT_FALSE(sync.pendingPassword) << "a folder has no password";
    EXPECT_EQ(sync.keptPasswords.size(), 2);
    QFile file(settings.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    for (const char *password : {"s3cret", "n3w", "pw", "ignored"})
        EXPECT_FALSE(stored.contains(password)) << password;
}

// The keyring's answer may come after the settings view, and its box, are gone: nothing is told.
TEST_F(SyncBoxPresenterTest, TheKeyringsAnswerAfterTheBoxIsGoneIsLetGo)
{
    {
        SyncBoxPresenter gone(
            settings, sync, dialogs, [] { ADD_FAILURE() << "a box that is gone was told"; });
        ASSERT_TRUE(gone.usePlace(Kind::webdav, "https://dav.example.org/me", "me", "s3cret"));
    }
    sync.answerPassword();
    EXPECT_EQ(reloaded(), SyncPlace{});
}

TEST_F(SyncBoxPresenterTest, TheStateAndSyncNowFollowTheSettingThePlaceAndTheWork)
{
    const auto activity = [](SyncState state, QString failure = {}) {
        return SyncActivity{state, std::move(failure), 4, 2};
    };
    const struct {
        const char *name;
        bool available;
        bool on;
        bool placeSet;
        SyncActivity activity;
        const char *text;
        bool canSyncNow;
    } cases[] = {
        {"not in this program", false, true, true, activity(SyncState::idle),
            "Synchronisation is not available in this program.", false},
        {"off", true, false, true, activity(SyncState::idle), "Off", false},
        {"no place", true, true, false, activity(SyncState::notAttached), "Not connected yet", false},
        {"attaching", true, true, true, activity(SyncState::attaching), "Connecting to the place…", false},
        {"merging", true, true, true, activity(SyncState::merging), "Synchronising…", false},
        {"detaching", true, true, true, activity(SyncState::detaching), "Disconnecting…", false},
        {"failed", true, true, true, activity(SyncState::notAttached, "the folder does not exist"),
            "Not synchronised: the folder does not exist", true},
        {"idle", true, true, true, activity(SyncState::idle),
            "Up to date (last time 4 changes received, 2 sent)", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sync.available = c.available;
        sync.busy = c.activity.state == SyncState::attaching || c.activity.state == SyncState::merging
            || c.activity.state == SyncState::detaching;
        sync.shown = c.activity;
        settings.setVerwendeiCloudSync(c.on);
        (c.placeSet ? SyncPlace{SyncPlace::Kind::folder, "/srv/sync", {}} : SyncPlace{}).storeIn(settings);
        sync.calls.clear();

        EXPECT_EQ(box.stateText(), QString::fromUtf8(c.text));
        EXPECT_EQ(box.canSyncNow(), c.canSyncNow);
        box.syncNowClicked();
        EXPECT_EQ(sync.calls, c.canSyncNow ? QStringList{"synchronize"} : QStringList{});
    }
}

TEST_F(SyncBoxPresenterTest, TheViewHearsOfEveryChangeOfTheSynchronisation)
{
    RecordingSyncController other;
    int told = 0;
    {
        SyncBoxPresenter watched{settings, other, dialogs, [&told] { ++told; }};
        other.work(true);
        EXPECT_EQ(told, 1);
    }
    other.work(false);
    EXPECT_EQ(told, 1) << "a presenter gone hears nothing";
}

// One controller has several observers (the shell's sync indicator, the sync box of the settings
// view): none overwrites another, and one that goes leaves the others in place.
TEST_F(SyncBoxPresenterTest, EveryObserverOfTheControllerIsToldUntilItIsRemoved)
{
    int secondTold = 0;
    std::optional<SyncBoxPresenter> second;
    second.emplace(settings, sync, dialogs, [&secondTold] { ++secondTold; });
    std::vector<bool> activity;
    const SyncController::ObserverToken watching
        = sync.addActivityObserver([&activity](bool busy) { activity.push_back(busy); });
    // An observer that removes one registered after it: the removed one is not told any more.
    int lateTold = 0;
    SyncController::ObserverToken late = 0;
    const SyncController::ObserverToken remover
        = sync.addActivityObserver([this, &late](bool) { sync.removeActivityObserver(late); });
    late = sync.addActivityObserver([&lateTold](bool) { ++lateTold; });

    sync.work(true);
    EXPECT_EQ(viewTold, 1) << "the first box still hears after a second one came";
    EXPECT_EQ(secondTold, 1);
    EXPECT_EQ(lateTold, 0) << "removed while the others were told";

    second.reset();
    sync.work(false);
    EXPECT_EQ(viewTold, 2) << "a box that goes leaves the other box's observer in place";
    EXPECT_EQ(secondTold, 1);
    EXPECT_EQ(activity, (std::vector<bool>{true, false}));

    sync.removeActivityObserver(watching);
    sync.removeActivityObserver(remover);
    sync.work(true);
    EXPECT_EQ(activity.size(), 2u) << "a removed observer hears nothing";
    EXPECT_EQ(viewTold, 3);
}

} // namespace
