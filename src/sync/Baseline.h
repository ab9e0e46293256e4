#pragma once

#include "sync/Change.h"

#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class MergeState;

// A compacted snapshot of the merged state, written by one device as ordinary change files (its
// parts, each change keeping the stamp, device and sequence it was made with) and a mark that
// ends it. Taking a baseline in is taking in its changes, so it merges like any other file; a reader
// that holds it needs none of the files it covers, and their owners may remove them.
namespace Baseline {

// A device's latest whole baseline as a reader found it.
struct Found {
    std::int64_t markSequence = 0;
    BaselineMark mark;
};

// What the files noted as taken in cover: per device, the longest run of sequences from 1 (or from
// what `start` covers already) without a gap.
Coverage coverageOf(const std::set<QString> &appliedFileIds, Coverage start);

// Whether a deletion (made by `stamp.device` in the file of `sequence`) has been seen by every known
// device: each has written a baseline since that covers the file, and this computer has taken those
// baselines in, so no earlier edit of the object can still be on its way. Until then a baseline
// keeps the deletion, so a device that was away learns of it instead of bringing the object back.
class Acknowledgements {
public:
    Acknowledgements(const std::set<QString> &knownDevices, const QString &ownDevice,
        const std::map<QString, Found> &latestBaselines, const Coverage &heldHere);
    bool seenByAll(const QString &device, std::int64_t sequence) const;

private:
    bool everyDeviceAcknowledged_ = true;
    std::vector<const Coverage *> acknowledged_;
};

// The merged state as changes: per object its creation and winning values, or its deletion alone
// while not every device has seen it; an object whose deletion all have seen is left out.
std::vector<Change> snapshot(const MergeState &merged, const Acknowledgements &acknowledgements);

} // namespace Baseline
