#include "SyncComputers.h"

#include "sync/AppliedFiles.h"
#include "sync/ChangeFile.h"
#include "sync/KeptMergeState.h"
#include "sync/SettledNote.h"

namespace {

TEST_F(TwoComputersTest, EditsOfDifferentPropertiesOnTwoComputersBothSurvive)
{
    record->setNotiz(QStringLiteral("Meeting"));
    laptop.save();
    desktop.find<OLEintrag>(record->uniqueIdentifier())->setStundensatz(dec("90"));
    desktop.save();
    exchange();

    EXPECT_EQ(record->notiz(), QStringLiteral("Meeting"));
    EXPECT_EQ(record->stundensatz(), dec("90"));
    EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
}

// An import on one computer keeps where each record came from; the other computer, which has the
// record now, skips that line when it imports the same file.
TEST_F(TwoComputersTest, WhereAnImportedRecordCameFromTravelsWithIt)
{
    record->setImportQuelle(QStringLiteral("timew:20240315T083000Z"));
    laptop.save();
    exchange();

    EXPECT_EQ(desktop.find<OLEintrag>(record->uniqueIdentifier())->importQuelle(),
        QStringLiteral("timew:20240315T083000Z"));
}

TEST_F(TwoComputersTest, MovingARecordAndRenamingItsJobOnTwoComputersBothSurvive)
{
    record->setAuftrag(otherJob);
    laptop.save();
    desktop.find<OLAuftrag>(job->uniqueIdentifier())->setName(QStringLiteral("Web shop"));
    desktop.save();
    exchange();

    OLEintrag *onDesktop = desktop.find<OLEintrag>(record->uniqueIdentifier());
    ASSERT_NE(onDesktop->auftrag(), nullptr);
    EXPECT_EQ(onDesktop->auftrag()->uniqueIdentifier(), otherJob->uniqueIdentifier());
    EXPECT_EQ(job->name(), QStringLiteral("Web shop"));
    EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
}

// The greater stamp wins; a computer whose clock is an hour behind still wins with an edit it makes
// after seeing the other's, because its stamps follow what it has seen. A merge by wall clock
// would keep the laptop's older edit here.
TEST_F(TwoComputersTest, AnEditMadeAfterSeeingAnotherWinsWhateverTheClocksSay)
{
    desktop.wallMs = laptop.wallMs - 60 * 60 * 1000;
    record->setNotiz(QStringLiteral("first"));
    laptop.save();
    exchange();
    desktop.find<OLEintrag>(record->uniqueIdentifier())->setNotiz(QStringLiteral("second"));
    desktop.save();
    exchange();

    EXPECT_EQ(record->notiz(), QStringLiteral("second"));
    EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
}

// The rule for an edit racing a deletion: the deletion wins, on every computer, in either order.
TEST_F(TwoComputersTest, ADeletionWinsOverARacingEdit)
{
    const QString identifier = record->uniqueIdentifier();
    laptop.context->deleteObject(record);
    laptop.save();
    desktop.wallMs += 60'000; // the edit is even the later one
    desktop.find<OLEintrag>(identifier)->setNotiz(QStringLiteral("edited meanwhile"));
    desktop.save();
    exchange();

    EXPECT_EQ(laptop.find<OLEintrag>(identifier), nullptr);
    EXPECT_EQ(desktop.find<OLEintrag>(identifier), nullptr);
    EXPECT_TRUE(job->eintraege().empty());
    EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
}

// Merged changes enter the store in one save and are not recorded again as this computer's own.
TEST_F(TwoComputersTest, MergedChangesAreSavedOnceAndNotSentBack)
{
    record->setNotiz(QStringLiteral("Meeting"));
    laptop.context->deleteObject(otherJob);
    laptop.save();
    desktop.receiveAll(laptop);
    const QStringList desktopFilesBefore = desktop.files();
    int saves = 0;
    desktop.context->addDidSaveObserver([&saves](const SaveNotification &) { ++saves; });

    const SyncReport report = desktop.merge();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(report.filesReceived, 1);
    EXPECT_EQ(report.changesReceived, 2);
    EXPECT_EQ(report.changesSent, 0);
    EXPECT_EQ(desktop.files(), desktopFilesBefore);
    EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));

    const SyncReport nothingNew = desktop.merge();
    EXPECT_EQ(nothingNew.filesReceived, 0);
    EXPECT_EQ(saves, 1);
}

// A record's file can arrive before the file that creates its job (a sync client brings files in
// any order): the link is made once the job arrives.
TEST_F(TwoComputersTest, ALinkToAnObjectNotArrivedYetIsMadeWhenItArrives)
{
    auto *newJob = laptop.insert<OLAuftrag>();
    newJob->setName(QStringLiteral("Audit"));
    laptop.save();
    const QString jobFile = laptop.newestOwnFile();
    record->setAuftrag(newJob);
    laptop.save();
    const QString recordFile = laptop.newestOwnFile();

    desktop.receive(laptop, recordFile);
    desktop.merge();
    OLEintrag *onDesktop = desktop.find<OLEintrag>(record->uniqueIdentifier());
    EXPECT_EQ(onDesktop->auftrag(), nullptr);
    desktop.receive(laptop, jobFile);
    desktop.merge();
    ASSERT_NE(onDesktop->auftrag(), nullptr);
    EXPECT_EQ(onDesktop->auftrag()->uniqueIdentifier(), newJob->uniqueIdentifier());
    EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
}

// Edits saved while the engine was detached are this computer's: the next attach sends them. Files
// that arrived meanwhile are the others': they are taken in, not undone by the comparison.
TEST_F(TwoComputersTest, EditsSavedWhileDetachedAreSentAtTheNextAttach)
{
    laptop.engine.detach();
    record->setNotiz(QStringLiteral("offline"));
    laptop.context->deleteObject(otherJob);
    laptop.save();
    OLEintrag *onDesktop = desktop.find<OLEintrag>(record->uniqueIdentifier());
    onDesktop->setStundensatz(dec("99"));
    desktop.save();
    laptop.receiveAll(desktop);

    const SyncReport attached = laptop.attach();
    EXPECT_EQ(attached.changesSent, 2);
    EXPECT_EQ(attached.filesReceived, 1);
    EXPECT_EQ(record->stundensatz(), dec("99"));
    desktop.receiveAll(laptop);
    desktop.merge();
    EXPECT_EQ(onDesktop->notiz(), QStringLiteral("offline"));
    EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
}

// Without the note of merged files (lost, or its write cut short by a crash after the merge's save)
// the store agrees with the files: attaching sends nothing and changes nothing.
TEST_F(TwoComputersTest, ALostNoteOfMergedFilesSendsNothingAgain)
{
    desktop.find<OLEintrag>(record->uniqueIdentifier())->setNotiz(QStringLiteral("Meeting"));
    desktop.save();
    exchange();
    laptop.engine.detach();
    ASSERT_TRUE(QFile::remove(laptop.besideStore.filePath(QString::fromLatin1(AppliedFiles::fileName))));
    const StoreContents before = contentsOf(*laptop.context);
    const QStringList files = laptop.files();

    const SyncReport attached = laptop.attach();
    EXPECT_EQ(attached.changesSent, 0);
    EXPECT_EQ(laptop.files(), files);
    EXPECT_EQ(contentsOf(*laptop.context), before);
}

} // namespace

namespace {

// The first attach of a large store sends it in several files, each well within what a reader takes.
TEST(SyncFirstAttachTest, ALargeStoreIsSentInSeveralFiles)
{
    Computer laptop;
    auto *job = laptop.insert<OLAuftrag>();
    job->setName(QStringLiteral("Website"));
    for (int i = 0; i < 2000; ++i) {
        auto *record = laptop.insert<OLEintrag>();
        record->setAuftrag(job);
        record->setStartZeit(Timestamp::fromSecondsSinceEpoch(1'765'612'800 + 60 * i));
    }
    laptop.save();

    const SyncReport attached = laptop.attach();
    EXPECT_GT(attached.changesSent, int(ChangeFile::maxChanges));
    EXPECT_EQ(laptop.files().size(),
        std::size_t(attached.changesSent + ChangeFile::maxChanges - 1) / ChangeFile::maxChanges);
    Computer desktop;
    desktop.attach();
    desktop.receiveAll(laptop);
    desktop.merge();
    EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
}

} // namespace

namespace {

// The shell starts a synchronisation after every save; the save a merge makes is the engine's own.
// Asked during it, a merge fails as busy and a detach waits for the merge to end.
TEST_F(TwoComputersTest, WhileAMergeRunsItsSaveIsItsOwn)
{
    record->setNotiz(QStringLiteral("Meeting"));
    laptop.save();
    desktop.receiveAll(laptop);
    std::optional<Result<SyncReport>> askedDuringSave;
    bool busyDuringSave = false;
    desktop.context->addDidSaveObserver([&](const SaveNotification &) {
        busyDuringSave = desktop.engine.busy();
        askedDuringSave = desktop.engine.merge();
        desktop.engine.detach();
    });

    const SyncReport report = desktop.merge();
    EXPECT_EQ(report.filesReceived, 1);
    EXPECT_TRUE(busyDuringSave);
    ASSERT_TRUE(askedDuringSave.has_value());
    ASSERT_FALSE(askedDuringSave->ok());
    EXPECT_EQ(askedDuringSave->error().code, SyncErrors::Busy);
    EXPECT_FALSE(desktop.engine.busy());
    EXPECT_FALSE(desktop.engine.attached());
    EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
}

} // namespace

namespace {

// A program that synchronises once and ends (the command line), with a store of its own, and
// another computer that writes into the place.
class SettledAttachTest : public testing::Test {
protected:
    SettledAttachTest()
    {
        other.attach();
        settings.endWhenSettled = true;
    }

    // Whether an attach of a new engine, as each run of the program makes one, read the place.
    bool attachedInFull()
    {
        SyncEngine once(*store, Computer::descriptions(), place, settings);
        EXPECT_TRUE(once.attach().ok());
        return once.attached();
    }

    Computer other;
    QTemporaryDir besideStore;
    std::unique_ptr<ObjectContext> store = ObjectContext::inMemory(chronellEntities());
    FolderTransport place{other.syncFolder.path()};
    SyncEngine::Settings settings{besideStore.path(), QStringLiteral("test place")};
};

// Nothing is done when the place and the store are as the last sync left them, and an attach in
// full as soon as either changed.
TEST_F(SettledAttachTest, NothingNewIsNothingReadAndAnythingNewIsFound)
{
    store->insertNewObject(OLAuftraggeber::entityName)->setValue("name", QStringLiteral("Acme"));
    EXPECT_TRUE(store->save().ok());
    ASSERT_TRUE(attachedInFull());
    ASSERT_FALSE(attachedInFull());

    const struct {
        const char *name;
        std::function<void()> change;
    } cases[] = {
        {"an edit saved here",
            [&] {
                store->fetch(OLAuftraggeber::entityName).front()->setValue("notiz", QStringLiteral("moved"));
                EXPECT_TRUE(store->save().ok());
            }},
        {"an object deleted here",
            [&] {
                store->deleteObject(store->fetch(OLAuftraggeber::entityName).front());
                EXPECT_TRUE(store->save().ok());
            }},
        {"a file from another computer",
            [&] {
                other.insert<OLAuftraggeber>()->setName(QStringLiteral("Elsewhere"));
                other.save();
            }},
        {"a file of the place gone",
            [&] { QFile::remove(other.syncFolder.filePath("devices/" + other.newestOwnFile())); }},
        {"an edit noted in the journal",
            [&] {
                SyncEngine detached(*store, Computer::descriptions(), place, settings);
                store->fetch(OLAuftraggeber::entityName).front()->setValue("notiz", QStringLiteral("noted"));
                EXPECT_TRUE(store->save().ok());
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_TRUE(attachedInFull());
        EXPECT_FALSE(attachedInFull());
    }
    EXPECT_EQ(store->fetch(OLAuftraggeber::entityName).size(), 1u) << "Elsewhere arrived";
}

} // namespace

namespace {

// A run that took files in and saved the store but ended before it kept the merged state leaves the
// state kept by the run before, and no note (every attach forgets it first): the next run must not
// take that state for the store's but rebuild it from the place, and the runs after it take in from
// the rebuilt state.
TEST_F(SettledAttachTest, AStateKeptBeforeACrashIsRebuiltNotTrusted)
{
    ASSERT_TRUE(attachedInFull());
    ASSERT_FALSE(attachedInFull());
    const QString kept = besideStore.filePath(QString::fromLatin1(KeptMergeState::fileName));
    ASSERT_TRUE(QFile::copy(kept, kept + ".before"));
    OLAuftraggeber *acme = other.insert<OLAuftraggeber>();
    acme->setName(QStringLiteral("Acme"));
    other.save();
    ASSERT_TRUE(attachedInFull());
    ASSERT_TRUE(QFile::remove(kept) && QFile::rename(kept + ".before", kept));
    ASSERT_TRUE(QFile::remove(besideStore.filePath(QString::fromLatin1(SettledNote::fileName))));

    acme->setName(QStringLiteral("Acme Ltd"));
    other.save();
    EXPECT_TRUE(attachedInFull());
    // Taken in from the rebuilt state, then from what that run wrote back.
    acme->setValue("notiz", QStringLiteral("after the rebuild"));
    other.save();
    EXPECT_TRUE(attachedInFull());
    acme->setName(QStringLiteral("Acme GmbH"));
    other.save();
    EXPECT_TRUE(attachedInFull());
    EXPECT_FALSE(attachedInFull());
    const std::vector<ManagedObject *> clients = store->fetch(OLAuftraggeber::entityName);
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients.front()->value("name"), Value(QStringLiteral("Acme GmbH")));
    EXPECT_EQ(clients.front()->value("notiz"), Value(QStringLiteral("after the rebuild")));
}

} // namespace
