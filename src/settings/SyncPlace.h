#pragma once

#include "util/Result.h"

#include <QString>

class OLBenutzerEinstellungen;

// Where this computer's change files meet those of the user's other computers: a folder that a sync
// client keeps in step, or a WebDAV server with the user's name there. The password of a server is
// never part of it: it lives in the desktop's secret store, not in the settings file.
struct SyncPlace {
    enum class Kind { none, folder, webdav };

    Kind kind = Kind::none;
    // The folder's absolute path, or the server's address.
    QString address;
    // The user on the server; empty for a folder.
    QString user;

    // Checked places: a folder path made absolute; a server address that must not carry a password.
    static Result<SyncPlace> folder(const QString &path);
    static Result<SyncPlace> webdav(const QString &url, const QString &user);

    static SyncPlace storedIn(const OLBenutzerEinstellungen &settings);
    // Sets the place's settings; the caller saves them.
    void storeIn(OLBenutzerEinstellungen &settings) const;

    bool isSet() const { return kind != Kind::none; }
    // What names the place for the engine's notes: notes made for another place do not count.
    QString identity() const;
    // The place for the user: the folder's path, or user and server.
    QString describe() const;

    friend bool operator==(const SyncPlace &, const SyncPlace &) = default;
};
