#pragma once

#include "sync/ChangeTransport.h"

// The change files in a folder that a sync client (Nextcloud, Syncthing, ...) keeps in step between
// the computers. A file is written under a hidden temporary name, flushed to the disk and renamed.
// Whatever else is in the folder is not trusted: only plain files are read, never through a link
// (a device folder that is a link is not entered), and no more of one than a change file can be.
class FolderTransport : public ChangeTransport {
public:
    explicit FolderTransport(QString root);

    Result<std::vector<FileEntry>> list() override;
    Result<QByteArray> read(const FileEntry &file, qint64 maxBytes) override;
    Status publish(const FileEntry &file, const QByteArray &bytes) override;
    Status remove(const FileEntry &file) override;
    // The device's hidden temporary files older than an hour, left by publishes cut off (a killed
    // program, a full disk).
    void removeLeftovers(const QString &device) override;

    const QString &root() const { return root_; }

private:
    QString deviceFolder(const QString &device) const;
    QString root_;
};
