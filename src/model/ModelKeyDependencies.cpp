#include "model/ModelKeyDependencies.h"

namespace ModelKeyDependencies {
namespace {

using Rules = std::vector<KeyDependencies::Rule>;

// A record's links up the hierarchy are shown together, so a change of one refreshes the others.
Rules eintragRules()
{
    return {
        {"auftraggeber", {"auftrag", "aufgabe"}},
        {"auftrag", {"auftraggeber", "aufgabe"}},
        {"aufgabe", {"auftraggeber", "auftrag"}},
    };
}

Rules aufgabeRules()
{
    return {
        {"auftrag", {"auftraggeber", "aufgabe"}},
    };
}

Rules auftragRules()
{
    return {};
}

Rules auftraggeberRules()
{
    return {};
}

} // namespace

const KeyDependencies &auftraggeber()
{
    static const KeyDependencies table(auftraggeberRules());
    return table;
}

const KeyDependencies &auftrag()
{
    static const KeyDependencies table(auftragRules());
    return table;
}

const KeyDependencies &aufgabe()
{
    static const KeyDependencies table(aufgabeRules());
    return table;
}

const KeyDependencies &eintrag()
{
    static const KeyDependencies table(eintragRules());
    return table;
}

} // namespace ModelKeyDependencies
