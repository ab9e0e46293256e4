/*
 * Maps a sync place from the settings to the transport that reaches it. A folder place becomes a
 * FolderTransport on its address, and a WebDAV place becomes a WebDavTransport whose password
 * comes from a secret store.
 */
#include "sync/SyncTransports.h"

#include "sync/FolderTransport.h"
#include "sync/LibsecretStore.h"
#include "sync/WebDavTransport.h"
#include "util/Localization.h"

namespace SyncTransports {

Result<std::unique_ptr<ChangeTransport>> forPlace(const SyncPlace &place)
{
    // The store is needed only for this call, because forUser copies the password into the
    // transport's settings.
    LibsecretStore secrets;
    return forPlace(place, secrets);
}

Result<std::unique_ptr<ChangeTransport>> forPlace(
    const SyncPlace &place, SecretStore &secrets, WebDavTransport::Settings waiting)
{
    switch (place.kind) {
    case SyncPlace::Kind::none:
        break;
    case SyncPlace::Kind::folder:
        return std::unique_ptr<ChangeTransport>(std::make_unique<FolderTransport>(place.address));
    case SyncPlace::Kind::webdav: {
        Result<std::unique_ptr<WebDavTransport>> transport
            = WebDavTransport::forUser(QUrl(place.address), place.user, secrets, std::move(waiting));
        if (!transport)
            return transport.error();
        return std::unique_ptr<ChangeTransport>(std::move(transport).value());
    }
    }
    // Reached for Kind::none, whose case breaks out of the switch rather than returning.
    return Error{errorDomain, NoPlace, Localization::text("SYNC_ERROR_NO_PLACE"), {}, nullptr};
}

} // namespace SyncTransports
