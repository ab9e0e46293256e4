#pragma once

// Small stores, folders and archives for the backup and restore tests, all made on the spot: stores
// through the store's own opener and SQLite, archives with hand-picked entries through minizip, and
// the outside tools (zip, unzip, gzip) run as programs.

#include "model/Entities.h"
#include "store/PersistentStore.h"
#include "store/StoreLocation.h"
#include "store/sqlite/Database.h"
#include "support/QtPrinting.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <minizip/zip.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace DatabaseBackupFixtures {

// A store file of this program with one client for each text, named by it: the rows the tests
// compare. Written with SQL as the store writes it (row ids from 1, an identifier each).
inline bool makeStore(const QString &path, const QStringList &texts)
{
    {
        Result<std::unique_ptr<PersistentStore>> store
            = PersistentStore::open(path, PersistentStore::Access::ReadWrite);
        if (!store || !store.value()->attach(chronellEntityDescriptions()))
            return false;
    }
    Result<Database> database = Database::open(path, Database::Mode::ReadWriteCreate);
    if (!database || !database->execute("BEGIN"))
        return false;
    Result<Statement> insert = database->prepare(
        "INSERT INTO \"OLAuftraggeber\" (\"_pk\", \"uniqueIdentifier\", \"name\") VALUES (?, ?, ?)");
    if (!insert)
        return false;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        insert->bind(0, std::int64_t(i + 1));
        insert->bind(1, QStringLiteral("client-%1").arg(i + 1));
        insert->bind(2, texts[i]);
        if (!insert->run())
            return false;
    }
    return database->execute("COMMIT").ok();
}

// Runs SQL statements on a store file, one after another.
inline bool changeStore(const QString &path, const std::vector<std::string> &statements)
{
    Result<Database> database = Database::open(path, Database::Mode::ReadWriteCreate);
    if (!database)
        return false;
    for (const std::string &sql : statements)
        if (!database->execute(sql))
            return false;
    return true;
}

// The clients' names of a store, or nothing when the store cannot be read.
inline std::optional<QStringList> storeTexts(const QString &path)
{
    Result<Database> database = Database::open(path, Database::Mode::ReadOnly);
    if (!database)
        return std::nullopt;
    Result<Statement> select = database->prepare("SELECT \"name\" FROM \"OLAuftraggeber\" ORDER BY \"_pk\"");
    if (!select)
        return std::nullopt;
    QStringList texts;
    Result<bool> row = select->step();
    for (; row.ok() && row.value(); row = select->step())
        texts.append(select->text(0));
    if (!row)
        return std::nullopt;
    return texts;
}

// SQLite's verdict on a store file: "ok" or the first problem it finds.
inline QString integrityVerdict(const QString &path)
{
    Result<Database> database = Database::open(path, Database::Mode::ReadOnly);
    if (!database)
        return database.error().message;
    Result<Statement> check = database->prepare("PRAGMA integrity_check");
    if (!check)
        return check.error().message;
    Result<bool> row = check->step();
    if (!row)
        return row.error().message;
    return row.value() ? check->text(0) : QString();
}

inline QStringList numberedTexts(const QString &prefix, int count)
{
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts.append(QStringLiteral("%1 %2").arg(prefix).arg(i));
    return texts;
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A store whose pages no longer fit together, though its header is fine: the first page of the
// clients' table is overwritten in the middle.
inline bool makeBrokenStore(const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())
        || !makeStore(path, QStringList(400, QStringLiteral("a somewhat longer row of text"))))
        return false;
    std::int64_t page = 0;
    std::int64_t pageSize = 0;
    {
        Result<Database> database = Database::open(path, Database::Mode::ReadOnly);
        if (!database)
            return false;
        Result<std::int64_t> root
            = database->queryInteger("SELECT rootpage FROM sqlite_schema WHERE name = 'OLAuftraggeber'");
        Result<std::int64_t> size = database->queryInteger("PRAGMA page_size");
        if (!root || !size)
            return false;
        page = root.value();
        pageSize = size.value();
    }
    QByteArray bytes = readBytes(path);
    const qsizetype start = qsizetype((page - 1) * pageSize + 8);
    if (bytes.size() < start + 400)
        return false;
    bytes.replace(start, 400, QByteArray(400, char(0xAA)));
    return writeBytes(path, bytes) && integrityVerdict(path) != QStringLiteral("ok");
}

// Every file and folder below `folder` (hidden ones too) with the bytes of each file, so a test can
// show that nothing at all changed.
inline std::map<QString, QByteArray> folderSnapshot(const QString &folder)
{
    std::map<QString, QByteArray> snapshot;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = root.relativeFilePath(path);
        snapshot[name] = it.fileInfo().isDir() ? QByteArray("<folder>") : readBytes(path);
    }
    return snapshot;
}

inline QStringList entryNames(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What a restore leaves beside the store besides the store itself: the mark that tells the notes of
// the synchronisation that the store in place is another one.
inline QStringList withRestoredMark(QStringList names)
{
    names << QString::fromLatin1(StoreLocation::restoredMarkName);
    names.sort();
    return names;
}

struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs an outside program, feeding `input` to it, in `workingFolder` when one is given.
inline ProgramRun runProgram(const QString &program, const QStringList &arguments,
    const QByteArray &input = {}, const QString &workingFolder = {})
{
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForStarted())
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The entry names as zipinfo lists them.
inline QStringList zipEntryNames(const QString &archive)
{
    return QString::fromUtf8(runProgram(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive}).out)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// One entry of a hand-made archive; the name goes in as raw bytes, whatever they are.
struct ZipEntry {
    QByteArray name;
    QByteArray bytes;
    unsigned unixMode = 0100644;
};

inline bool writeZip(const QString &path, const std::vector<ZipEntry> &entries)
{
    zipFile archive = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!archive)
        return false;
    bool written = true;
    for (const ZipEntry &entry : entries) {
        zip_fileinfo info{};
        info.tmz_date = tm_zip{0, 0, 12, 1, 0, 2024};
        info.external_fa = uLong(entry.unixMode) << 16;
        written = written
            && zipOpenNewFileInZip4_64(archive, entry.name.constData(), &info, nullptr, 0, nullptr, 0,
                   nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                   Z_DEFAULT_STRATEGY, nullptr, 0, (3u << 8) | 20u, 0, 0)
                == ZIP_OK
            && zipWriteInFileInZip(archive, entry.bytes.constData(), unsigned(entry.bytes.size())) == ZIP_OK
            && zipCloseFileInZip(archive) == ZIP_OK;
    }
    return zipClose(archive, nullptr) == ZIP_OK && written;
}

} // namespace DatabaseBackupFixtures
