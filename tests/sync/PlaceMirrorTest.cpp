/*
 * Tests PlaceMirror, a copy of a place's files kept beside the store and exchanged with a
 * ChangeTransport. MemoryServer plays that transport as a map of (device, name) to bytes that can
 * be switched down or made to refuse names. MirroredComputer points a FolderTransport at the
 * mirror's folder, so its SyncEngine works only on local files, and each sync fetches with
 * exchange(..., true), runs the engine, then sends with exchange(..., false). The tests cover
 * edits and compaction passing between two copies, files waiting through an outage and going out
 * in order, rejection of ill-formed entries, and a copy opened for another place.
 */
#include "SyncComputers.h"

#include "sync/PlaceMirror.h"

#include <set>

namespace {

// Every mirror here opens for this place except in the last test, which shows that another place
// gets an empty copy.
const QString place = QStringLiteral("https://dav.example.org/chronell/");

// A server in memory that can be down or refuse files by name.
struct MemoryServer : ChangeTransport {
    Result<std::vector<FileEntry>> list() override
    {
        if (down)
            return unavailable();
        std::vector<FileEntry> entries;
        // Entries come out in the map's key order, device first and then name.
        for (const auto &[id, bytes] : files)
            entries.push_back({id.first, id.second, true});
        return entries;
    }
    Result<QByteArray> read(const FileEntry &file, qint64 maxBytes) override
    {
        if (down)
            return unavailable();
        // std::map::at throws when the pair is absent, so every name read here must have come from
        // list().
        const QByteArray &bytes = files.at({file.device, file.name});
        // A file even one byte over maxBytes is refused as damaged rather than read; the third
        // test uses this for its oversized entry.
        if (bytes.size() > maxBytes)
            return SyncErrors::error(
                SyncErrors::DamagedFile, QStringLiteral("Skipped %1: too large").arg(file.name));
        return bytes;
    }
    Status publish(const FileEntry &file, const QByteArray &bytes) override
    {
        // A refusal matches the name on any device and looks to the mirror like the server not
        // answering.
        if (down || refused.contains(file.name))
            return unavailable();
        files[{file.device, file.name}] = bytes;
        return success();
    }
    Status remove(const FileEntry &file) override
    {
        if (down)
            return unavailable();
        // Erasing an absent key does nothing, so removing a file twice still succeeds.
        files.erase({file.device, file.name});
        return success();
    }
    static Error unavailable()
    {
        return SyncErrors::error(SyncErrors::ServerUnavailable, QStringLiteral("The server does not answer"));
    }
    std::set<QString> namesOf(const QString &device) const
    {
        std::set<QString> names;
        for (const auto &[id, bytes] : files)
            if (id.first == device)
                names.insert(id.second);
        return names;
    }

    // Keyed by (device, name), so two devices may hold files of the same name.
    std::map<std::pair<QString, QString>, QByteArray> files;
    std::set<QString> refused;
    bool down = false;
};

std::set<QString> namesIn(const QString &folder)
{
    // Only plain files, by bare name, in a set so that comparisons ignore listing order.
    const QStringList names = QDir(folder).entryList(QDir::Files);
    return {names.begin(), names.end()};
}

// A computer whose engine works on its copy of the server's files, exchanged as the application's
// worker does: fetched before the engine's part, sent after it.
struct MirroredComputer {
    // Members are built in declaration order: the mirror opens on besideStore's path, the
    // transport on the mirror's folder, and the engine on both, so reordering the fields would
    // hand one of them an unbuilt member.
    MirroredComputer(MemoryServer &server)
        : server(server)
        , mirror(PlaceMirror::open(besideStore.path(), place).value())
        , transport(mirror.folder())
        , engine(*context, Computer::descriptions(), transport, {besideStore.path(), place})
    {
    }

    template <class T> T *insert() { return static_cast<T *>(context->insertNewObject(T::entityName)); }

    // The first failing step returns its error and stops. A failed fetch skips the engine, and a
    // failed engine part skips the send, leaving its files in the mirror folder.
    Status sync(const std::function<Result<SyncReport>()> &enginePart)
    {
        Result<PlaceMirror::Round> fetched = mirror.exchange(server, engine.device(), true);
        if (!fetched)
            return fetched.error();
        Result<SyncReport> done = enginePart();
        if (!done)
            return done.error();
        Result<PlaceMirror::Round> sent = mirror.exchange(server, engine.device(), false);
        return sent ? success() : Status(sent.error());
    }
    Status attach()
    {
        return sync([this] { return engine.attach(); });
    }
    Status merge()
    {
        return sync([this] { return engine.merge(); });
    }
    QString ownFolder() const { return mirror.folder() + QStringLiteral("/devices/") + engine.device(); }

    MemoryServer &server;
    QTemporaryDir besideStore{scratchFolderTemplate()};
    std::unique_ptr<ObjectContext> context = ObjectContext::inMemory(chronellEntities());
    PlaceMirror mirror;
    FolderTransport transport;
    SyncEngine engine;
};

void addClient(MirroredComputer &computer, const char *name)
{
    computer.insert<OLAuftraggeber>()->setName(QString::fromLatin1(name));
    ASSERT_TRUE(computer.context->save().ok());
}

// Sorted so the comparisons do not depend on fetch order.
QStringList clientsOf(const MirroredComputer &computer)
{
    QStringList names;
    for (ManagedObject *client : computer.context->fetch(OLAuftraggeber::entityName))
        names << static_cast<OLAuftraggeber *>(client)->name();
    names.sort();
    return names;
}

TEST(PlaceMirrorTest, EditsAndCompactionTravelThroughTheServerBetweenTwoCopies)
{
    MemoryServer server;
    MirroredComputer laptop(server);
    MirroredComputer desktop(server);
    ASSERT_TRUE(laptop.attach());
    ASSERT_TRUE(desktop.attach());

    addClient(laptop, "Acme");
    ASSERT_TRUE(laptop.merge());
    addClient(desktop, "Globex");
    ASSERT_TRUE(desktop.merge());
    ASSERT_TRUE(laptop.merge());
    EXPECT_EQ(clientsOf(laptop), (QStringList{"Acme", "Globex"}));
    EXPECT_EQ(clientsOf(desktop), (QStringList{"Acme", "Globex"}));

    // Two baselines: the second lets the laptop remove its files that the first holds, here and,
    // at the next exchange, on the server; the desktop's copy follows the server.
    const std::set<QString> beforeBaselines = namesIn(laptop.ownFolder());
    // Compaction goes in as the engine part, so its new and removed files travel in the same send.
    ASSERT_TRUE(laptop.sync([&] { return laptop.engine.compact(); }));
    addClient(laptop, "Initech");
    ASSERT_TRUE(laptop.sync([&] { return laptop.engine.compact(); }));
    const std::set<QString> laptopFiles = namesIn(laptop.ownFolder());
    for (const QString &name : beforeBaselines)
        EXPECT_FALSE(laptopFiles.contains(name)) << "a baseline holds " << name.toStdString();
    // After the send, the server holds exactly the laptop's own files, removals included.
    EXPECT_EQ(server.namesOf(laptop.engine.device()), laptopFiles);
    ASSERT_TRUE(desktop.merge());
    EXPECT_EQ(
        namesIn(desktop.mirror.folder() + QStringLiteral("/devices/") + laptop.engine.device()), laptopFiles);
    EXPECT_EQ(clientsOf(desktop), (QStringList{"Acme", "Globex", "Initech"}));
}

TEST(PlaceMirrorTest, WhatIsMadeWhileTheServerIsDownWaitsBesideTheStoreAndGoesOutOldestFirst)
{
    MemoryServer server;
    MirroredComputer desktop(server);
    auto laptop = std::make_unique<MirroredComputer>(server);
    ASSERT_TRUE(laptop->attach());
    ASSERT_TRUE(desktop.attach());

    server.down = true;
    addClient(*laptop, "Acme");
    addClient(*laptop, "Globex");
    EXPECT_FALSE(laptop->merge()) << "a server that does not answer is a failure";
    const QString device = laptop->engine.device();
    const QTemporaryDir &beside = laptop->besideStore;
    const std::set<QString> waiting = namesIn(laptop->ownFolder());
    // The set sorts the waiting files by name, and the test takes that order as the order in which
    // they were made.
    ASSERT_GE(waiting.size(), 3u) << "the announcement and one file per save";

    // The program ends and starts again: what waits is still beside the store. The server is back
    // but refuses the first of the two edits: the second does not go before it.
    PlaceMirror again = PlaceMirror::open(beside.path(), place).value();
    server.down = false;
    const QString first = *std::next(waiting.begin());
    server.refused = {first};
    // The send fails at the refused second file: only the one before it reaches the server, and
    // nothing after it overtakes it.
    EXPECT_FALSE(again.exchange(server, device, false));
    EXPECT_EQ(server.namesOf(device), std::set<QString>{*waiting.begin()});
    server.refused.clear();
    // With the refusal lifted, every waiting file goes out.
    ASSERT_TRUE(again.exchange(server, device, false));
    EXPECT_EQ(server.namesOf(device), waiting);

    ASSERT_TRUE(desktop.merge());
    EXPECT_EQ(clientsOf(desktop), (QStringList{"Acme", "Globex"}));
}

TEST(PlaceMirrorTest, OnlyChangeFilesOfWellFormedDevicesAreCopiedAndEachOtherIsReportedOnce)
{
    MemoryServer server;
    const QString device = QStringLiteral("0f0e0d0c-0b0a-4908-8706-050403020100");
    const ChangeFile::Encoded sound = ChangeFile::encode({device, 1, {}, std::nullopt});
    const ChangeFile::Encoded large = ChangeFile::encode({device, 2, {}, std::nullopt});
    server.files[{device, sound.name}] = sound.bytes;
    // Bytes over the limit, so the read is refused as too large.
    server.files[{device, large.name}] = QByteArray(ChangeFile::maxBytes + 1, 'x');
    // Stored under the device, but its name does not parse as a change file.
    server.files[{device, QStringLiteral("notes.txt")}] = "a note";
    // Device names that are path steps upward, which must not become folders outside the copy.
    server.files[{QStringLiteral(".."), sound.name}] = sound.bytes;
    server.files[{QStringLiteral("../../outside"), sound.name}] = sound.bytes;

    QTemporaryDir beside;
    PlaceMirror mirror = PlaceMirror::open(beside.path(), place).value();
    // No device of its own, fetch only.
    Result<PlaceMirror::Round> first = mirror.exchange(server, {}, true);
    ASSERT_TRUE(first);
    // The four are the oversized file, notes.txt, and the files of ".." and "../../outside".
    EXPECT_EQ(first->skipped.size(), 4u) << "too large, not a change file, two devices that are no devices";
    Result<PlaceMirror::Round> second = mirror.exchange(server, {}, true);
    ASSERT_TRUE(second);
    // The same four entries are still on the server, yet they are not reported a second time.
    EXPECT_TRUE(second->skipped.empty()) << "each is reported once";

    EXPECT_EQ(namesIn(mirror.folder() + QStringLiteral("/devices/") + device), std::set<QString>{sound.name});
    // Only the well-formed device has a folder, so the upward paths wrote nothing.
    EXPECT_EQ(
        QDir(mirror.folder() + QStringLiteral("/devices")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList{device});
    // Nothing is written beside the store outside the mirror's own folder.
    EXPECT_EQ(QDir(beside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList{QString::fromLatin1(PlaceMirror::folderName)});
}

TEST(PlaceMirrorTest, ACopyMadeForAnotherPlaceIsEmptied)
{
    MemoryServer server;
    const QString device = QStringLiteral("0f0e0d0c-0b0a-4908-8706-050403020100");
    const ChangeFile::Encoded file = ChangeFile::encode({device, 1, {}, std::nullopt});
    server.files[{device, file.name}] = file.bytes;
    QTemporaryDir beside;
    {
        PlaceMirror mirror = PlaceMirror::open(beside.path(), place).value();
        // The scope closes this mirror before the same beside path is opened again.
        ASSERT_TRUE(mirror.exchange(server, {}, true));
    }
    const PlaceMirror same = PlaceMirror::open(beside.path(), place).value();
    EXPECT_EQ(namesIn(same.folder() + QStringLiteral("/devices/") + device).size(), 1u);
    // The same beside path opened for a different place comes back without the earlier file.
    const PlaceMirror other
        = PlaceMirror::open(beside.path(), QStringLiteral("https://other.example.org/")).value();
    EXPECT_TRUE(namesIn(other.folder() + QStringLiteral("/devices/") + device).empty());
}

} // namespace
