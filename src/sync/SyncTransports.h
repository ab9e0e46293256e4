#pragma once

#include "settings/SyncPlace.h"
#include "sync/ChangeTransport.h"
#include "sync/SecretStore.h"
#include "sync/WebDavTransport.h"
#include "util/Result.h"

#include <memory>

// The one way from a place in the settings to the transport that reaches it.
namespace SyncTransports {

inline const QString errorDomain = QStringLiteral("sync place");
enum ErrorCode { NoPlace = 10 };

// A WebDAV server's password comes from `secrets` (kept there for the address and the user); its
// pauses and abandoning from `waiting`.
Result<std::unique_ptr<ChangeTransport>> forPlace(
    const SyncPlace &place, SecretStore &secrets, WebDavTransport::Settings waiting = {});
// The same with the desktop's secret store.
Result<std::unique_ptr<ChangeTransport>> forPlace(const SyncPlace &place);

} // namespace SyncTransports
