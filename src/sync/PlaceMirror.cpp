/*
 * Keeps a local folder in step with a remote change transport. open checks that the folder belongs
 * to the given place and empties it when its note says otherwise. exchange lists both sides and
 * keeps only well-formed change files. It then uploads this device's missing files in sequence
 * order and removes on the server the own files the engine removed here. With fetch, it also
 * downloads what is missing and drops other devices' files that the server lost. Three sets kept
 * between rounds tell a deletion from a file not yet copied and hold back repeated reports.
 */
#include "sync/PlaceMirror.h"

#include "sync/AppliedFiles.h"
#include "sync/ChangeFile.h"
#include "sync/DeviceIdentity.h"
#include "sync/SyncErrors.h"
#include "util/CompleteWrite.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>

namespace {

const QString placeNote = QStringLiteral(".place");

using Files = std::map<QString, ChangeTransport::FileEntry>;

// What is copied either way: change files of well-formed devices (a name from the server becomes a
// path here).
bool isChangeFile(const ChangeTransport::FileEntry &file)
{
    // filesOf dereferences the parsed name without checking it, which holds only because every
    // file in its maps passed this test.
    return file.plain && DeviceIdentity::isWellFormed(file.device) && ChangeFile::parseName(file.name);
}

// The files of `device` in the order they were written.
std::vector<ChangeTransport::FileEntry> filesOf(const Files &files, const QString &device)
{
    // Ordered by the sequence parsed from each name rather than by the map's id order, so uploads
    // go out oldest first.
    std::vector<std::pair<std::int64_t, ChangeTransport::FileEntry>> bySequence;
    for (const auto &[id, file] : files)
        if (file.device == device)
            bySequence.emplace_back(ChangeFile::parseName(file.name)->sequence, file);
    std::sort(
        bySequence.begin(), bySequence.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<ChangeTransport::FileEntry> own;
    own.reserve(bySequence.size());
    for (auto &[sequence, file] : bySequence)
        own.push_back(std::move(file));
    return own;
}

} // namespace

Result<PlaceMirror> PlaceMirror::open(const QString &besideStore, const QString &place)
{
    const QDir folder(QDir(besideStore).filePath(QString::fromLatin1(folderName)));
    QFile note(folder.filePath(placeNote));
    // An absent or unreadable note counts as another place, so the copy is emptied.
    const bool samePlace = note.open(QIODevice::ReadOnly) && QString::fromUtf8(note.readAll()) == place;
    note.close();
    if (!samePlace) {
        QDir(folder).removeRecursively();
        const auto failed = [&folder](const QString &why) {
            return SyncErrors::error(SyncErrors::LocalNotes,
                QStringLiteral("Could not make the copy of the server's files in %1: %2")
                    .arg(folder.path(), why));
        };
        // mkpath also makes the mirror folder itself along with its "devices" subfolder.
        if (!QDir().mkpath(folder.filePath(QStringLiteral("devices"))))
            return failed(QStringLiteral("the folder cannot be made"));
        // The note goes in after the folders exist; if writing it fails, the next open finds no
        // matching note and starts over.
        if (const std::optional<QString> why = replaceFileWhole(folder.filePath(placeNote), place.toUtf8()))
            return failed(*why);
    }
    return PlaceMirror(folder.path());
}

PlaceMirror::PlaceMirror(QString folder)
    : local_(std::move(folder))
{
}

Result<PlaceMirror::Round> PlaceMirror::exchange(
    ChangeTransport &server, const QString &ownDevice, bool fetch)
{
    Result<std::vector<ChangeTransport::FileEntry>> listedThere = server.list();
    if (!listedThere)
        return listedThere.error();
    // Made again each round, without checking the result, so that a copy whose folder went away
    // since open can still be listed and written.
    QDir().mkpath(folder() + QStringLiteral("/devices"));
    Result<std::vector<ChangeTransport::FileEntry>> listedHere = local_.list();
    if (!listedHere)
        return listedHere.error();
    Round round;
    Files there;
    for (const ChangeTransport::FileEntry &file : listedThere.value()) {
        // Keyed by the id AppliedFiles uses, so both sides and the engine's notes name each file
        // the same way.
        const QString id = AppliedFiles::idOf(file.device, file.name);
        if (isChangeFile(file))
            there.emplace(id, file);
        else if (fetch && reported_.insert(id).second)
            round.skipped.push_back(SyncErrors::error(SyncErrors::DamagedFile,
                QStringLiteral("Skipped %1: not a change file of this program (a sync client's copy?)")
                    .arg(id)));
    }
    Files here;
    for (const ChangeTransport::FileEntry &file : listedHere.value())
        if (isChangeFile(file))
            here.emplace(AppliedFiles::idOf(file.device, file.name), file);

    // Without a device id nothing is sent or removed on the server.
    if (!ownDevice.isEmpty()) {
        // Oldest first: when a send fails and the round stops, the server lacks only the newest of
        // this device's files.
        for (const ChangeTransport::FileEntry &file : filesOf(here, ownDevice)) {
            const QString id = AppliedFiles::idOf(file.device, file.name);
            if (there.contains(id))
                continue;
            Result<QByteArray> bytes = local_.read(file, ChangeFile::maxBytes);
            if (!bytes)
                return bytes.error();
            if (Status sent = server.publish(file, bytes.value()); !sent)
                return sent.error();
            // Now counted as present there, so the removal loop below leaves it and sharedOwn_
            // counts it as shared at the end.
            there.emplace(id, file);
        }
        for (const ChangeTransport::FileEntry &file : filesOf(there, ownDevice)) {
            const QString id = AppliedFiles::idOf(file.device, file.name);
            // Example: own file A was on both sides last round and the engine then removed it
            // here, so it is removed there. Own file B is on the server but was never here at the
            // end of a round, so it stays.
            if (here.contains(id) || !sharedOwn_.contains(id))
                continue;
            if (Status removed = server.remove(file); !removed) {
                // A failed removal goes into notRemoved and the round continues with the next
                // file.
                round.notRemoved.push_back(removed.error());
                continue;
            }
            there.erase(id);
            sharedOwn_.erase(id);
        }
    }

    if (fetch) {
        for (const auto &[id, file] : there) {
            // Skips ids already here and own files the engine removed here, so those are not
            // fetched back.
            if (here.contains(id) || (file.device == ownDevice && sharedOwn_.contains(id)))
                continue;
            Result<QByteArray> bytes = server.read(file, ChangeFile::maxBytes);
            // A file the transport refuses as damaged is skipped and reported once; any other read
            // failure ends the round.
            if (!bytes && bytes.error().domain == SyncErrors::domain
                && bytes.error().code == SyncErrors::DamagedFile) {
                if (reported_.insert(id).second)
                    round.skipped.push_back(bytes.error());
                continue;
            }
            if (!bytes)
                return bytes.error();
            if (Status copied = local_.publish(file, bytes.value()); !copied)
                return copied.error();
            // Counted as here from now on, so sharedOwn_, rebuilt below, includes own files copied
            // in this round.
            here.emplace(id, file);
        }
        for (auto file = here.begin(); file != here.end();) {
            // A file is dropped here only when it belongs to another device, was on the server at
            // the last fetch and is gone now; one the server never listed before stays. If
            // local_.remove fails, the file stays in here.
            const bool goneThere = file->second.device != ownDevice && !there.contains(file->first)
                && lastOnServer_.contains(file->first);
            if (goneThere && local_.remove(file->second))
                file = here.erase(file);
            else
                ++file;
        }
        // Taken after this round's uploads and removals, and only when fetching, so the next fetch
        // compares against the server as last seen.
        lastOnServer_.clear();
        for (const auto &[id, file] : there)
            lastOnServer_.insert(id);
    }

    // Rebuilt every round from own files present on both sides, so a later absence here means the
    // engine removed the file.
    sharedOwn_.clear();
    if (!ownDevice.isEmpty())
        for (const auto &[id, file] : here)
            if (file.device == ownDevice && there.contains(id))
                sharedOwn_.insert(id);
    return round;
}
