#include "sync/ChangeInbox.h"

#include "sync/AppliedFiles.h"
#include "sync/ChangeFile.h"
#include "sync/ChangeTransport.h"
#include "sync/DeviceIdentity.h"
#include "sync/SyncErrors.h"

#include <algorithm>

namespace {

struct Listed {
    ChangeTransport::FileEntry entry;
    ChangeFile::Name name;
    QString id;
};

// The files of one device by sequence.
using DeviceFiles = std::map<std::int64_t, const Listed *>;

std::int64_t latestWallMs(const ChangeBatch &batch)
{
    std::int64_t latest = 0;
    for (const Change &change : batch.changes)
        latest = std::max(latest, change.stamp.wallMs);
    return latest;
}

bool covers(const Coverage &coverage, const QString &device, std::int64_t sequence)
{
    auto found = coverage.find(device);
    return found != coverage.end() && sequence <= found->second;
}

class Collector {
public:
    Collector(ChangeTransport &transport, const SyncSchema &schema, const ChangeInbox::Request &request)
        : transport_(transport)
        , schema_(schema)
        , request_(request)
    {
    }

    Result<ChangeInbox::Contents> collect()
    {
        Result<std::vector<ChangeTransport::FileEntry>> listed = transport_.list();
        if (!listed)
            return listed.error();
        std::vector<Listed> others;
        for (const ChangeTransport::FileEntry &entry : listed.value())
            sortListed(entry, others);
        for (const Listed &file : files_)
            byDevice_[file.entry.device][file.name.sequence] = &file;
        Coverage covered = request_.covered;
        for (auto &[device, files] : byDevice_)
            takeBaseline(device, files, covered);
        std::set<QString> parts;
        for (const auto &[device, found] : contents_.baselines)
            for (std::int64_t sequence = found.mark.firstPart; sequence <= found.markSequence; ++sequence)
                parts.insert(byDevice_[device][sequence]->id);
        for (const Listed &file : files_)
            if (!parts.contains(file.id) && !covers(covered, file.entry.device, file.name.sequence))
                readFile(file);
        const Coverage ownBaseline = contents_.baselines.contains(request_.ownDevice)
            ? contents_.baselines[request_.ownDevice].mark.covers
            : Coverage{};
        for (const Listed &file : files_)
            if (!covers(ownBaseline, file.entry.device, file.name.sequence) && !parts.contains(file.id))
                ++contents_.filesBeyondOwnBaseline;
        for (const Listed &file : others)
            if (request_.wanted(file.id))
                contents_.skipped.push_back(SyncErrors::error(SyncErrors::DamagedFile,
                    QStringLiteral("Skipped %1: not a change file of this program (a sync client's copy?)")
                        .arg(file.id)));
        return std::move(contents_);
    }

private:
    void sortListed(const ChangeTransport::FileEntry &entry, std::vector<Listed> &others)
    {
        const std::optional<ChangeFile::Name> name = ChangeFile::parseName(entry.name);
        const QString id = AppliedFiles::idOf(entry.device, entry.name);
        contents_.listed.insert(id);
        if (!DeviceIdentity::isWellFormed(entry.device) || !name) {
            contents_.strangers = true;
            others.push_back({entry, {}, id});
            return;
        }
        contents_.devices.insert(entry.device);
        if (entry.device == request_.ownDevice)
            contents_.ownSequence = std::max(contents_.ownSequence, name->sequence);
        files_.push_back({entry, *name, id});
    }

    // The device's latest baseline whose parts are all listed; its parts are read now, and only when
    // all are sound does it count, so that the files it covers are skipped.
    void takeBaseline(const QString &device, DeviceFiles &files, Coverage &covered)
    {
        for (auto candidate = files.rbegin(); candidate != files.rend(); ++candidate) {
            if (!candidate->second->name.baselineMark)
                continue;
            const std::optional<BaselineMark> mark = markOf(*candidate->second);
            if (!mark || !allListed(files, mark->firstPart, candidate->first))
                continue;
            const std::size_t receivedBefore = contents_.files.size();
            bool sound = true;
            for (std::int64_t sequence = mark->firstPart; sequence <= candidate->first; ++sequence)
                sound = readFile(*files[sequence]) && sound;
            if (!sound) {
                contents_.files.resize(receivedBefore);
                return;
            }
            contents_.baselines[device] = {candidate->first, *mark};
            for (const auto &[coveredDevice, sequence] : mark->covers)
                covered[coveredDevice] = std::max(covered[coveredDevice], sequence);
            covered[device] = std::max(covered[device], candidate->first);
            return;
        }
    }

    static bool allListed(const DeviceFiles &files, std::int64_t first, std::int64_t last)
    {
        for (std::int64_t sequence = first; sequence <= last; ++sequence)
            if (!files.contains(sequence))
                return false;
        return true;
    }

    std::optional<BaselineMark> markOf(const Listed &file)
    {
        if (request_.marks)
            if (auto known = request_.marks->find(file.id); known != request_.marks->end())
                return known->second;
        Result<QByteArray> bytes = transport_.read(file.entry, ChangeFile::maxBytes);
        if (!bytes)
            return std::nullopt;
        Result<ChangeBatch> batch
            = ChangeFile::decode(bytes.value(), file.entry.name, file.entry.device, schema_);
        if (!batch || !batch->baseline)
            return std::nullopt;
        if (request_.marks)
            request_.marks->emplace(file.id, *batch->baseline);
        return batch->baseline;
    }

    // Reads a wanted file into the contents; false when it failed a check or was quarantined.
    bool readFile(const Listed &file)
    {
        if (!request_.wanted(file.id))
            return true;
        Result<QByteArray> bytes = transport_.read(file.entry, ChangeFile::maxBytes);
        if (!bytes) {
            contents_.skipped.push_back(bytes.error());
            return false;
        }
        Result<ChangeBatch> batch
            = ChangeFile::decode(bytes.value(), file.entry.name, file.entry.device, schema_);
        if (!batch) {
            contents_.skipped.push_back(batch.error());
            return false;
        }
        if (latestWallMs(batch.value()) > request_.latestAcceptedWallMs) {
            contents_.skipped.push_back(SyncErrors::error(SyncErrors::FarFuture,
                QStringLiteral("Quarantined %1: stamped further ahead of this computer's clock than allowed "
                               "(is that computer's clock wrong?)")
                    .arg(file.id)));
            return false;
        }
        contents_.files.push_back({file.id, std::move(batch).value()});
        return true;
    }

    ChangeTransport &transport_;
    const SyncSchema &schema_;
    const ChangeInbox::Request &request_;
    ChangeInbox::Contents contents_;
    std::vector<Listed> files_;
    std::map<QString, DeviceFiles> byDevice_;
};

} // namespace

Result<ChangeInbox::Contents> ChangeInbox::collect(
    ChangeTransport &transport, const SyncSchema &schema, const Request &request)
{
    return Collector(transport, schema, request).collect();
}
