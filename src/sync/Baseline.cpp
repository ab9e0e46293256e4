/*
 * Decides what a baseline may leave out. coverageOf() turns noted file ids into per-device
 * coverage; the Acknowledgements constructor gathers, for every other known device, the coverage
 * of its latest baseline if this computer holds it; snapshot() walks the merged state and keeps a
 * deletion only while seenByAll() says some device may not have seen it.
 */
#include "sync/Baseline.h"

#include "sync/AppliedFiles.h"
#include "sync/MergeState.h"

Coverage Baseline::coverageOf(const std::set<QString> &appliedFileIds, Coverage start)
{
    // Ids that fileOf does not recognise as change files are skipped.
    std::map<QString, std::set<std::int64_t>> sequences;
    for (const QString &id : appliedFileIds)
        if (const std::optional<AppliedFiles::File> file = AppliedFiles::fileOf(id))
            sequences[file->device].insert(file->sequence);
    for (const auto &[device, held] : sequences) {
        // operator[] starts a device missing from start at 0, so its run must begin at sequence 1.
        std::int64_t &covered = start[device];
        // Coverage grows only through consecutive sequences: with start 2 and held {1, 3, 4, 6} it
        // moves to 3, then 4, and stops before 6; with held {5} it stays at 2.
        for (auto next = held.upper_bound(covered); next != held.end() && *next == covered + 1; ++next)
            ++covered;
    }
    return start;
}

Baseline::Acknowledgements::Acknowledgements(const std::set<QString> &knownDevices, const QString &ownDevice,
    const std::map<QString, Found> &latestBaselines, const Coverage &heldHere)
{
    for (const QString &device : knownDevices) {
        if (device == ownDevice)
            continue;
        auto found = latestBaselines.find(device);
        auto held = heldHere.find(device);
        // A device with no baseline found, none of its files held here, or held coverage short of
        // its mark's sequence makes every deletion unacknowledged, and the loop stops there.
        if (found == latestBaselines.end() || held == heldHere.end()
            || held->second < found->second.markSequence) {
            everyDeviceAcknowledged_ = false;
            return;
        }
        // Pointers into latestBaselines are kept, so that map must outlive this object.
        acknowledged_.push_back(&found->second.mark.covers);
    }
}

bool Baseline::Acknowledgements::seenByAll(const QString &device, std::int64_t sequence) const
{
#ifdef CHRONELL_SYNC_MUTANT_DROP_TOMBSTONES
    // Only in the mutation check of tests/sync/mutants: baselines leave every deletion out.
    return true;
#endif
    // A sequence of 0 or below never counts as seen.
    if (!everyDeviceAcknowledged_ || sequence <= 0)
        return false;
    for (const Coverage *covers : acknowledged_) {
        auto found = covers->find(device);
        // Every gathered baseline must cover the deleting device's file; when ownDevice is the
        // only known device the list is empty and any positive sequence passes.
        if (found == covers->end() || found->second < sequence)
            return false;
    }
    return true;
}

std::vector<Change> Baseline::snapshot(const MergeState &merged, const Acknowledgements &acknowledgements)
{
    std::vector<Change> changes;
    for (const auto &[key, history] : merged.objects()) {
        if (history.deleted) {
            // A deletion replaces the object's creation and values in the snapshot; once every
            // device has seen it the object is left out entirely.
            if (!acknowledgements.seenByAll(history.deleted->device, history.deletedSequence))
                changes.push_back(
                    {Change::Kind::deletion, key, {}, {}, *history.deleted, history.deletedSequence});
            continue;
        }
        if (history.created)
            changes.push_back(
                {Change::Kind::creation, key, {}, {}, *history.created, history.createdSequence});
        for (const auto &[property, winner] : history.properties)
            changes.push_back(
                {Change::Kind::property, key, property, winner.value, winner.stamp, winner.sequence});
    }
    return changes;
}
