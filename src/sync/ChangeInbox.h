#pragma once

#include "sync/Change.h"
#include "util/Result.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class ChangeTransport;
class SyncSchema;

// The change files waiting in the transport: read, checked and sorted into those to take in, those
// skipped (failing a check: reported, never taken in, so never acknowledged) and those quarantined
// (stamped further ahead than the local clock allows: reported and left for a later merge).
namespace ChangeInbox {

struct Received {
    QString id;
    ChangeBatch batch;
};

struct Contents {
    std::vector<Received> files;
    // Failing a check, or quarantined (SyncErrors::FarFuture).
    std::vector<Error> skipped;
    // The greatest sequence in this device's own folder, whatever was read.
    std::int64_t ownSequence = 0;
};

struct Request {
    QString ownDevice;
    // Whether the file of that id is to be read: not taken in yet. A skipped file is read again at
    // each merge, since a sync client may still be bringing it in whole.
    std::function<bool(const QString &id)> wanted;
    // Files with a stamp later than this are quarantined.
    std::int64_t latestAcceptedWallMs = 0;
};

Result<Contents> collect(ChangeTransport &transport, const SyncSchema &schema, const Request &request);

} // namespace ChangeInbox
