/*
 * Runs synchronisation between an object store and a place of change files. attach builds a
 * Session: it identifies this device and returns at once when the settled note still matches both
 * store and place. Otherwise it collects the files, rebuilds the merged state, records edits made
 * while detached, sends what waits and applies the rest; merge and compact later take in only new
 * files. While attached, a save observer turns each save into numbered batches that are published,
 * and batches that fail to send are kept in the outbox. whileBusy lets only one of these run at a
 * time and puts off detach until it ends.
 */
#include "sync/SyncEngine.h"

#include "sync/AppliedFiles.h"
#include "sync/Baseline.h"
#include "sync/ChangeApplier.h"
#include "sync/ChangeCoding.h"
#include "sync/ChangeFile.h"
#include "sync/ChangeInbox.h"
#include "sync/ChangeRecorder.h"
#include "sync/ChangeTransport.h"
#include "sync/DeviceIdentity.h"
#include "sync/EditJournal.h"
#include "sync/KeptMergeState.h"
#include "sync/MergeState.h"
#include "sync/ObjectIndex.h"
#include "sync/Outbox.h"
#include "sync/SettledNote.h"
#include "sync/SyncErrors.h"

#include "store/StoreLocation.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

// Everything that lives only while attached; detach destroys it, so nothing carries over to the
// next attach except what was written to the state folder.
struct SyncEngine::Session {
    Session(const QString &device, HybridClock::WallClock wall, AppliedFiles applied, Outbox outbox)
        : clock(device, std::move(wall))
        , applied(std::move(applied))
        , outbox(std::move(outbox))
    {
    }

    HybridClock clock;
    AppliedFiles applied;
    Outbox outbox;
    MergeState merged;
    ObjectIndex index;
    ChangeApplier::DanglingLinks dangling;
    // Sequence number for this device's next batch; each queued batch takes one, and a device that
    // has written nothing starts at 1.
    std::int64_t nextSequence = 1;
    // Batches built but not yet published, in sequence order; publishUnsent sends from the front.
    std::vector<ChangeBatch> unsent;
    // What the baselines taken in (this device's own among them) cover, the latest baseline of each
    // device, the marks read, and the devices with a folder in the place.
    Coverage coverage;
    std::map<QString, Baseline::Found> baselines;
    std::map<QString, BaselineMark> marks;
    std::set<QString> devices;
    // What recording after saves did since the last merge, told with the next merge's report.
    SyncReport recorded;
    // Messages of skipped files already reported this session.
    std::set<QString> reportedSkips;
    // Token of the save observer that recordSave runs on; detach removes it.
    ObjectContext::Token observer = 0;
    // The files of the place as last listed, with this computer's own written since, and whether
    // any of them is not a change file of ours.
    std::set<QString> listed;
    bool strangers = false;
};

namespace {

Error storeNotSaved(const Error &cause)
{
    Error failure = SyncErrors::error(SyncErrors::StoreNotSaved,
        QStringLiteral("Could not save the merged changes: %1").arg(cause.message), cause.details);
    // The original error is kept as the underlying cause, so callers can still see why the save
    // failed.
    failure.underlying = std::make_shared<const Error>(cause);
    return failure;
}

// A damaged or quarantined file stays in the folder and is read at every merge; it is reported once.
void reportNewSkips(std::vector<Error> skipped, std::set<QString> &reported, SyncReport &report)
{
    for (Error &failure : skipped)
        if (reported.insert(failure.message).second)
            report.skipped.push_back(std::move(failure));
}

} // namespace

SyncEngine::SyncEngine(ObjectContext &context, std::span<const EntityDescription *const> entities,
    ChangeTransport &transport, Settings settings)
    : context_(context)
    , schema_(entities)
    , transport_(transport)
    , settings_(std::move(settings))
{
    // While not attached, saves are noted with their moment, so that the next attach sends them as
    // edits made then; while attached, recordSave sends them at once.
    journalObserver_ = context_.addDidSaveObserver([this](const SaveNotification &saved) {
        // Only while detached; once a session exists its own observer records saves instead, so
        // each save is handled once.
        if (!session_)
            EditJournal::noteIn(settings_.stateFolder, saved, settings_.wallClock());
    });
}

SyncEngine::~SyncEngine()
{
    detach();
    context_.removeDidSaveObserver(journalObserver_);
}

QString SyncEngine::device() const
{
    // Empty when not attached.
    return session_ ? session_->clock.device() : QString();
}

Result<SyncReport> SyncEngine::attach()
{
    // Attaching while already attached just merges.
    return whileBusy([this] { return session_ ? mergeNow(false) : attachNow(); });
}

Result<SyncReport> SyncEngine::merge()
{
    return whileBusy([this] { return mergeNow(false); });
}

Result<SyncReport> SyncEngine::compact()
{
    // compact is a merge that writes a baseline whether or not one is due; writeBaseline still
    // skips it while batches wait.
    return whileBusy([this] { return mergeNow(true); });
}

Result<ChangeInbox::Contents> SyncEngine::collect(
    Session &session, std::function<bool(const QString &)> wanted)
{
    // The inbox gets the filter, the clock's current reading, the tolerance for future stamps, the
    // latest merged wall time, the coverage and a pointer to the session's marks.
    transport_.removeLeftovers(session.clock.device());
    return ChangeInbox::collect(transport_, schema_,
        {session.clock.device(), std::move(wanted), session.clock.wallMs(), settings_.futureToleranceMs,
            session.merged.latestWallMs(), session.coverage, &session.marks});
}

void SyncEngine::noteBaselines(Session &session, const ChangeInbox::Contents &inbox)
{
    // The device list is replaced by the one from the latest listing.
    session.devices = inbox.devices;
    for (const auto &[device, found] : inbox.baselines) {
        // A newer baseline found for a device replaces the one held before.
        session.baselines[device] = found;
        for (const auto &[covered, sequence] : found.mark.covers)
            session.coverage[covered] = std::max(session.coverage[covered], sequence);
        // The baseline's own device counts as covered up to its mark's sequence.
        session.coverage[device] = std::max(session.coverage[device], found.markSequence);
    }
}

Result<SyncReport> SyncEngine::whileBusy(const std::function<Result<SyncReport>()> &work)
{
    if (busy_)
        return SyncErrors::error(SyncErrors::Busy, QStringLiteral("A synchronisation is running already"));
    busy_ = true;
    Result<SyncReport> result = work();
    // busy_ is cleared before the deferred detach, because detach only puts itself off while busy_
    // is set.
    busy_ = false;
    if (std::exchange(detachWhenDone_, false))
        detach();
    return result;
}

Result<QString> SyncEngine::identify(bool restored, SyncReport &report) const
{
    if (restored) {
        Result<QString> renewed = DeviceIdentity::renew(settings_.stateFolder);
        if (renewed)
            report.notices.push_back(QStringLiteral(
                "The store was restored from a backup: this computer starts a new history as %1, "
                "what the backup holds counts as changed now, and nothing is deleted elsewhere")
                                         .arg(renewed.value()));
        // A failed renew is returned as it is, with no notice added.
        return renewed;
    }
    Result<DeviceIdentity::Identity> identity = DeviceIdentity::inFolder(settings_.stateFolder);
    if (!identity)
        return identity.error();
    // A replaced identifier means another copy synchronises under the old id; it is told as a
    // notice, and the new identifier is used.
    if (!identity->replaced.isEmpty())
        report.notices.push_back(QStringLiteral(
            "This data folder was copied from another place or computer, which synchronises as "
            "%1: this computer synchronises as %2 from now on")
                                     .arg(identity->replaced, identity->identifier));
    return identity->identifier;
}

Result<SyncReport> SyncEngine::attachNow()
{
    // Pending edits are saved first, so the store digest and the recorded changes cover them.
    if (context_.hasChanges())
        if (Status saved = context_.save(); !saved)
            return storeNotSaved(saved.error());
    const QString restoredMark
        = QDir(settings_.stateFolder).filePath(QString::fromLatin1(StoreLocation::restoredMarkName));
    const bool restored = QFile::exists(restoredMark);
    SyncReport report;
    Result<QString> device = identify(restored, report);
    if (!device)
        return device.error();
    EditJournal journal = EditJournal::load(settings_.stateFolder);
    // The shortcut is tried only for a program that ends when settled, with a store that was not
    // restored and an identity that raised no notice.
    const std::optional<SettledNote> note = settings_.endWhenSettled && !restored && report.notices.empty()
        ? storeAsNoted(device.value(), journal)
        : std::nullopt;
    // Store and place both match the note: there is nothing to do, and no session starts, so the
    // engine stays detached.
    if (note && placeAsNoted(*note))
        return report;
    // From here on the store or the place may change, so the note is removed before anything is
    // done.
    SettledNote::forget(settings_.stateFolder);
    // A restored store starts as if no file had been taken in.
    Result<AppliedFiles> applied = restored ? AppliedFiles::none(settings_.stateFolder, settings_.place)
                                            : AppliedFiles::load(settings_.stateFolder, settings_.place);
    if (!applied)
        return applied.error();
    // With the store as noted, the merged state kept with the note is what the files taken in make:
    // only the files that came since are read, and the store holds no edit of its own to record.
    std::optional<KeptMergeState::Kept> kept = note
        ? KeptMergeState::load(settings_.stateFolder, keptStateKey(note->store, applied.value()))
        : std::nullopt;
    Result<Outbox> outbox = Outbox::load(settings_.stateFolder, settings_.place);
    if (!outbox)
        return outbox.error();
    // What waited to be sent belonged to the store the backup replaced.
    if (restored)
        outbox->dropAll();
    auto session = std::make_unique<Session>(
        device.value(), settings_.wallClock, std::move(applied).value(), std::move(outbox).value());
    const bool fromKept = kept.has_value();
    if (fromKept) {
        session->merged = std::move(kept->merged);
        // The clock moves past the newest merged stamp, so new stamps come after it.
        if (session->merged.latest())
            session->clock.observe(*session->merged.latest());
    }
    const AppliedFiles &takenIn = session->applied;
    Result<ChangeInbox::Contents> inbox = collect(
        *session, [fromKept, &takenIn](const QString &id) { return !fromKept || !takenIn.contains(id); });
    if (!inbox)
        return inbox.error();
    noteBaselines(*session, inbox.value());
    session->listed = inbox->listed;
    session->strangers = inbox->strangers;

    // The store holds the changes of its own files (written after its saves) and of the files noted
    // as merged; the others arrived meanwhile. A restored store starts from everything the place
    // holds, and its own values are edits made now.
    MergeState arrived;
    std::vector<ChangeInbox::Received> newFiles;
    for (ChangeInbox::Received &file : inbox->files) {
        const bool held
            = restored || file.batch.device == device.value() || session->applied.contains(file.id);
        MergeState &into = held ? session->merged : arrived;
        for (const Change &change : file.batch.changes) {
            into.absorb(change);
            // Every stamp seen is observed, so later ticks come after all of them.
            session->clock.observe(change.stamp);
        }
        if (held)
            session->applied.add(file.id);
        else
            newFiles.push_back(std::move(file));
    }
    // Files that could not be written before: the store holds their changes, and they go out first.
    session->nextSequence = inbox->ownSequence + 1;
    // A copy of the map is walked because drop erases from the outbox's own map.
    for (const auto &[name, bytes] : std::map(session->outbox.files())) {
        Result<ChangeBatch> batch = ChangeFile::decode(bytes, name, device.value(), schema_);
        if (!batch) {
            // A kept file that no longer decodes is dropped and never sent.
            session->outbox.drop(name);
            continue;
        }
        for (const Change &change : batch->changes) {
            session->merged.absorb(change);
            session->clock.observe(change.stamp);
        }
        session->nextSequence = std::max(session->nextSequence, batch->sequence + 1);
        session->unsent.push_back(std::move(batch).value());
    }
    // Sorted by sequence so publishUnsent sends the oldest first.
    std::sort(session->unsent.begin(), session->unsent.end(),
        [](const ChangeBatch &a, const ChangeBatch &b) { return a.sequence < b.sequence; });
    if (restored)
        renameObjectsDeletedElsewhere(session->merged);
    session->index = ObjectIndex::of(context_, schema_);

    // Restored: every held value is recorded as an edit now. Kept state: the store is as noted, so
    // there is nothing to record. Otherwise the store is compared with merged and arrived, using
    // the journal's moments.
    std::vector<Change> unrecorded = restored ? restoredChanges(*session)
        : fromKept                            ? std::vector<Change>{}
                                              : changesWhileDetached(*session, arrived, journal);
    for (const Change &change : unrecorded)
        session->clock.observe(change.stamp);
    // A restored store lacks what was made after its backup: it comes back here.
    std::set<ObjectKey> missing;
    // These keys go to takeIn as touched, so the applier makes the objects again.
    if (restored)
        for (const auto &[key, history] : session->merged.objects())
            if (history.alive() && !session->index.find(key))
                missing.insert(key);

    // session_ is set only now, so any failure above leaves the engine detached with no save
    // observer added; publish and takeIn below need it.
    session_ = std::move(session);
    reportNewSkips(std::move(inbox->skipped), session_->reportedSkips, report);
    // Queued after the outbox batches, which hold lower sequence numbers, so those go out first.
    publish(std::move(unrecorded), report);
    publishUnsent(report);
    // A device that has written nothing yet announces itself, so that the others keep deletions until
    // it has seen them.
    if (session_->nextSequence == 1) {
        // An empty batch with no mark, taking sequence 1.
        session_->unsent.push_back({device.value(), session_->nextSequence++, {}, std::nullopt});
        publishUnsent(report);
    }
    session_->dangling = fromKept ? std::move(kept->awaited)
                                  : ChangeApplier::danglingIn(schema_, session_->merged, session_->index);
    session_->observer
        = context_.addDidSaveObserver([this](const SaveNotification &saved) { recordSave(saved); });
    Result<SyncReport> attached = takeIn(std::move(newFiles), std::move(report), std::move(missing));
    if (!attached)
        return attached;
    if (restored) {
        // takeIn saves the applied list only when it had new files, and after a restore every file
        // was held; so the list is saved here, and the mark is removed only once that succeeds.
        if (Status noted = session_->applied.save(); !noted)
            return noted.error();
        QFile::remove(restoredMark);
    }
    // The journal is cleared only after its edits were recorded; a failure to clear goes into the
    // report and does not stop the attach.
    if (Status cleared = journal.clear(); !cleared)
        attached->unsent.push_back(cleared.error());
    // A program that only ever attaches (the command line, once per run) compacts as a merge would.
    if (baselineDue(inbox.value()))
        writeBaseline(attached.value());
    noteIfSettled();
    return attached;
}

std::optional<SettledNote> SyncEngine::storeAsNoted(const QString &device, const EditJournal &journal) const
{
    std::optional<SettledNote> note = SettledNote::load(settings_.stateFolder);
    // A different place or device, a pending journal edit, or files waiting in the outbox all mean
    // the note does not cover the store.
    if (!note || note->place != settings_.place || note->device != device || !journal.empty()
        || Outbox::holdsFiles(settings_.stateFolder))
        return std::nullopt;
    // Checked last, since it reads every object of the store.
    if (SettledNote::digestOfStore(context_, schema_) != note->store)
        return std::nullopt;
    return note;
}

bool SyncEngine::placeAsNoted(const SettledNote &note)
{
    Result<std::vector<ChangeTransport::FileEntry>> listed = transport_.list();
    if (!listed)
        return false;
    std::set<QString> files;
    for (const ChangeTransport::FileEntry &entry : listed.value())
        files.insert(AppliedFiles::idOf(entry.device, entry.name));
    return SettledNote::digestOfFiles(files) == note.files;
}

QByteArray SyncEngine::keptStateKey(const QByteArray &storeDigest, const AppliedFiles &applied)
{
    // For example "<store digest>/<hex digest of the applied ids>".
    return storeDigest + '/' + SettledNote::digestOfFiles(applied.files());
}

void SyncEngine::noteIfSettled()
{
    if (!settings_.endWhenSettled)
        return;
    const Session &session = *session_;
    // Settled needs nothing waiting in memory or in the outbox, and no listed file that is not a
    // change file of ours.
    bool settled = session.unsent.empty() && session.outbox.files().empty() && !session.strangers;
    for (auto id = session.listed.begin(); settled && id != session.listed.end(); ++id) {
        const std::optional<AppliedFiles::File> file = AppliedFiles::fileOf(*id);
        // Each listed file must be taken in or covered by a baseline; the loop stops at the first
        // that is neither.
        settled = session.applied.contains(*id)
            || (file && covers(session.coverage, file->device, file->sequence));
    }
    if (!settled)
        return;
    const SettledNote note{settings_.place, device(), SettledNote::digestOfFiles(session.listed),
        SettledNote::digestOfStore(context_, schema_)};
    // Written in order and stopped at the first failure, with the note last, so a note exists only
    // when the state it points to was saved; otherwise any older note is removed.
    const bool kept = session.applied.save().ok()
        && KeptMergeState::save(settings_.stateFolder, keptStateKey(note.store, session.applied),
            session.merged, session.dangling)
               .ok()
        && note.save(settings_.stateFolder).ok();
    if (!kept)
        SettledNote::forget(settings_.stateFolder);
}

bool SyncEngine::baselineDue(const ChangeInbox::Contents &inbox) const
{
    // Zero or less turns baselines off; with 100 set, 120 files beyond this device's own baseline
    // make one due.
    return settings_.baselineAfterFiles > 0 && inbox.filesBeyondOwnBaseline >= settings_.baselineAfterFiles;
}

std::vector<Change> SyncEngine::changesWhileDetached(
    Session &session, const MergeState &arrived, const EditJournal &journal)
{
    ChangeRecorder::Saved heldNow = everyObjectHeld(session);
    for (const auto &[key, history] : session.merged.objects())
        if (history.alive() && !session.index.find(key))
            heldNow.deleted.push_back(key);
    std::set<std::pair<QString, std::int64_t>> takenIn;
    for (const QString &id : session.applied.files())
        if (const std::optional<AppliedFiles::File> file = AppliedFiles::fileOf(id))
            takenIn.emplace(file->device, file->sequence);
    const QString own = session.clock.device();
    auto takenInBefore = [&takenIn, &own](const QString &from, std::int64_t sequence) {
        // Own files and applied files count as already reflected in the store.
        return from == own || takenIn.contains({from, sequence});
    };
    // An edit noted in the journal was made after everything the store held then, and at its moment.
    const std::optional<Stamp> latestHeld = session.merged.latest();
    auto editedAt = [&journal, &latestHeld, &own](const ObjectKey &key) -> std::optional<Stamp> {
        const std::optional<std::int64_t> wallMs = journal.editedAt(key);
        if (!wallMs)
            return std::nullopt;
        // Example: the latest held stamp is wall 1000, counter 3. A journal edit at 900 gets
        // {1000, 4, own}, and one at 1200 gets {1200, 0, own}.
        if (!latestHeld || *wallMs > latestHeld->wallMs)
            return Stamp{*wallMs, 0, own};
        return Stamp{latestHeld->wallMs, latestHeld->counter + 1, own};
    };
    return ChangeRecorder::changes(heldNow,
        {schema_, session.merged, session.index, &arrived, takenInBefore, editedAt}, session.clock.tick());
}

std::vector<Change> SyncEngine::restoredChanges(Session &session)
{
    // No arrived state and no journal, so every value the store holds is recorded as changed now.
    return ChangeRecorder::changes(
        everyObjectHeld(session), {schema_, session.merged, session.index}, session.clock.tick());
}

ChangeRecorder::Saved SyncEngine::everyObjectHeld(const Session &session)
{
    ChangeRecorder::Saved held;
    // Listed in key order, so the recorded changes come out the same in every run.
    for (const auto &[key, object] : session.index.objectsInOrder())
        held.present.push_back(object);
    return held;
}

void SyncEngine::renameObjectsDeletedElsewhere(const MergeState &merged)
{
    // A deletion is final for an identifier, so what the backup brings back of a deleted object
    // comes back as a new object; links follow it, since they hold the object itself.
    const ObjectIndex held = ObjectIndex::of(context_, schema_);
    for (const auto &[key, object] : held.objectsInOrder()) {
        const MergeState::History *history = merged.find(key);
        if (history && history->deleted)
            object->setValue(
                "uniqueIdentifier", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    }
}

Result<SyncReport> SyncEngine::mergeNow(bool writeBaselineNow)
{
    if (!session_)
        return SyncErrors::error(SyncErrors::NotAttached, QStringLiteral("Not attached to a sync place"));
    // Saved first so that recordSave turns pending edits into changes before anything is
    // collected.
    if (context_.hasChanges())
        if (Status saved = context_.save(); !saved)
            return storeNotSaved(saved.error());
    SyncReport report;
    // Batches left from an earlier failed send go out before new files are read.
    publishUnsent(report);
    Result<ChangeInbox::Contents> inbox
        = collect(*session_, [this](const QString &id) { return !session_->applied.contains(id); });
    if (!inbox)
        return inbox.error();
    noteBaselines(*session_, inbox.value());
    reportNewSkips(std::move(inbox->skipped), session_->reportedSkips, report);
    session_->listed = inbox->listed;
    session_->strangers = inbox->strangers;
    Result<SyncReport> merged = takeIn(std::move(inbox->files), std::move(report));
    // A baseline is written only after a successful take-in.
    if (merged && (writeBaselineNow || baselineDue(inbox.value())))
        writeBaseline(merged.value());
    if (merged)
        noteIfSettled();
    return merged;
}

void SyncEngine::detach()
{
    if (busy_) {
        // While an operation runs, detach is only noted, and whileBusy carries it out afterwards.
        detachWhenDone_ = true;
        return;
    }
    if (!session_)
        return;
    context_.removeDidSaveObserver(session_->observer);
    session_.reset();
}

Result<SyncReport> SyncEngine::takeIn(
    std::vector<ChangeInbox::Received> files, SyncReport report, std::set<ObjectKey> touched)
{
    for (const ChangeInbox::Received &file : files) {
        for (const Change &change : file.batch.changes) {
            // Objects for which absorb returns true are gathered as touched for the applier.
            if (session_->merged.absorb(change))
                touched.insert(change.object);
            session_->clock.observe(change.stamp);
        }
        ++report.filesReceived;
        report.changesReceived += int(file.batch.changes.size());
    }
    // Applies the merged values of the touched objects to the store through the shared index and
    // the list of dangling links.
    ChangeApplier(context_, schema_, session_->merged, session_->index, session_->dangling).apply(touched);
    // What the store would be given from a state missing histories is not saved; the next attach
    // rebuilds the state from the place.
    if (session_->merged.unreadable()) {
        KeptMergeState::forget(settings_.stateFolder);
        return SyncErrors::error(SyncErrors::LocalNotes,
            QStringLiteral("The merged state kept beside the store could not be read; the next "
                           "synchronisation reads the place again"));
    }
    // This save runs the session's observer, which records any edits the applier made.
    if (context_.hasChanges())
        if (Status saved = context_.save(); !saved)
            return storeNotSaved(saved.error());
    // Files count as applied only after the store saved, so a failed save leaves them to be read
    // again.
    for (const ChangeInbox::Received &file : files)
        session_->applied.add(file.id);
    if (!files.empty())
        if (Status noted = session_->applied.save(); !noted)
            return noted.error();
    // Counts and failures gathered by recordSave since the last merge move into this report and
    // are reset.
    report.changesSent += std::exchange(session_->recorded.changesSent, 0);
    for (Error &failure : std::exchange(session_->recorded.unsent, {}))
        report.unsent.push_back(std::move(failure));
    return report;
}

void SyncEngine::recordSave(const SaveNotification &saved)
{
    Session &session = *session_;
    ChangeRecorder::Saved changed;
    for (ManagedObject *object : saved.inserted) {
        const ObjectKey key = ObjectIndex::keyOf(*object);
        // An inserted object without an identifier is still recorded but not indexed.
        if (!key.uniqueIdentifier.isEmpty())
            session.index.add(key, object);
        changed.present.push_back(object);
    }
    changed.present.insert(changed.present.end(), saved.updated.begin(), saved.updated.end());
    for (ManagedObject *object : saved.deleted) {
        const ObjectKey key = ObjectIndex::keyOf(*object);
        // Only an entry still pointing at this object is removed, so a newer object with the same
        // key keeps its place.
        if (session.index.find(key) == object)
            session.index.remove(key);
        changed.deleted.push_back(key);
    }
    publish(ChangeRecorder::changes(changed, {schema_, session.merged, session.index}, session.clock.tick()),
        session.recorded);
}

void SyncEngine::publish(std::vector<Change> changes, SyncReport &report)
{
    if (changes.empty())
        return;
    // queue returns how many changes were left after refusals.
    report.changesSent += int(queue(std::move(changes), true, report));
    publishUnsent(report);
}

std::size_t SyncEngine::queue(std::vector<Change> changes, bool own, SyncReport &report)
{
    std::erase_if(changes, [&](const Change &change) {
        // Refused changes are taken out, and each is reported as Unsendable with its name.
        const std::optional<QString> why = ChangeCoding::refusal(change, schema_);
        if (why)
            report.unsent.push_back(SyncErrors::error(SyncErrors::Unsendable,
                QStringLiteral("Not sent: %1: %2")
                    .arg(ChangeCoding::nameOf(
                             change.object.entity, change.object.uniqueIdentifier, change.property),
                        *why)));
        return why.has_value();
    });
    const std::size_t queued = changes.size();
    // Each portion becomes one batch with its own sequence number.
    for (std::vector<Change> &portion : ChangeFile::portions(std::move(changes), device())) {
        ChangeBatch batch{device(), session_->nextSequence++, std::move(portion), std::nullopt};
        // Own changes are absorbed with the batch's sequence; a baseline snapshot, queued with own
        // false, already comes from merged.
        if (own)
            for (Change &change : batch.changes) {
                change.sequence = batch.sequence;
                session_->merged.absorb(change);
            }
        session_->unsent.push_back(std::move(batch));
    }
    return queued;
}

void SyncEngine::writeBaseline(SyncReport &report)
{
    Session &session = *session_;
    // Only when nothing waits, so the baseline's parts come after every earlier file.
    if (!session.unsent.empty())
        return;
    const Coverage covered = Baseline::coverageOf(session.applied.files(), session.coverage);
    const Baseline::Acknowledgements acknowledgements(session.devices, device(), session.baselines, covered);
    std::vector<Change> snapshot = Baseline::snapshot(session.merged, acknowledgements);
    // A baseline lets readers skip the files it covers: it is written whole or not at all.
    if (session.merged.unreadable()) {
        report.unsent.push_back(SyncErrors::error(SyncErrors::LocalNotes,
            QStringLiteral("No baseline written: the merged state kept beside the store could not be read")));
        return;
    }
    const std::int64_t firstPart = session.nextSequence;
    queue(std::move(snapshot), false, report);
    // Example: with nextSequence 40 and a snapshot split into three portions, the parts are 40, 41
    // and 42, firstPart is 40 and the mark is 43.
    const Baseline::Found written{session.nextSequence++, {firstPart, covered}};
    session.unsent.push_back({device(), written.markSequence, {}, written.mark});
    publishUnsent(report);
    // If anything is still unsent the baseline does not count as written, and coverage and
    // baselines stay as they were.
    if (!session.unsent.empty())
        return;
    report.baselineWritten = true;
    const std::optional<Baseline::Found> previous
        = session.baselines.contains(device()) ? std::optional(session.baselines[device()]) : std::nullopt;
    session.baselines[device()] = written;
    for (const auto &[other, sequence] : covered)
        session.coverage[other] = std::max(session.coverage[other], sequence);
    session.coverage[device()] = written.markSequence;
    // Removes own files older than the previous baseline's first part, since the new baseline
    // covers them: a previous firstPart of 20 removes sequences 1 to 19.
    if (previous)
        removeOwnFilesBefore(previous->mark.firstPart, report);
}

void SyncEngine::removeOwnFilesBefore(std::int64_t sequence, SyncReport &report)
{
    Result<std::vector<ChangeTransport::FileEntry>> listed = transport_.list();
    if (!listed) {
        report.notRemoved.push_back(listed.error());
        return;
    }
    for (const ChangeTransport::FileEntry &file : listed.value()) {
        const std::optional<ChangeFile::Name> name = ChangeFile::parseName(file.name);
        // Only this device's files whose names parse and whose sequence is below the limit.
        if (file.device == device() && name && name->sequence < sequence) {
            if (Status removed = transport_.remove(file); !removed)
                report.notRemoved.push_back(removed.error());
            else
                session_->listed.erase(AppliedFiles::idOf(file.device, file.name));
        }
    }
}

void SyncEngine::publishUnsent(SyncReport &report)
{
    std::vector<ChangeBatch> &unsent = session_->unsent;
    // Sent in order, stopping at the first failure so no later sequence reaches the place ahead of
    // an earlier one.
    while (!unsent.empty()) {
        const ChangeFile::Encoded file = ChangeFile::encode(unsent.front());
        if (Status published = transport_.publish({device(), file.name}, file.bytes); !published) {
            report.unsent.push_back(published.error());
            // On failure every batch still waiting is written to the outbox, so it outlives the
            // program's end.
            keepUnsent(report);
            return;
        }
        // The own file is noted as applied and listed, so it is not read back as a new arrival.
        session_->applied.add(AppliedFiles::idOf(device(), file.name));
        session_->listed.insert(AppliedFiles::idOf(device(), file.name));
        // Once published, the file no longer needs keeping beside the store.
        session_->outbox.drop(file.name);
        unsent.erase(unsent.begin());
    }
}

void SyncEngine::keepUnsent(SyncReport &report)
{
    for (const ChangeBatch &batch : session_->unsent) {
        const ChangeFile::Encoded file = ChangeFile::encode(batch);
        // Stops at the first write that fails; the later batches stay only in memory.
        if (Status kept = session_->outbox.keep(file.name, file.bytes); !kept) {
            report.unsent.push_back(kept.error());
            return;
        }
    }
}
