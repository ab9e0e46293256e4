#pragma once

#include "util/Result.h"

#include <QString>

// The failures of synchronisation, reported by the engine as log lines.
namespace SyncErrors {

inline const QString domain = QStringLiteral("Sync");

enum Code {
    // A change file that fails its checks: skipped, reported, never acknowledged.
    DamagedFile = 1,
    // A change file written by a newer version of the program.
    NewerFormat = 2,
    // The sync folder or a file in it could not be read or written.
    FolderUnavailable = 3,
    // The device identifier beside the store could not be read or made.
    DeviceIdentifier = 4,
    // The merged changes could not be saved into the store.
    StoreNotSaved = 5,
    // The engine is not attached.
    NotAttached = 6,
    // The engine's notes beside the store could not be read or written.
    LocalNotes = 7,
    // A change file stamped further ahead than the local clock allows: left for a later merge.
    FarFuture = 8,
    // An attach or merge was asked while one was running.
    Busy = 9,
    // The WebDAV server failed (5xx) or did not answer in time, also after the retries; worth another
    // try soon.
    ServerUnavailable = 10,
    // The WebDAV server refused the user name or password (401).
    Credentials = 11,
    // The WebDAV server's certificate is not trusted, or the address is not https.
    Untrusted = 12,
    // The WebDAV server refused the request otherwise (403, 404 of the folder, 507 disk full, ...).
    ServerRefused = 13,
    // The desktop's secret store could not be reached or refused.
    SecretStoreUnavailable = 14,
    // A change of this computer's that every reader would refuse (a value the store took before its
    // rules did, or took in from an older file): never written.
    Unsendable = 15,
    // Files from other computers stamped further ahead of this computer's clock than allowed, which
    // other computers' changes confirm: this computer's clock seems to be behind. They are taken in.
    ClockBehind = 16,
};

inline Error error(Code code, const QString &message, const QString &details = {})
{
    return Error{domain, code, message, details, nullptr};
}

} // namespace SyncErrors
