/*
 * Opens the store for one command and keeps it open for that command's run. Reading opens it
 * read-only, or gives an empty in-memory store when nothing has been stored yet, so a read never
 * creates files. Writing opens it read-write with saves deferred, so every save the model makes
 * during the command waits for commit(). When the caller asks for it and synchronisation is on, an
 * edit journal is also attached. keepUntilExit() releases the loaded context without destroying
 * it.
 */
#include "cli/StoreSession.h"

#include "model/Entities.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "store/StoreLocation.h"
#include "store/StoreOpening.h"
#include "sync/EditJournal.h"

#include <QFileInfo>

#include <vector>

Result<StoreSession> StoreSession::forReading()
{
    // Before the first write there is nothing stored; reading must not create the store. A plain file
    // where the data folder belongs is no empty store: the opening reports it.
    const QFileInfo folder(StoreLocation::databaseDirectory());
    // True when the data folder is missing, or when it is a folder that holds no database file; a
    // plain file at the folder's path gives false, so openContext runs and reports the problem.
    const bool nothingStored
        = !folder.exists() || (folder.isDir() && !QFileInfo::exists(StoreLocation::databaseFile()));
    if (nothingStored)
        return StoreSession(ObjectContext::inMemory(chronellEntities()));
    Result<std::unique_ptr<ObjectContext>> context
        = StoreOpening::openContext(chronellEntities(), PersistentStore::Access::ReadOnly);
    if (!context)
        return context.error();
    return StoreSession(std::move(context).value());
}

Result<StoreSession> StoreSession::forWriting(EditNotes notes)
{
    Result<std::unique_ptr<ObjectContext>> context
        = StoreOpening::openContext(chronellEntities(), PersistentStore::Access::ReadWrite);
    if (!context)
        return context.error();
    // Deferred from the start: the model's saves during the command are held until commit() lifts
    // the deferral.
    context.value()->setSavesDeferred(true);
    // The journal is attached only when both hold: the caller asked for notes and the
    // synchronisation setting is on.
    if (notes == EditNotes::whenSynchronising
        && OLBenutzerEinstellungen::sharedInstance().verwendeiCloudSync())
        EditJournal::keepFor(*context.value(), StoreLocation::databaseDirectory());
    return StoreSession(std::move(context).value());
}

StoreSession::~StoreSession() = default;

Status StoreSession::commit()
{
    // Deferral is lifted for exactly one save and then restored, so any later save in the session
    // waits again; the save's status is returned as it is, failed or not.
    context_->setSavesDeferred(false);
    Status saved = context_->save();
    context_->setSavesDeferred(true);
    return saved;
}

void StoreSession::keepUntilExit(StoreSession session)
{
    // Allocated once and never freed; each released context stays reachable from here until the
    // process ends, and its destructor never runs.
    static std::vector<ObjectContext *> *kept = new std::vector<ObjectContext *>;
    kept->push_back(session.context_.release());
}
