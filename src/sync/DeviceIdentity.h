#pragma once

#include "util/Result.h"

#include <QString>

// The identifier of this computer's copy of the store, kept in the file "sync-device" beside the
// store and made once: the name of its folder among the change files and the tie-breaker of equal
// clock readings. Beside it, "sync-device-home" says where it was made (the folder's canonical path
// and the machine's identifier): a data folder copied to another place or computer keeps the file,
// and two computers must never write under one identifier, so the copy makes itself a new one.
namespace DeviceIdentity {

inline constexpr char fileName[] = "sync-device";
inline constexpr char homeFileName[] = "sync-device-home";

// The system's identifier of this machine ("/etc/machine-id"); empty when there is none.
QString machineIdentifier();

struct Identity {
    QString identifier;
    // Set when the kept identifier belonged to the folder it was copied from: this is a new one.
    QString replaced;
};

// The identifier kept in `folder`, made and written first when there is none, and made anew when
// the folder was copied from another place or machine (`machine`: this machine's identifier). A
// file that does not hold an identifier is an error, not replaced: another identifier would orphan
// this device's files.
Result<Identity> inFolder(const QString &folder, const QString &machine = machineIdentifier());
// Makes and keeps a new identifier in `folder` in place of any kept one (a store that starts a new
// history, after a restore).
Result<QString> renew(const QString &folder, const QString &machine = machineIdentifier());

bool isWellFormed(const QString &identifier);

} // namespace DeviceIdentity
