#pragma once

#include "util/Result.h"

#include <QString>

// The hidden folder a restore unpacks and checks a backup in, beside the store file it will replace
// (so that the final rename stays on one file system). While a restore works in it, it holds a lock
// on the folder; the kernel drops the lock when the restore ends however it ends, so a folder whose
// lock nobody holds was left by a restore that was killed, and may hold hundreds of megabytes. Every
// writer that opens the store removes such folders, and so does the next restore.
class RestoreStaging {
public:
    // The names old store files get when a restore moves them aside into its folder.
    static inline const QString movedAsidePrefix = QStringLiteral("replaced-");

    static Result<RestoreStaging> create(const QString &parentFolder);

    // Removes the folders that killed restores left beside `storeFile`: in its folder and, when it
    // is a symbolic link, in the folder of the file it points to. A folder in use by a running
    // restore stays, and so does one that holds files moved aside from an old store, which may be
    // all that is left of them.
    static void removeStale(const QString &storeFile);

    RestoreStaging(RestoreStaging &&other) noexcept;
    RestoreStaging &operator=(RestoreStaging &&other) noexcept;
    RestoreStaging(const RestoreStaging &) = delete;
    RestoreStaging &operator=(const RestoreStaging &) = delete;
    // Removes the folder with everything in it.
    ~RestoreStaging();

    QString filePath(const QString &name) const;
    // Leaves the folder and its files where they are (files of the old store that could not go
    // back); its lock goes, and the sweep keeps a folder holding such files.
    void keep();

private:
    RestoreStaging(QString path, int descriptor);
    void remove();

    QString path_;
    int descriptor_ = -1;
};
