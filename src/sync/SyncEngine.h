#pragma once

#include "store/EntityDescription.h"
#include "store/ObjectContext.h"
#include "sync/ChangeInbox.h"
#include "sync/ChangeRecorder.h"
#include "sync/HybridClock.h"
#include "sync/SettledNote.h"
#include "sync/SyncReport.h"
#include "sync/SyncSchema.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <vector>

class AppliedFiles;
class ChangeTransport;
class EditJournal;
class MergeState;

// Keeps one store in step with the stores of the user's other computers through change files. While
// attached it records what every save of the context changed into this device's change files; a
// merge takes in the other devices' files, applies the merged result to the context and saves it
// once. Merging is per property, greatest stamp wins; a deletion is final (an edit racing a
// deletion is dropped wherever it arrives). So every computer reaches the same store from the same
// set of files, in any order, with repetitions.
class SyncEngine {
public:
    struct Settings {
        // Beside the store: the device identifier and the note of the merged files.
        QString stateFolder;
        // What names the transport's place (the folder's path, the server's address): notes made for
        // another place do not count.
        QString place;
        // A change stamped further than this ahead of both the local clock and every other device's
        // latest change is quarantined.
        std::int64_t futureToleranceMs = 24 * 60 * 60 * 1000;
        HybridClock::WallClock wallClock = &HybridClock::systemWallMs;
        // A merge writes a baseline when a newcomer would have to read this many change files besides
        // this computer's latest baseline; 0: only when asked (compact).
        std::size_t baselineAfterFiles = 500;
        // For a program that synchronises once and ends (the command line): an attach notes when it
        // leaves nothing to do, and the next attach, finding the place and the store as noted and no
        // edit in the journal, does nothing and stays detached instead of reading the place.
        bool endWhenSettled = false;
    };

    SyncEngine(ObjectContext &context, std::span<const EntityDescription *const> entities,
        ChangeTransport &transport, Settings settings);
    ~SyncEngine();
    SyncEngine(const SyncEngine &) = delete;
    SyncEngine &operator=(const SyncEngine &) = delete;

    // Records what the store holds that the change files do not (the first attach: all of it; later:
    // edits made while detached), starts recording every save, and merges.
    Result<SyncReport> attach();
    // Saves pending edits of the context (recording them), takes in the new files and saves the result.
    Result<SyncReport> merge();
    // Merges, then writes a baseline of the merged state and removes this computer's files that its
    // previous baseline holds (the files since then stay, so that computers which have that baseline
    // read only what is new). Nothing is written while changes of this computer wait to be sent.
    Result<SyncReport> compact();
    // Stops recording. Edits saved while detached are noted in the edit journal with their moment and
    // recorded at the next attach. Asked while an
    // attach or merge runs (by an observer of its save), it happens once that is done.
    void detach();

    bool attached() const { return session_ != nullptr; }
    // While an attach or merge runs: the saves it makes are its own, not the user's, and a second
    // attach or merge asked meanwhile fails (SyncErrors::Busy).
    bool busy() const { return busy_; }
    // This computer's device identifier; empty until attached.
    QString device() const;

private:
    struct Session;
    Result<SyncReport> whileBusy(const std::function<Result<SyncReport>()> &work);
    Result<SyncReport> attachNow();
    // This computer's identifier: a new one after a restore, or when the data folder was copied from
    // elsewhere (told in the report).
    Result<QString> identify(bool restored, SyncReport &report) const;
    // What the store holds that the files do not explain: edits saved while detached, each with the
    // moment the edit journal noted for it, else now. Values that changes arriving meanwhile
    // explain are not edits, and an older edit yields to a change that arrived meanwhile.
    std::vector<Change> changesWhileDetached(
        Session &session, const MergeState &arrived, const EditJournal &journal);
    // A restored store's values as edits made now; nothing it lacks is deleted.
    std::vector<Change> restoredChanges(Session &session);
    // Every object of the store, as a save that touched them all.
    static ChangeRecorder::Saved everyObjectHeld(const Session &session);
    // Gives the store's objects deleted elsewhere a new identifier.
    void renameObjectsDeletedElsewhere(const MergeState &merged);
    Result<SyncReport> mergeNow(bool writeBaseline);
    // Reads what waits in the transport, skipping what the baselines taken in cover.
    Result<ChangeInbox::Contents> collect(Session &session, std::function<bool(const QString &)> wanted);
    // The settled note when the store is as it says, with no edit in the journal and nothing
    // waiting to be sent.
    std::optional<SettledNote> storeAsNoted(const QString &device, const EditJournal &journal) const;
    // Whether the place holds the files the note says.
    bool placeAsNoted(const SettledNote &note);
    // What the merged state kept with a note belongs to: the store and the files noted as merged.
    static QByteArray keptStateKey(const QByteArray &storeDigest, const AppliedFiles &applied);
    // Notes the place and the store when the synchronisation left nothing to do (endWhenSettled).
    void noteIfSettled();
    // Whether a newcomer would have to read so many files besides this computer's latest baseline
    // that it writes a new one.
    bool baselineDue(const ChangeInbox::Contents &inbox) const;
    // Remembers the baselines found and what they cover.
    static void noteBaselines(Session &session, const ChangeInbox::Contents &inbox);
    // Takes the files' changes into the merged state, applies what changed, saves and notes the files.
    // `touched`: objects to bring in line besides those the files change.
    Result<SyncReport> takeIn(
        std::vector<ChangeInbox::Received> files, SyncReport report, std::set<ObjectKey> touched = {});
    void recordSave(const SaveNotification &saved);
    // Takes this computer's changes into the merged state and writes them as the next change file.
    void publish(std::vector<Change> changes, SyncReport &report);
    // Numbers changes into files of this device (ChangeFile::portions), to be written in order; this
    // computer's own changes (`own`) are taken into the merged state. A change that every reader
    // would refuse is left out and reported as unsent. Returns how many were queued.
    std::size_t queue(std::vector<Change> changes, bool own, SyncReport &report);
    void writeBaseline(SyncReport &report);
    void removeOwnFilesBefore(std::int64_t sequence, SyncReport &report);
    // Writes the change files a failure held back, oldest first.
    void publishUnsent(SyncReport &report);
    // Keeps the files not written beside the store, so that they outlast the program.
    void keepUnsent(SyncReport &report);

    ObjectContext &context_;
    SyncSchema schema_;
    ChangeTransport &transport_;
    Settings settings_;
    std::unique_ptr<Session> session_;
    ObjectContext::Token journalObserver_ = 0;
    bool busy_ = false;
    bool detachWhenDone_ = false;
};
