#pragma once

#include "util/Result.h"

#include <QString>

#include <vector>

// What one attach or merge did: the changes that came in and went out, and what it could not take
// (each a log line for the user to act on: a damaged file, a change left out of a file, a
// quarantined file, this computer's clock seeming behind the others').
struct SyncReport {
    int filesReceived = 0;
    int changesReceived = 0;
    int changesSent = 0;
    std::vector<Error> skipped;
    // Failures of writing this computer's changes after a save; they are written again at the next
    // merge. And changes that no reader would take (SyncErrors::Unsendable), which are never written.
    std::vector<Error> unsent;
    // Whether this computer wrote a baseline.
    bool baselineWritten = false;
    // Old files of this computer that a baseline made unneeded but that could not be removed; tried
    // again after the next baseline.
    std::vector<Error> notRemoved;
    // What the user should know although nothing failed (this computer writes under a new identity).
    std::vector<QString> notices;
};
