#pragma once

#include "model/Entities.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "store/ObjectContext.h"
#include "store/StoreLocation.h"
#include "support/DecimalLiteral.h"
#include "support/QtPrinting.h"
#include "sync/AppliedFiles.h"
#include "sync/ChangeFile.h"
#include "sync/FolderTransport.h"
#include "sync/SyncEngine.h"
#include "sync/SyncErrors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

// Folders of the simulated computers: in memory when the system offers a memory file system, so
// that the tests with many files measure merging rather than the disk's flushes.
inline QString scratchFolderTemplate()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    if (memory.isDir() && memory.isWritable())
        return QStringLiteral("/dev/shm/chronell-sync-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/chronell-sync-XXXXXX");
}

// The real folder, whose writes can be made to fail as on a full disk.
struct FolderWithFaults : FolderTransport {
    using FolderTransport::FolderTransport;
    Status publish(const FileEntry &file, const QByteArray &bytes) override
    {
        if (diskFull)
            return SyncErrors::error(
                SyncErrors::FolderUnavailable, QStringLiteral("No space left on device"));
        return FolderTransport::publish(file, bytes);
    }
    bool diskFull = false;
};

// Puts a copy of every object of `from` into `into`, with the same identifiers and values (a backup
// taken or restored on a simulated computer).
inline void copyObjects(const ObjectContext &from, ObjectContext &into)
{
    std::map<const ManagedObject *, ManagedObject *> copies;
    for (const EntityClass &entity : chronellEntities())
        for (ManagedObject *object : from.fetch(entity.description->name)) {
            ManagedObject *made = into.insertNewObject(entity.description->name);
            for (std::size_t i = 0; i < entity.description->attributes.size(); ++i)
                made->setPrimitiveValue(int(i), object->primitiveValue(int(i)));
            copies[object] = made;
        }
    for (const auto &[original, made] : copies)
        for (std::size_t i = 0; i < original->entity().relationships.size(); ++i)
            if (!original->entity().relationships[i].toMany)
                if (ManagedObject *target = original->toOne(int(i)))
                    made->setToOne(int(i), copies.at(target));
}

inline std::unique_ptr<ObjectContext> copyOf(const ObjectContext &from)
{
    std::unique_ptr<ObjectContext> copy = ObjectContext::inMemory(chronellEntities());
    copyObjects(from, *copy);
    EXPECT_TRUE(copy->save().ok());
    return copy;
}

// One simulated computer: its own store (in memory), its own folder beside the store, its own copy
// of the sync folder (the test plays the sync client and decides which files reach it, in which
// order) and a wall clock the test sets.
struct Computer {
    explicit Computer(std::int64_t startWallMs = 1'765'612'800'000,
        std::unique_ptr<ObjectContext> store = ObjectContext::inMemory(chronellEntities()))
        : wallMs(startWallMs)
        , context(std::move(store))
        , engine(*context, descriptions(), transport,
              {besideStore.path(), QStringLiteral("test place"), 24 * 60 * 60 * 1000,
                  [this] { return wallMs; }})
    {
    }

    static std::span<const EntityDescription *const> descriptions()
    {
        static const std::vector<const EntityDescription *> all = chronellEntityDescriptions();
        return all;
    }

    template <class T> T *insert() { return static_cast<T *>(context->insertNewObject(T::entityName)); }

    template <class T> T *find(const QString &uniqueIdentifier) const
    {
        for (ManagedObject *object : context->fetch(T::entityName))
            if (object->uniqueIdentifier() == uniqueIdentifier)
                return static_cast<T *>(object);
        return nullptr;
    }

    void save() { ASSERT_TRUE(context->save().ok()); }

    SyncReport attach()
    {
        Result<SyncReport> report = engine.attach();
        EXPECT_TRUE(report.ok()) << (report.ok() ? "" : report.error().message.toStdString());
        return report.ok() ? report.value() : SyncReport{};
    }
    SyncReport merge()
    {
        Result<SyncReport> report = engine.merge();
        EXPECT_TRUE(report.ok()) << (report.ok() ? "" : report.error().message.toStdString());
        return report.ok() ? report.value() : SyncReport{};
    }

    // What a restore does: the store becomes the backup's, and the mark beside it says so.
    void restore(const ObjectContext &backup)
    {
        engine.detach();
        for (const EntityClass &entity : chronellEntities())
            for (ManagedObject *object : context->fetch(entity.description->name))
                context->deleteObject(object);
        copyObjects(backup, *context);
        save();
        QFile mark(besideStore.filePath(QString::fromLatin1(StoreLocation::restoredMarkName)));
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    }

    // This computer's copy of the sync folder, as "device/name" paths.
    QStringList files() const
    {
        QStringList found;
        const QDir devices(syncFolder.filePath(QStringLiteral("devices")));
        for (const QString &device : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            for (const QString &name : QDir(devices.filePath(device)).entryList(QDir::Files, QDir::Name))
                found << device + u'/' + name;
        return found;
    }

    // The file this computer wrote last, as a "device/name" path.
    QString newestOwnFile() const
    {
        QString newest;
        std::int64_t greatest = 0;
        for (const QString &file : files())
            if (file.startsWith(engine.device() + u'/'))
                if (auto name = ChangeFile::parseName(file.mid(file.indexOf(u'/') + 1));
                    name && name->sequence > greatest) {
                    greatest = name->sequence;
                    newest = file;
                }
        return newest;
    }

    // What the sync client does: brings one file from another computer's copy of the folder.
    void receive(const Computer &from, const QString &file)
    {
        // This computer's own files are as it keeps them: one it removed does not come back.
        if (!engine.device().isEmpty() && file.startsWith(engine.device() + u'/'))
            return;
        copyFile(from.syncFolder.filePath(QStringLiteral("devices/") + file), file);
    }
    // Brings every file of another computer's copy, after taking away the files of that computer's
    // own that it has removed (a sync client passes removals on too).
    void receiveAll(const Computer &from)
    {
        forgetRemovedBy(from);
        for (const QString &file : from.files())
            receive(from, file);
    }
    void forgetRemovedBy(const Computer &owner)
    {
        const QString device = owner.engine.device();
        if (device.isEmpty() || &owner == this)
            return;
        const QStringList kept = owner.files();
        for (const QString &file : files())
            if (file.startsWith(device + u'/') && !kept.contains(file))
                QFile::remove(syncFolder.filePath(QStringLiteral("devices/") + file));
    }
    void copyFile(const QString &source, const QString &file)
    {
        const QString target = syncFolder.filePath(QStringLiteral("devices/") + file);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::exists(target)) {
            ASSERT_TRUE(QFile::copy(source, target));
        }
    }

    QTemporaryDir besideStore{scratchFolderTemplate()};
    QTemporaryDir syncFolder{scratchFolderTemplate()};
    std::int64_t wallMs;
    std::unique_ptr<ObjectContext> context;
    FolderWithFaults transport{syncFolder.path()};
    SyncEngine engine;
};

// The path of a "device/name" file in the computer's copy of the sync folder.
inline QString pathIn(const Computer &computer, const QString &file)
{
    return computer.syncFolder.filePath(QStringLiteral("devices/") + file);
}

inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Whether the computer noted the "device/name" file as merged.
inline bool noted(const Computer &computer, const QString &file)
{
    QFile note(computer.besideStore.filePath(QString::fromLatin1(AppliedFiles::fileName)));
    return note.open(QIODevice::ReadOnly) && note.readAll().contains(file.toUtf8());
}

// Every stored value of every object, links by their target's identifier; changedDate, which each
// computer sets at its own saves, left out.
using StoreContents = std::map<QString, QString>;

inline QString describe(const Value &value)
{
    struct Text {
        QString operator()(std::monostate) const { return QStringLiteral("(absent)"); }
        QString operator()(bool flag) const
        {
            return flag ? QStringLiteral("true") : QStringLiteral("false");
        }
        QString operator()(std::int64_t number) const { return QString::number(number); }
        QString operator()(double number) const { return QString::number(number, 'g', 17); }
        QString operator()(const Decimal &number) const { return QString::fromStdString(number.toString()); }
        QString operator()(const QString &text) const { return u'"' + text + u'"'; }
        QString operator()(Timestamp moment) const
        {
            return QString::number(moment.secondsSinceEpoch(), 'g', 17);
        }
        QString operator()(ManagedObject *object) const { return u'@' + object->uniqueIdentifier(); }
    };
    return std::visit(Text{}, value);
}

inline StoreContents contentsOf(const ObjectContext &context)
{
    StoreContents contents;
    for (const EntityClass &entity : chronellEntities()) {
        const EntityDescription &description = *entity.description;
        for (ManagedObject *object : context.fetch(description.name)) {
            const QString prefix
                = QString::fromUtf8(description.name.data(), qsizetype(description.name.size())) + u'/'
                + object->uniqueIdentifier() + u'/';
            contents[prefix] = QStringLiteral("exists");
            for (std::size_t i = 0; i < description.attributes.size(); ++i)
                if (description.attributes[i].name != "changedDate")
                    contents[prefix + QString::fromUtf8(description.attributes[i].name.data())]
                        = describe(object->primitiveValue(int(i)));
            for (std::size_t i = 0; i < description.relationships.size(); ++i)
                if (!description.relationships[i].toMany)
                    if (ManagedObject *target = object->toOne(int(i)))
                        contents[prefix + QString::fromUtf8(description.relationships[i].name.data())]
                            = describe(target);
        }
    }
    return contents;
}

// Two computers attached to their copies of one sync folder; the laptop starts with a client, a job
// and a record, and the desktop has received them.
class TwoComputersTest : public testing::Test {
protected:
    void SetUp() override
    {
        client = laptop.insert<OLAuftraggeber>();
        client->setName(QStringLiteral("Acme"));
        job = laptop.insert<OLAuftrag>();
        job->setName(QStringLiteral("Website"));
        job->setAuftraggeber(client);
        otherJob = laptop.insert<OLAuftrag>();
        otherJob->setName(QStringLiteral("Hosting"));
        record = laptop.insert<OLEintrag>();
        record->setAuftrag(job);
        record->setStartZeit(Timestamp::fromSecondsSinceEpoch(1'765'612'800));
        record->setStundensatz(dec("85.50"));
        laptop.save();
        laptop.attach();
        desktop.attach();
        exchange();
        ASSERT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
    }

    // Each computer's sync client brings the other's files, then both merge.
    void exchange()
    {
        laptop.receiveAll(desktop);
        desktop.receiveAll(laptop);
        laptop.merge();
        desktop.merge();
    }

    Computer laptop;
    Computer desktop{1'765'612'800'000 + 5};
    OLAuftraggeber *client = nullptr;
    OLAuftrag *job = nullptr;
    OLAuftrag *otherJob = nullptr;
    OLEintrag *record = nullptr;
};
