#pragma once

#include "import/ImportKind.h"
#include "util/Decimal.h"
#include "util/Timestamp.h"

#include <QString>

#include <optional>
#include <vector>

// A surcharge or deduction as a file gives it: minutes (time) or money.
struct ImportAmount {
    Decimal amount;
    bool time = false;
};

// One record read from a file: the names of its client, job and task (empty: none), its times and
// note, the billing the file says, and where it came from.
struct ImportRow {
    int line = 0; // the line of the file it was read from, counted from 1
    QString client;
    QString job;
    QString task;
    QString note;
    // The client's note (its address), which our own export carries; given to a new client only.
    QString clientNote;
    Timestamp start;
    std::optional<Timestamp> stop; // none: running
    // The hourly rate the file gives; a line the file marks as not billable has rate 0.
    std::optional<Decimal> rate;
    std::optional<ImportAmount> surcharge;
    std::optional<ImportAmount> deduction;
    // Whether the file states the billing in full (our own export: an empty rate or amount column
    // says there was none). Otherwise what the file leaves out is left to the levels in force.
    bool statesBilling = false;
    // The kind of file and the file's key of the line ("timew:20240315T083000Z"); an import skips a
    // row whose key a record of the store already holds.
    QString sourceKey;
};

// Why a line could not be read.
enum class RefusalReason {
    badDate, // a start or stop that is no date and time of the file's forms
    stopBeforeStart,
    badNumber, // a rate, amount or duration that is no number
    badFields, // too few fields, a broken quote, a value of the wrong kind
};

struct RefusedLine {
    int line = 0;
    QString text; // the line as it stands in the file
    RefusalReason reason = RefusalReason::badFields;
};

// What a reader made of a whole file.
struct ImportFile {
    ImportKind kind = ImportKind::csv;
    std::vector<ImportRow> rows;
    std::vector<RefusedLine> refused;
    int mostTags = 0; // the most tags a line has (Timewarrior), for the choice of their mapping
};
