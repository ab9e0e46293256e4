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
};

inline Error error(Code code, const QString &message, const QString &details = {})
{
    return Error{domain, code, message, details, nullptr};
}

} // namespace SyncErrors
