#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <set>

class ObjectContext;
class SyncSchema;

// What the store and the place were when a synchronisation last ended with nothing left to do:
// every file of the place taken in, nothing waiting to be sent, noted in "sync-settled.json" beside
// the store. When both are still so (the same files in the place, the same store, no edit noted in
// the journal), a program that synchronises once and ends (the command line) has nothing to do and
// need not read the place's files at all.
struct SettledNote {
    static inline constexpr char fileName[] = "sync-settled.json";

    QString place;
    QString device;
    // Of the place's file names and of the store's objects (their identity and the moment each was
    // last saved): equal digests, nothing changed.
    QByteArray files;
    QByteArray store;

    // The note kept in `folder`; nothing when there is none or it cannot be read.
    static std::optional<SettledNote> load(const QString &folder);
    Status save(const QString &folder) const;
    // Removes the note: what it says no longer holds (a sync that left work, a restore).
    static void forget(const QString &folder);

    static QByteArray digestOfFiles(const std::set<QString> &fileIds);
    // Independent of the order in which the store lists its objects.
    static QByteArray digestOfStore(const ObjectContext &context, const SyncSchema &schema);

    friend bool operator==(const SettledNote &, const SettledNote &) = default;
};
