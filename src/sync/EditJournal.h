#pragma once

#include "store/ObjectContext.h"
#include "sync/Change.h"
#include "util/Result.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

// When each object was last saved while the engine was not there to record it (the command line's
// edits, made one command at a time), kept beside the store in "sync-edits.json". The next attach
// records those edits with the moment they were made instead of its own, so an edit made after
// another computer's edit of the same value wins, as it would have had it been recorded at once.
class EditJournal {
public:
    static inline constexpr char fileName[] = "sync-edits.json";

    // The journal kept in `folder`; empty when there is none or it cannot be read (then the edits
    // count as made at the attach, as without a journal).
    static EditJournal load(const QString &folder);

    // Notes every object the save inserted or changed as edited at `wallMs`.
    void note(const SaveNotification &saved, std::int64_t wallMs);
    Status save() const;
    // Forgets every edit: the attach has recorded them.
    Status clear();

    // The moment (wall milliseconds) of the object's last noted edit.
    std::optional<std::int64_t> editedAt(const ObjectKey &key) const;
    bool empty() const { return edits_.empty(); }

    // Notes the save in the journal kept in `folder`; a failure goes to the log (the edits then
    // count as made at the next attach).
    static void noteIn(const QString &folder, const SaveNotification &saved, std::int64_t wallMs);
    // Keeps the journal of `context`'s saves in `folder`, at the moments of the system's clock, until
    // the returned observer is removed.
    static ObjectContext::Token keepFor(ObjectContext &context, const QString &folder);

private:
    QString path_;
    std::map<ObjectKey, std::int64_t> edits_;
};
