#pragma once

#include "sync/Baseline.h"
#include "sync/Change.h"
#include "util/Result.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

class ChangeTransport;
class SyncSchema;

// The change files waiting in the transport: read, checked and sorted into those to take in, those
// skipped (failing a check of the file as a whole: reported, never taken in, so never acknowledged)
// and those quarantined (stamped far ahead of this computer's clock and of every other computer's
// changes: reported and left for a later merge). A change of a file that fails its own checks is
// reported and left out; the file's other changes are taken in. A device's latest whole baseline is
// read first; the files it covers are then not read at all. Nothing in the place is trusted further
// than it can be checked: what is not a plain file is never read, and a baseline's mark is believed
// only for files that are there to have been read by its writer.
namespace ChangeInbox {

struct Received {
    QString id;
    ChangeBatch batch;
};

struct Contents {
    std::vector<Received> files;
    // Failing a check, changes left out of the files taken in, quarantined files
    // (SyncErrors::FarFuture), and whether this computer's clock seems to be behind the others'
    // (SyncErrors::ClockBehind).
    std::vector<Error> skipped;
    // The greatest sequence in this device's own folder, whatever was read.
    std::int64_t ownSequence = 0;
    // Per device, its latest baseline whose parts are all there and sound (taken in now or before).
    std::map<QString, Baseline::Found> baselines;
    // Every device with a folder in the place.
    std::set<QString> devices;
    // Every file of the place by id, and whether any of them is not a change file of ours.
    std::set<QString> listed;
    bool strangers = false;
    // Change files a newcomer would read besides this device's latest baseline.
    std::size_t filesBeyondOwnBaseline = 0;
};

struct Request {
    QString ownDevice;
    // Whether the file of that id is to be read: not taken in yet. A skipped file is read again at
    // each merge, since a sync client may still be bringing it in whole.
    std::function<bool(const QString &id)> wanted;
    // A file holding a change stamped further than the tolerance ahead of both this computer's
    // clock and every other device's latest change (those taken in before, `latestWallMs`, and those
    // read now) is quarantined.
    std::int64_t localWallMs = 0;
    std::int64_t futureToleranceMs = 0;
    std::map<QString, std::int64_t> latestWallMs;
    // What the baselines taken in already cover: those files are not read.
    Coverage covered;
    // Baseline marks read before, by file id (a published file never changes).
    std::map<QString, BaselineMark> *marks = nullptr;
};

Result<Contents> collect(ChangeTransport &transport, const SyncSchema &schema, const Request &request);

} // namespace ChangeInbox
