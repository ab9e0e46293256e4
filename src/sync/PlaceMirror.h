#pragma once

#include "sync/FolderTransport.h"
#include "util/Result.h"

#include <QString>

#include <set>
#include <vector>

// A copy beside the store of a server's change files, on which the engine works as on a folder, so
// that it never waits for the network; a worker keeps the copy in step with the server (`exchange`).
// This computer's files are written into the copy first and sent from there, oldest first, so what
// was made while the server could not be reached waits here, across the program's end, until it can.
// Only change files of well-formed devices are copied (a name from the server becomes a path here);
// what else the server holds is reported once. Not thread-safe: one thread exchanges at a time.
class PlaceMirror {
public:
    static inline constexpr char folderName[] = "sync-mirror";

    struct Round {
        // Files of the server not copied: not change files of this program, or refused when read.
        std::vector<Error> skipped;
        // This computer's files the engine removed (a baseline holds them) that stay on the server.
        std::vector<Error> notRemoved;
    };

    // The copy of `place` beside the store; a copy made for another place is emptied first.
    static Result<PlaceMirror> open(const QString &besideStore, const QString &place);

    // The folder the engine reads and writes.
    const QString &folder() const { return local_.root(); }

    // Sends this computer's files that the server lacks, oldest first, and removes there those the
    // engine removed here. With `fetch`, then copies the server's files that are not here and drops
    // here the other devices' files that the server no longer holds. A failure to reach the server or
    // to write here stops the round; what it did is kept. `ownDevice` may be empty (not known yet):
    // then nothing is sent.
    Result<Round> exchange(ChangeTransport &server, const QString &ownDevice, bool fetch);

private:
    explicit PlaceMirror(QString folder);

    FolderTransport local_;
    // This computer's files that both held at the end of the last round: one of them gone here was
    // removed by the engine, not yet copied.
    std::set<QString> sharedOwn_;
    // The server's files at the last fetch: one of another device gone there was removed by its owner.
    std::set<QString> lastOnServer_;
    std::set<QString> reported_;
};
