#pragma once

#include "import/ImportRow.h"
#include "util/Decimal.h"

#include <QString>

#include <vector>

class ManagedObject;

// What importing a file would do to a store: the clients, jobs and tasks it would create, the rows
// that become records with the level each is booked on, the rows skipped as imported before, and
// the records imported while they ran that the file now gives a stop.
struct ImportPlan {
    // A level a row is booked on: one the store has, or one the plan creates (an index into the
    // plan's list of that level); neither: none.
    struct Level {
        ManagedObject *existing = nullptr;
        int planned = -1;
        bool isNone() const { return !existing && planned < 0; }
    };
    struct NewLevel {
        QString name;
        Level parent; // a job's client, a task's job
        // A new job's rate: the first one a row of the job gives. A new client's note: its address.
        std::optional<Decimal> rate;
        QString note;
    };
    struct Booking {
        const ImportRow *row = nullptr;
        Level client;
        Level job;
        Level task;
    };
    // Duration and revenue of the new records of one client (empty name: records without client).
    struct ClientTotal {
        QString client;
        int records = 0;
        double seconds = 0; // stopped records only
        Decimal revenue;
    };

    std::vector<NewLevel> clients;
    std::vector<NewLevel> jobs;
    std::vector<NewLevel> tasks;
    // A record imported while it ran, whose row now has a stop.
    struct Ending {
        ManagedObject *record = nullptr;
        Timestamp stop;
    };

    std::vector<Booking> records;
    std::vector<Ending> endings;
    int alreadyImported = 0; // rows whose key a record holds, or an earlier row of the file
    std::vector<ClientTotal> totals; // in the order the clients first appear
};
