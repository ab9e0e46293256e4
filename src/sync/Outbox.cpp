/*
 * Keeps this computer's unsent change files as plain files in a folder beside the store, with a
 * copy of each in memory keyed by name. load either reads every file back or, when the folder's
 * place note is absent or names another place, wipes the folder and starts it empty for the given
 * place. keep writes to disk before recording in memory, and drop removes both copies.
 */
#include "sync/Outbox.h"

#include "sync/SyncErrors.h"
#include "util/CompleteWrite.h"

#include <QDir>
#include <QFile>

namespace {

const QString placeFile = QStringLiteral(".place");

Status write(const QString &path, const QByteArray &bytes)
{
    if (const std::optional<QString> why = replaceFileWhole(path, bytes))
        return SyncErrors::error(SyncErrors::LocalNotes,
            QStringLiteral("Could not keep a change file beside the store in %1: %2").arg(path, *why));
    return success();
}

} // namespace

Result<Outbox> Outbox::load(const QString &besideStore, const QString &place)
{
    Outbox outbox;
    outbox.folder_ = QDir(besideStore).filePath(QString::fromLatin1(folderName));
    QDir folder(outbox.folder_);
    QFile placeNote(folder.filePath(placeFile));
    // A missing or unreadable note counts as another place, so the folder is rebuilt.
    const bool samePlace
        = placeNote.open(QIODevice::ReadOnly) && QString::fromUtf8(placeNote.readAll()) == place;
    placeNote.close();
    if (!samePlace) {
        folder.removeRecursively();
        if (!QDir().mkpath(outbox.folder_))
            return SyncErrors::error(
                SyncErrors::LocalNotes, QStringLiteral("Could not make %1").arg(outbox.folder_));
        // The note is written after the folder is made; if this write fails, the next load finds
        // no matching note and empties the folder again.
        if (Status noted = write(folder.filePath(placeFile), place.toUtf8()); !noted)
            return noted.error();
        return outbox;
    }
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return SyncErrors::error(SyncErrors::LocalNotes,
                QStringLiteral("Could not read %1: %2").arg(file.fileName(), file.errorString()));
        // Any file that cannot be opened fails the whole load rather than being skipped, so no
        // waiting change is silently lost.
        outbox.files_.emplace(name, file.readAll());
    }
    return outbox;
}

bool Outbox::holdsFiles(const QString &besideStore)
{
    return !QDir(QDir(besideStore).filePath(QString::fromLatin1(folderName)))
                .entryList(QDir::Files)
                .isEmpty();
}

Status Outbox::keep(const QString &name, const QByteArray &bytes)
{
    // A name already held is not written again; the engine passes its whole unsent list here after
    // each failed send, so the earlier entries arrive again and are skipped.
    if (files_.contains(name))
        return success();
    if (Status written = write(QDir(folder_).filePath(name), bytes); !written)
        return written;
    // Recorded in memory only after the write succeeded, so files() never lists a file the disk
    // lacks.
    files_.emplace(name, bytes);
    return success();
}

void Outbox::drop(const QString &name)
{
    // Only names known in memory are removed from disk; an unknown name does nothing.
    if (files_.erase(name) > 0)
        QFile::remove(QDir(folder_).filePath(name));
}

void Outbox::dropAll()
{
    // drop erases the first entry on each turn, so the loop ends once the map is empty.
    while (!files_.empty())
        drop(files_.begin()->first);
}
