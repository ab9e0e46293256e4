#include "../sync/NetworkFaults.h"

#include "app/EngineSyncOperations.h"
#include "app/ShellSyncController.h"
#include "fakes/ScriptedDialogs.h"
#include "model/ModelBuilders.h"
#include "presentation/RecordFormPresenter.h"
#include "presentation/RecordsViewPresenter.h"
#include "settings/SyncPlace.h"
#include "support/QtPrinting.h"
#include "sync/EditJournal.h"
#include "sync/SecretStore.h"
#include "util/Localization.h"
#include "views/RecordsView.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <thread>

namespace {

using namespace std::chrono_literals;

// How long the event loop may stand still. Under ThreadSanitizer every step takes several times as
// long; there the run looks for races between the window's thread and the worker, not for speed.
#if defined(__SANITIZE_THREAD__)
constexpr qint64 longestWaitMs = 1000;
#else
constexpr qint64 longestWaitMs = 50;
#endif

// A keyring that keeps its caller waiting, as a locked one does until the user unlocks it.
class WaitingKeyring final : public MemorySecretStore {
public:
    explicit WaitingKeyring(std::chrono::milliseconds wait)
        : wait_(wait)
    {
    }
    Result<std::optional<QString>> password(const QString &server, const QString &user) override
    {
        std::this_thread::sleep_for(wait_);
        return MemorySecretStore::password(server, user);
    }

private:
    std::chrono::milliseconds wait_;
};

// The longest the event loop went without turning while the test ran it.
class LoopDelay {
public:
    LoopDelay()
    {
        ticks_.setInterval(5);
        QObject::connect(&ticks_, &QTimer::timeout, [this] { lap(); });
        ticks_.start();
        sinceLast_.start();
    }
    void lap() { longest_ = std::max(longest_, sinceLast_.restart()); }
    qint64 longestMs() const { return longest_; }

private:
    QTimer ticks_;
    QElapsedTimer sinceLast_;
    qint64 longest_ = 0;
};

struct WaitRow {
    const char *name;
    std::chrono::milliseconds keyringWait;
};

// The records view over a store that synchronises with a WebDAV server that takes connections and
// never answers: typing into the record form saves at every field, and every save asks for a merge.
class StalledServerTest : public ModelTest, public testing::WithParamInterface<WaitRow> {
protected:
    StalledServerTest()
    {
        const SyncPlace place{SyncPlace::Kind::webdav,
            QStringLiteral("https://127.0.0.1:%1/dav/").arg(silent.port()), QStringLiteral("me")};
        place.storeIn(settings);
        settings.setVerwendeiCloudSync(true);
        EXPECT_TRUE(keyring.keep(place.address, place.user, QStringLiteral("s3cret")));
        context->addDidSaveObserver([this](const SaveNotification &) { sync.synchronize(); });
        record(job(QStringLiteral("Website"), client(QStringLiteral("Acme"))), nullptr,
            Timestamp::fromSecondsSinceEpoch(1'700'000'000), Timestamp::fromSecondsSinceEpoch(1'700'003'600));
        EXPECT_TRUE(context->save());
        view.show();
        presenter.pageWillAppear();
    }
    ~StalledServerTest() override { sync.tearDown(); }

    QLineEdit *field(const char *accessibleName)
    {
        for (QLineEdit *found : view.findChildren<QLineEdit *>())
            if (found->accessibleName() == Localization::text(accessibleName))
                return found;
        ADD_FAILURE() << accessibleName;
        return nullptr;
    }

    ListeningSocket silent; // accepts (the system does) and never answers
    QTemporaryDir beside;
    OLBenutzerEinstellungen settings{beside.filePath(QStringLiteral("chronell.conf"))};
    WaitingKeyring keyring{GetParam().keyringWait};
    ScriptedDialogs dialogs;
    ShellSyncController sync{[this]() -> OLBenutzerEinstellungen & { return settings; }, dialogs,
        EngineSyncOperations::withSecrets(keyring), {50ms, 1h}};
    RecordsViewPresenter presenter{*context, settings, dialogs};
    RecordFormPresenter form{settings};
    RecordsView view{presenter, form};
};

TEST_P(StalledServerTest, TypingIntoTheFormNeverWaitsAndQuittingDoesNot)
{
    QLineEdit *note = field("CSV_EXPORT_SPALTE_NOTIZ");
    QLineEdit *rate = field("CSV_EXPORT_SPALTE_STUNDENSATZ");
    // What the first edit costs once (fonts, the form's first refresh) is not the server's.
    note->setFocus();
    QTest::keyClick(note, 'x');
    QTest::keyClick(note, Qt::Key_Return);
    sync.setupSynchronisation(*context, beside.path());
    ASSERT_TRUE(sync.isBusy()) << "attaching";

    LoopDelay delay;
    qint64 longestStep = 0;
    const auto step = [&](const std::function<void()> &typing) {
        QElapsedTimer took;
        took.start();
        typing();
        QTest::qWait(20);
        longestStep = std::max(longestStep, took.elapsed() - 20);
    };
    const QString typed = QStringLiteral("Design review");
    for (int round = 0; round < 3; ++round) {
        note->setFocus();
        note->selectAll();
        for (const QChar letter : typed)
            step([&] { QTest::keyClick(note, letter.toLatin1()); });
        step([&] { QTest::keyClick(note, Qt::Key_Return); });
        rate->setFocus();
        rate->selectAll();
        for (const char digit : {'8', '5'})
            step([&] { QTest::keyClick(rate, digit); });
        step([&] { QTest::keyClick(rate, Qt::Key_Return); });
    }
    EXPECT_LE(delay.longestMs(), longestWaitMs) << "the event loop stood still";
    EXPECT_LE(longestStep, longestWaitMs) << "a keystroke waited";
    EXPECT_TRUE(sync.isBusy()) << "the server still has not answered";

    const auto *saved = static_cast<OLEintrag *>(context->fetch(OLEintrag::entityName).front());
    EXPECT_EQ(saved->notiz(), typed);
    EXPECT_FALSE(EditJournal::load(beside.path()).empty()) << "the edits wait to be sent";

    QElapsedTimer quitting;
    quitting.start();
    sync.tearDown();
    EXPECT_LT(quitting.elapsed(), 3000) << "quitting gave up the request that waits";
}

INSTANTIATE_TEST_SUITE_P(Waits, StalledServerTest,
    testing::Values(
        WaitRow{"ServerThatNeverAnswers", 0ms}, WaitRow{"KeyringThatKeepsItsCallerWaiting", 1500ms}),
    [](const testing::TestParamInfo<WaitRow> &row) { return std::string(row.param.name); });

} // namespace
