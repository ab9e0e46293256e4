#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Where the change files of all devices meet: devices/<device>/<file>. Each computer publishes
// only into its own device's folder, and a file, once published, never changes (it may only be
// removed by its owner once a baseline holds it).
class ChangeTransport {
public:
    struct FileEntry {
        QString device;
        QString name;
        // False for what is not a plain file (a symbolic link, a device, a pipe; a device folder that
        // is a link, with an empty name): listed so that it is reported, never read.
        bool plain = true;
    };

    virtual ~ChangeTransport() = default;

    // Every file of every device's folder, whatever its name; hidden names (in-progress uploads of
    // this program and of sync clients) are left out.
    virtual Result<std::vector<FileEntry>> list() = 0;
    // The file's bytes; a file larger than maxBytes is refused (SyncErrors::DamagedFile) without
    // reading more than maxBytes + 1 bytes of it, and so is anything but a plain file.
    virtual Result<QByteArray> read(const FileEntry &file, qint64 maxBytes) = 0;
    // Makes the file appear whole or not at all, so that no reader ever sees half of it.
    virtual Status publish(const FileEntry &file, const QByteArray &bytes) = 0;
    // Removes one of this computer's own files that a baseline made unneeded; a file that is gone
    // already is no failure.
    virtual Status remove(const FileEntry &file) = 0;
    // Removes what interrupted publishes of `device` (this computer's) left in the place a while ago
    // and no reader ever takes: a folder's hidden temporary files. Nothing is left where a publish
    // is whole or nothing by itself.
    virtual void removeLeftovers(const QString & /*device*/) { }
};
