#pragma once

#include "util/Result.h"

#include <QString>

// The identifier of this computer's copy of the store, kept in the file "sync-device" beside the
// store and made once: the name of its folder among the change files and the tie-breaker of equal
// clock readings.
namespace DeviceIdentity {

inline constexpr char fileName[] = "sync-device";

// The identifier kept in `folder`, made and written first when there is none. A file that does not
// hold an identifier is an error, not replaced: another identifier would orphan this device's files.
Result<QString> inFolder(const QString &folder);

bool isWellFormed(const QString &identifier);

} // namespace DeviceIdentity
