#include "sync/ChangeInbox.h"

#include "sync/AppliedFiles.h"
#include "sync/ChangeFile.h"
#include "sync/ChangeTransport.h"
#include "sync/DeviceIdentity.h"
#include "sync/SyncErrors.h"

#include <algorithm>

namespace {

std::int64_t latestWallMs(const ChangeBatch &batch)
{
    std::int64_t latest = 0;
    for (const Change &change : batch.changes)
        latest = std::max(latest, change.stamp.wallMs);
    return latest;
}

void sortIn(ChangeInbox::Contents &contents, const QString &id, Result<ChangeBatch> batch,
    const ChangeInbox::Request &request)
{
    if (!batch) {
        contents.skipped.push_back(batch.error());
        return;
    }
    if (const std::int64_t latest = latestWallMs(batch.value()); latest > request.latestAcceptedWallMs) {
        contents.skipped.push_back(SyncErrors::error(SyncErrors::FarFuture,
            QStringLiteral("Quarantined %1: stamped further ahead of this computer's clock than allowed (is "
                           "that computer's clock wrong?)")
                .arg(id)));
        return;
    }
    contents.files.push_back({id, std::move(batch).value()});
}

} // namespace

Result<ChangeInbox::Contents> ChangeInbox::collect(
    ChangeTransport &transport, const SyncSchema &schema, const Request &request)
{
    Result<std::vector<ChangeTransport::FileEntry>> listed = transport.list();
    if (!listed)
        return listed.error();
    Contents contents;
    for (const ChangeTransport::FileEntry &entry : listed.value()) {
        const std::optional<ChangeFile::Name> name = ChangeFile::parseName(entry.name);
        if (name && entry.device == request.ownDevice)
            contents.ownSequence = std::max(contents.ownSequence, name->sequence);
        const QString id = AppliedFiles::idOf(entry.device, entry.name);
        if (!request.wanted(id))
            continue;
        if (!DeviceIdentity::isWellFormed(entry.device) || !name) {
            contents.skipped.push_back(SyncErrors::error(SyncErrors::DamagedFile,
                QStringLiteral("Skipped %1: not a change file of this program (a sync client's copy?)")
                    .arg(id)));
            continue;
        }
        Result<QByteArray> bytes = transport.read(entry, ChangeFile::maxBytes);
        if (!bytes) {
            contents.skipped.push_back(bytes.error());
            continue;
        }
        sortIn(contents, id, ChangeFile::decode(bytes.value(), entry.name, entry.device, schema), request);
    }
    return contents;
}
