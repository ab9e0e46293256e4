#include "sync/ChangeInbox.h"

#include "sync/AppliedFiles.h"
#include "sync/ChangeFile.h"
#include "sync/ChangeTransport.h"
#include "sync/DeviceIdentity.h"
#include "sync/SyncErrors.h"

#include <algorithm>

namespace {

constexpr std::int64_t hourMs = 60 * 60 * 1000;

struct Listed {
    ChangeTransport::FileEntry entry;
    ChangeFile::Name name;
    QString id;
};

// The files of one device by sequence.
using DeviceFiles = std::map<std::int64_t, const Listed *>;

// What one pass over the listing chose: the baselines used and what they cover, each of their parts
// with the id of its baseline's mark, and the files to take in (their parts among them).
struct Selection {
    std::map<QString, Baseline::Found> baselines;
    Coverage covered;
    std::map<QString, QString> markOfPart;
    std::vector<const Listed *> taken;
};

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
        for (const ChangeTransport::FileEntry &entry : listed.value())
            sortListed(entry);
        for (const Listed &file : files_)
            byDevice_[file.entry.device][file.name.sequence] = &file;
        // A baseline one of whose parts is quarantined is set aside, and the choice made again
        // without it, so that the files it covers are read instead.
        std::set<QString> setAside;
        Selection selection = select(setAside);
        std::map<QString, Error> quarantined = quarantine(selection.taken);
        for (auto part = firstPart(quarantined, selection); part != quarantined.end();
             part = firstPart(quarantined, selection)) {
            setAside.insert(selection.markOfPart.at(part->first));
            selection = select(setAside);
            quarantined = quarantine(selection.taken);
        }
        takeSelected(selection, quarantined);
        reportUnread();
        return std::move(contents_);
    }

private:
    void sortListed(const ChangeTransport::FileEntry &entry)
    {
        const std::optional<ChangeFile::Name> name = ChangeFile::parseName(entry.name);
        const QString id = AppliedFiles::idOf(entry.device, entry.name);
        contents_.listed.insert(id);
        if (!entry.plain) {
            contents_.strangers = true;
            notPlain_.push_back(id);
            return;
        }
        if (!DeviceIdentity::isWellFormed(entry.device) || !name) {
            contents_.strangers = true;
            others_.push_back(id);
            return;
        }
        contents_.devices.insert(entry.device);
        if (entry.device == request_.ownDevice)
            contents_.ownSequence = std::max(contents_.ownSequence, name->sequence);
        files_.push_back({entry, *name, id});
    }

    Selection select(const std::set<QString> &setAside)
    {
        Selection selection{{}, request_.covered, {}, {}};
        for (const auto &[device, files] : byDevice_)
            takeBaseline(device, files, selection, setAside);
        for (const Listed &file : files_)
            if (!selection.markOfPart.contains(file.id)
                && !covers(selection.covered, file.entry.device, file.name.sequence))
                need(file, selection);
        return selection;
    }

    // The device's latest baseline whose parts are all listed and whose mark is believed; its parts
    // are read now, and only when all are sound does it count, so that the files it covers are skipped.
    void takeBaseline(const QString &device, const DeviceFiles &files, Selection &selection,
        const std::set<QString> &setAside)
    {
        for (auto candidate = files.rbegin(); candidate != files.rend(); ++candidate) {
            const Listed &markFile = *candidate->second;
            if (!markFile.name.baselineMark)
                continue;
            std::optional<BaselineMark> mark = markOf(markFile);
            if (!mark || !allListed(files, mark->firstPart, candidate->first))
                continue;
            if (setAside.contains(markFile.id))
                return;
            if (!believe(device, markFile, *mark))
                continue;
            const std::size_t takenBefore = selection.taken.size();
            bool sound = true;
            for (std::int64_t sequence = mark->firstPart; sequence <= candidate->first; ++sequence)
                sound = need(*files.at(sequence), selection) && sound;
            if (!sound) {
                selection.taken.resize(takenBefore);
                return;
            }
            for (std::int64_t sequence = mark->firstPart; sequence <= candidate->first; ++sequence)
                selection.markOfPart[files.at(sequence)->id] = markFile.id;
            for (const auto &[coveredDevice, sequence] : mark->covers)
                selection.covered[coveredDevice] = std::max(selection.covered[coveredDevice], sequence);
            selection.covered[device] = std::max(selection.covered[device], candidate->first);
            selection.baselines[device] = {candidate->first, *mark};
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

    // A mark is believed only for files its writer can have read: its own before the mark, another
    // device's up to the newest that is here. A claim beyond is a damaged mark (or files still on
    // their way): the mark is refused, or else a reader would skip those files, and all later ones,
    // without having taken in their changes. A claim for a device without files here is dropped,
    // since there is nothing of it to skip.
    bool believe(const QString &device, const Listed &markFile, BaselineMark &mark)
    {
        for (auto claim = mark.covers.begin(); claim != mark.covers.end();) {
            const std::int64_t newest
                = claim->first == device ? markFile.name.sequence : newestListed(claim->first);
            if (newest == 0) {
                claim = mark.covers.erase(claim);
                continue;
            }
            if (claim->second > newest) {
                refusedMarks_.insert_or_assign(markFile.id,
                    SyncErrors::error(SyncErrors::DamagedFile,
                        QStringLiteral("Skipped baseline %1: it claims to hold the files of %2 up to %3, but "
                                       "they end at %4 here (a damaged mark, or files still on their way)")
                            .arg(markFile.id, claim->first)
                            .arg(claim->second)
                            .arg(newest)));
                return false;
            }
            ++claim;
        }
        return true;
    }

    std::int64_t newestListed(const QString &device) const
    {
        auto found = byDevice_.find(device);
        return found == byDevice_.end() || found->second.empty() ? 0 : found->second.rbegin()->first;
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

    // Reads a wanted file to be taken in; false when it failed a check of the file as a whole.
    bool need(const Listed &file, Selection &selection)
    {
        if (!request_.wanted(file.id))
            return true;
        if (!load(file))
            return false;
        selection.taken.push_back(&file);
        return true;
    }

    // Each file is read once, however often the choice is made.
    const Result<ChangeFile::Decoded> &load(const Listed &file)
    {
        auto found = loaded_.find(file.id);
        if (found != loaded_.end())
            return found->second;
        Result<QByteArray> bytes = transport_.read(file.entry, ChangeFile::maxBytes);
        if (!bytes)
            return loaded_.emplace(file.id, bytes.error()).first->second;
        return loaded_
            .emplace(
                file.id, ChangeFile::decodeEach(bytes.value(), file.entry.name, file.entry.device, schema_))
            .first->second;
    }

    // Per device, the latest wall time of its changes taken in before or read now.
    std::map<QString, std::int64_t> latestWalls() const
    {
        std::map<QString, std::int64_t> latest = request_.latestWallMs;
        for (const auto &[id, decoded] : loaded_)
            if (decoded)
                for (const Change &change : decoded->batch.changes) {
                    std::int64_t &wall = latest[change.stamp.device];
                    wall = std::max(wall, change.stamp.wallMs);
                }
        return latest;
    }

    // The files to take in that hold a change stamped far ahead of both this computer's clock and
    // every other device's latest change: the device that made it seems to have its clock ahead.
    // A change ahead of this computer's clock alone, which other devices' changes bear out, is
    // taken: this computer's clock seems to be behind.
    std::map<QString, Error> quarantine(const std::vector<const Listed *> &taken)
    {
        const std::map<QString, std::int64_t> latest = latestWalls();
        const std::int64_t tolerance = request_.futureToleranceMs;
        std::map<QString, Error> quarantined;
        behind_ = false;
        for (const Listed *file : taken)
            for (const Change &change : loaded_.at(file->id)->batch.changes) {
                if (change.stamp.wallMs <= request_.localWallMs + tolerance)
                    continue;
                std::int64_t others = request_.localWallMs;
                for (const auto &[device, wall] : latest)
                    if (device != change.stamp.device)
                        others = std::max(others, wall);
                if (change.stamp.wallMs <= others + tolerance) {
                    behind_ = true;
                    continue;
                }
                quarantined.emplace(file->id,
                    SyncErrors::error(SyncErrors::FarFuture,
                        QStringLiteral(
                            "Quarantined %1: stamped %2 hours ahead of this computer's clock and of "
                            "every other computer's changes; the clock of computer %3 seems to be "
                            "ahead")
                            .arg(file->id)
                            .arg((change.stamp.wallMs - request_.localWallMs) / hourMs)
                            .arg(change.stamp.device)));
                break;
            }
        return quarantined;
    }

    static std::map<QString, Error>::const_iterator firstPart(
        const std::map<QString, Error> &quarantined, const Selection &selection)
    {
        return std::find_if(quarantined.begin(), quarantined.end(),
            [&selection](const auto &file) { return selection.markOfPart.contains(file.first); });
    }

    void takeSelected(Selection &selection, const std::map<QString, Error> &quarantined)
    {
        for (const auto &[id, decoded] : loaded_)
            if (!decoded)
                contents_.skipped.push_back(decoded.error());
        for (const auto &[id, refused] : refusedMarks_)
            contents_.skipped.push_back(refused);
        for (const Listed *file : selection.taken) {
            if (auto held = quarantined.find(file->id); held != quarantined.end()) {
                contents_.skipped.push_back(held->second);
                continue;
            }
            ChangeFile::Decoded &decoded = loaded_.at(file->id).value();
            for (Error &refused : decoded.refused)
                contents_.skipped.push_back(std::move(refused));
            contents_.files.push_back({file->id, std::move(decoded.batch)});
        }
        if (behind_)
            contents_.skipped.push_back(SyncErrors::error(SyncErrors::ClockBehind,
                QStringLiteral("This computer's clock seems to be behind: other computers' changes are "
                               "stamped more than %1 hours ahead of it. Set it right, so that its edits are "
                               "ordered as they were made.")
                    .arg(request_.futureToleranceMs / hourMs)));
        contents_.baselines = std::move(selection.baselines);
        const Coverage ownBaseline = contents_.baselines.contains(request_.ownDevice)
            ? contents_.baselines[request_.ownDevice].mark.covers
            : Coverage{};
        for (const Listed &file : files_)
            if (!covers(ownBaseline, file.entry.device, file.name.sequence)
                && !selection.markOfPart.contains(file.id))
                ++contents_.filesBeyondOwnBaseline;
    }

    void reportUnread()
    {
        for (const QString &id : notPlain_)
            if (request_.wanted(id))
                contents_.skipped.push_back(SyncErrors::error(SyncErrors::DamagedFile,
                    QStringLiteral("Skipped %1: a link or special file, not a plain one, which is never read")
                        .arg(id)));
        for (const QString &id : others_)
            if (request_.wanted(id))
                contents_.skipped.push_back(SyncErrors::error(SyncErrors::DamagedFile,
                    QStringLiteral("Skipped %1: not a change file of this program (a sync client's copy?)")
                        .arg(id)));
    }

    ChangeTransport &transport_;
    const SyncSchema &schema_;
    const ChangeInbox::Request &request_;
    ChangeInbox::Contents contents_;
    std::vector<Listed> files_;
    std::vector<QString> others_;
    std::vector<QString> notPlain_;
    std::map<QString, DeviceFiles> byDevice_;
    std::map<QString, Result<ChangeFile::Decoded>> loaded_;
    std::map<QString, Error> refusedMarks_;
    bool behind_ = false;
};

} // namespace

Result<ChangeInbox::Contents> ChangeInbox::collect(
    ChangeTransport &transport, const SyncSchema &schema, const Request &request)
{
    return Collector(transport, schema, request).collect();
}
