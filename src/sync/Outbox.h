#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QString>

#include <map>

// This computer's change files that could not be written to the sync place yet (no network, a full
// disk, a server that fails), kept beside the store in "sync-outbox/" until they are, so that they
// survive the program's end with the stamps they were made with. Kept for one place: a note for
// another place is dropped (an attach to a new place records the whole store anyway).
class Outbox {
public:
    static inline constexpr char folderName[] = "sync-outbox";

    static Result<Outbox> load(const QString &besideStore, const QString &place);
    // Whether files wait beside the store, without reading them.
    static bool holdsFiles(const QString &besideStore);

    Status keep(const QString &name, const QByteArray &bytes);
    void drop(const QString &name);
    void dropAll();
    // The kept files by name.
    const std::map<QString, QByteArray> &files() const { return files_; }

private:
    QString folder_;
    std::map<QString, QByteArray> files_;
};
