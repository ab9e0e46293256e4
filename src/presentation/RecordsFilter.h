#pragma once

#include "presentation/RecordsPeriod.h"
#include "store/predicate/Predicate.h"

#include <QString>

#include <optional>

class OLAufgabe;
class OLAuftrag;
class OLAuftraggeber;

// What the filter bar of the records view chose, and the predicates of the lists that follow from
// it. Names decide, not identities: clients, jobs and tasks of equal names (ignoring case and
// accents) are one choice, and a name matches whole, so "Acme" leaves "Acme Corp" out. The most
// specific choice wins: a task brings its job's and client's names along, a job its client's.
class RecordsFilter {
public:
    // The dropdowns' choices; none means item 0 (any).
    struct Choice {
        const OLAuftraggeber *client = nullptr;
        const OLAuftrag *job = nullptr;
        const OLAufgabe *task = nullptr;
    };
    struct Flags {
        bool hideArchived = false;
        bool onlyMarked = false;
    };
    struct Outcome {
        Predicate records;
        // The job and task filter lists; none: every job or task (archived ones as the setting says).
        std::optional<Predicate> jobs;
        std::optional<Predicate> tasks;
        // The names the three dropdowns show afterwards; none selects item 0.
        std::optional<QString> clientName;
        std::optional<QString> jobName;
        std::optional<QString> taskName;
    };

    static Outcome compose(const Choice &choice, const RecordsPeriod &period, Flags flags);
};
