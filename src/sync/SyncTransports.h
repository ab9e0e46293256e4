#pragma once

#include "settings/SyncPlace.h"
#include "sync/ChangeTransport.h"
#include "util/Result.h"

#include <memory>

// The one way from a place in the settings to the transport that reaches it.
namespace SyncTransports {

inline const QString errorDomain = QStringLiteral("sync place");
enum ErrorCode { NoPlace = 10, NotInThisBuild = 11 };

Result<std::unique_ptr<ChangeTransport>> forPlace(const SyncPlace &place);

} // namespace SyncTransports
