#include "sync/SyncTransports.h"

#include "sync/FolderTransport.h"
#include "util/Localization.h"

namespace SyncTransports {

Result<std::unique_ptr<ChangeTransport>> forPlace(const SyncPlace &place)
{
    switch (place.kind) {
    case SyncPlace::Kind::none:
        break;
    case SyncPlace::Kind::folder:
        return std::unique_ptr<ChangeTransport>(std::make_unique<FolderTransport>(place.address));
    case SyncPlace::Kind::webdav:
        return Error{errorDomain, NotInThisBuild, Localization::text("SYNC_ERROR_WEBDAV_NOT_AVAILABLE"),
            place.describe(), nullptr};
    }
    return Error{errorDomain, NoPlace, Localization::text("SYNC_ERROR_NO_PLACE"), {}, nullptr};
}

} // namespace SyncTransports
