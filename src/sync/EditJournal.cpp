/*
 * Keeps, per object key, the latest wall-clock millisecond at which a save inserted or updated it,
 * in a JSON file mapping entity to identifier to milliseconds. keepFor hooks noteIn onto a
 * context's save observer, and each save loads the file, merges into it and writes it back whole.
 * An attach reads the journal with load, asks editedAt for each key, and calls clear once those
 * edits are recorded.
 */
#include "sync/EditJournal.h"

#include "sync/HybridClock.h"
#include "sync/ObjectIndex.h"
#include "sync/SyncErrors.h"
#include "util/CompleteWrite.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

#include <algorithm>

EditJournal EditJournal::load(const QString &folder)
{
    EditJournal journal;
    journal.path_ = QDir(folder).filePath(QString::fromLatin1(fileName));
    QFile file(journal.path_);
    if (!file.open(QIODevice::ReadOnly))
        return journal;
    const QJsonObject entities = QJsonDocument::fromJson(file.readAll()).object();
    for (auto entity = entities.begin(); entity != entities.end(); ++entity) {
        const QJsonObject objects = entity.value().toObject();
        for (auto object = objects.begin(); object != objects.end(); ++object)
            if (const std::int64_t wallMs = object.value().toInteger(-1); wallMs >= 0)
                journal.edits_[{entity.key(), object.key()}] = wallMs;
    }
    return journal;
}

void EditJournal::note(const SaveNotification &saved, std::int64_t wallMs)
{
    auto noteObject = [&](const ManagedObject *object) {
        const ObjectKey key = ObjectIndex::keyOf(*object);
        if (key.uniqueIdentifier.isEmpty())
            return;
        // A new key starts at zero through operator[], and max keeps the later moment: a note at
        // 5000 followed by one at 4000 stays at 5000.
        std::int64_t &at = edits_[key];
        at = std::max(at, wallMs);
    };
    // Only inserted and updated objects are noted; deletions carry no moment here.
    std::for_each(saved.inserted.begin(), saved.inserted.end(), noteObject);
    std::for_each(saved.updated.begin(), saved.updated.end(), noteObject);
}

Status EditJournal::save() const
{
    std::map<QString, QJsonObject> byEntity;
    for (const auto &[key, wallMs] : edits_)
        byEntity[key.entity].insert(key.uniqueIdentifier, double(wallMs));
    QJsonObject entities;
    for (const auto &[entity, objects] : byEntity)
        entities.insert(entity, objects);
    if (const std::optional<QString> why
        = replaceFileWhole(path_, QJsonDocument(entities).toJson(QJsonDocument::Compact)))
        return SyncErrors::error(SyncErrors::LocalNotes,
            QStringLiteral("Could not write the note of edits to synchronise %1: %2").arg(path_, *why));
    return success();
}

Status EditJournal::clear()
{
    edits_.clear();
    // A missing file is no failure; the edits in memory are forgotten even when removal fails.
    if (QFile::exists(path_) && !QFile::remove(path_))
        return SyncErrors::error(SyncErrors::LocalNotes,
            QStringLiteral("Could not remove the note of edits to synchronise %1").arg(path_));
    return success();
}

std::optional<std::int64_t> EditJournal::editedAt(const ObjectKey &key) const
{
    auto found = edits_.find(key);
    return found == edits_.end() ? std::nullopt : std::optional(found->second);
}

void EditJournal::noteIn(const QString &folder, const SaveNotification &saved, std::int64_t wallMs)
{
    // Loading before noting keeps the notes of earlier commands; each call rewrites the whole
    // file.
    EditJournal journal = load(folder);
    journal.note(saved, wallMs);
    if (Status kept = journal.save(); !kept)
        qWarning().noquote() << kept.error().message;
}

ObjectContext::Token EditJournal::keepFor(ObjectContext &context, const QString &folder)
{
    return context.addDidSaveObserver(
        [folder](const SaveNotification &saved) { noteIn(folder, saved, HybridClock::systemWallMs()); });
}
