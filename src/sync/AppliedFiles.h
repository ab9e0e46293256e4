#pragma once

#include "util/Result.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <set>

// The change files whose changes the store holds, noted in "sync-applied.json" beside the store after
// each merge's save, for the place (sync folder or server) they came from. At the next attach they
// tell this computer's edits made without the engine (the store differs from them) from changes
// that arrived meanwhile (the files not noted yet).
class AppliedFiles {
public:
    static inline constexpr char fileName[] = "sync-applied.json";

    // The note kept in `folder` for `place`; empty when there is none or it is for another place.
    static Result<AppliedFiles> load(const QString &folder, const QString &place);
    // An empty note for `place`, kept in `folder` once saved: a store that starts a new history.
    static AppliedFiles none(const QString &folder, const QString &place);
    Status save() const;

    bool contains(const QString &fileId) const { return files_.contains(fileId); }
    void add(const QString &fileId) { files_.insert(fileId); }
    const std::set<QString> &files() const { return files_; }

    static QString idOf(const QString &device, const QString &name) { return device + u'/' + name; }
    // The device and sequence of a change file's id; nothing for an id of another file.
    struct File {
        QString device;
        std::int64_t sequence = 0;
    };
    static std::optional<File> fileOf(const QString &id);

private:
    QString path_;
    QString place_;
    std::set<QString> files_;
};
