/*
 * Builds the narrowing predicates of OLCoreDataPredicates from fixed format texts whose %@ places
 * take the arguments in order. The filter-object builders walk a table of clauses, keep those
 * whose filter value narrows, and join them with AND, putting the archived test last. The name
 * builders pick the one format that fits which names are given, may turn containment into
 * equality, and append the archived and marked suffixes. Every text ends up in fixedPredicate,
 * which parses it and stops the program if parsing fails. The only state is the constant texts and
 * tables, so the builders can be called in any order.
 */
#include "model/OLCoreDataPredicates.h"

#include "store/ManagedObject.h"
#include "util/PeriodBounds.h"

#include <QtGlobal>

#include <span>

namespace {

// The clause stands alone when a filter builder has nothing else to join it to; the suffix forms
// below are glued onto a format that already holds a clause.
const QString hideArchivedClause = QStringLiteral("archiviert != YES");
const QString hideArchivedSuffix = QStringLiteral(" AND archiviert != YES");
const QString markedOnlySuffix = QStringLiteral(" AND markiert == YES");
const QString startRange = QStringLiteral("(startZeit >= %@) AND (startZeit <= %@)");

// The archived test comes before the marked test. With both flags false the result is empty and
// the format stays as it is; with both true, "x" becomes "x AND archiviert != YES AND markiert ==
// YES".
QString flagSuffixes(bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte)
{
    QString suffixes;
    if (versteckeArchivierteObjekte)
        suffixes += hideArchivedSuffix;
    if (zeigeNurMarkierteObjekte)
        suffixes += markedOnlySuffix;
    return suffixes;
}

// Every text of this file is fixed, so one that cannot be read is a fault of this file, not of the
// data; the tests read each of them.
Predicate fixedPredicate(const QString &format, std::vector<Value> arguments = {})
{
    // Every caller here passes one argument per %@ place, in the order of the places; the
    // arguments are moved into the parse.
    Result<Predicate> predicate = Predicate::parse(format, std::move(arguments));
    if (!predicate)
        qFatal("%s", qPrintable(predicate.error().message));
    return std::move(predicate).value();
}

// The clauses collected so far stay on the left of the new one, so the predicate reads in table
// order. With nothing collected yet, the new clause is the whole result.
std::optional<Predicate> andIfAny(const std::optional<Predicate> &soFar, const Predicate &next)
{
    return soFar ? Predicate::andPredicate(*soFar, next) : next;
}

// One clause of a filter-object builder: the filter's key and the clause that tests its value, which
// takes the value once for every %@ in it.
struct FilterClause {
    const char *filterKey;
    const char *format;
};

// Each table's order is the order of the ANDed clauses. "self == %@" compares the object itself
// with the chosen one, so a client filter over clients keeps just that client.
constexpr FilterClause clientClauses[] = {
    {"filterAuftraggeber", "self == %@"},
    {"filterText", "notiz contains[cd] %@"},
};
constexpr FilterClause jobClauses[] = {
    {"filterAuftraggeber", "auftraggeber == %@"},
    {"filterAuftrag", "self == %@"},
    {"filterText", "notiz contains[cd] %@"},
};
constexpr FilterClause taskClauses[] = {
    {"filterAuftraggeber", "auftrag.auftraggeber == %@"},
    {"filterAuftrag", "auftrag == %@"},
    {"filterAufgabe", "self == %@"},
    {"filterText", "notiz contains[cd] %@"},
};
// The period end has two %@ places and so gets the end value twice: a record must start by that
// end and be running or stopped by it. A filter with only filterZeitraumVon keeps every record
// starting from then, whether running or not.
constexpr FilterClause recordClauses[] = {
    {"filterAuftraggeber", "auftrag.auftraggeber == %@"},
    {"filterAuftrag", "auftrag == %@"},
    {"filterAufgabe", "aufgabe == %@"},
    {"filterText", "notiz contains[cd] %@"},
    {"filterZeitraumVon", "startZeit >= %@"},
    {"filterZeitraumBis", "(startZeit <= %@) AND ((stopZeit == nil) OR (stopZeit <= %@))"},
};

// An empty text narrows nothing, as if the user had typed no search text.
bool narrows(const Value &value)
{
    // A text narrows only when it is non-empty; any other value narrows whenever isAbsent does not
    // report it absent.
    if (const QString *text = std::get_if<QString>(&value))
        return !text->isEmpty();
    return !isAbsent(value);
}

std::optional<Predicate> filterPredicate(
    std::span<const FilterClause> clauses, const ManagedObject *filter, bool versteckeArchivierteObjekte)
{
    // Stays empty when the filter is null, or nothing narrows and archived objects are shown; the
    // public builders hand that on as no restriction.
    std::optional<Predicate> result;
    if (filter) {
        for (const FilterClause &clause : clauses) {
            const Value value = filter->value(clause.filterKey);
            if (!narrows(value))
                continue;
            const QString format = QString::fromLatin1(clause.format);
            // format.count counts the %@ places, and the vector repeats the same value for each of
            // them: once for most clauses, twice for filterZeitraumBis.
            result = andIfAny(result, fixedPredicate(format, std::vector<Value>(format.count(u"%@"), value)));
        }
    }
    // The marked flag plays no part in the filter builders. The archived test is joined after all
    // filter clauses; for example, filterText "abc" with the flag gives (notiz contains[cd] "abc")
    // AND (archiviert != YES).
    if (versteckeArchivierteObjekte)
        result = andIfAny(result, fixedPredicate(hideArchivedClause));
    return result;
}

// How a chosen name matches the names of the objects: as a part of them, or as the whole name.
enum class NameMatch { contained, equal };

// The name formats are written with containment; the equal-name form tests the same names for
// equality, with the same folding.
QString nameFormat(QString text, NameMatch match)
{
    // Every occurrence is replaced, so a format with several name clauses turns wholly to
    // equality; [cd] keeps the comparison insensitive to case and diacritics.
    if (match == NameMatch::equal)
        text.replace(QStringLiteral("contains[cd]"), QStringLiteral("==[cd]"));
    return text;
}

Predicate namePredicate(const char *format, NameMatch match, const QString &name,
    bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte)
{
    // The suffixes follow the name clause and take no arguments, so the name is the only argument.
    return fixedPredicate(nameFormat(QString::fromLatin1(format), match)
            + flagSuffixes(versteckeArchivierteObjekte, zeigeNurMarkierteObjekte),
        {name});
}

// The format for one combination of given names; the arguments follow the names in the order
// client, job, task. The client's clause comes first and may take its name more than once.
struct NameCombination {
    // A combination is chosen only when all three flags equal which names are present.
    bool client;
    bool job;
    bool task;
    const char *format;
};

// "$client" in a record format: a record's client is its job's client; a record without a job has
// only the client it was filed under (a new record made while the list shows one client), and that
// one counts then.
const QString recordClientPlaceholder = QStringLiteral("$client");
// Both %@ places take the client's name. A record with a job whose client's name does not fit is
// left out, even when the record's own client would fit.
const QString recordClientClause = QStringLiteral("((auftrag.auftraggeber.name contains[cd] %@) OR ((auftrag "
                                                  "== nil) AND (auftraggeber.name contains[cd] %@)))");

// Seven of the eight cases of given names; with no name given, no entry matches and namesPredicate
// returns no predicate.
constexpr NameCombination recordNameCombinations[] = {
    {true, true, true, "$client AND (auftrag.name contains[cd] %@) AND (aufgabe.name contains[cd] %@)"},
    {false, true, true, "(auftrag.name contains[cd] %@) AND (aufgabe.name contains[cd] %@)"},
    {true, true, false, "$client AND (auftrag.name contains[cd] %@)"},
    {true, false, true, "$client AND (aufgabe.name contains[cd] %@)"},
    {true, false, false, "$client"},
    {false, true, false, "(auftrag.name contains[cd] %@)"},
    {false, false, true, "(aufgabe.name contains[cd] %@)"},
};

// The task flag is false in every entry, since the task builders pass no task name.
constexpr NameCombination taskNameCombinations[] = {
    {true, true, false, "(auftrag.auftraggeber.name contains[cd] %@) AND (auftrag.name contains[cd] %@)"},
    {true, false, false, "(auftrag.auftraggeber.name contains[cd] %@ )"},
    {false, true, false, "(auftrag.name contains[cd] %@)"},
};

std::optional<Predicate> namesPredicate(std::span<const NameCombination> combinations, NameMatch match,
    const std::optional<QString> &client, const std::optional<QString> &job,
    const std::optional<QString> &task, bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte)
{
    // Only the first entry that fits is used; the entries differ in their flags, so at most one
    // fits.
    for (const NameCombination &combination : combinations) {
        if (combination.client != client.has_value() || combination.job != job.has_value()
            || combination.task != task.has_value())
            continue;
        // The placeholder is replaced before nameFormat runs, so in the equal-name form the client
        // clause also compares with ==[cd]. In the other order it would keep containment.
        const QString format = nameFormat(
            QString::fromLatin1(combination.format).replace(recordClientPlaceholder, recordClientClause),
            match);
        // The client's name for each of its places, then the job's and the task's.
        std::vector<Value> arguments;
        // The client's share of the places is the total less one for a given job and one for a
        // given task. With client, job and task given for a record, the format holds 2 + 1 + 1
        // places, so the arguments become client, client, job, task.
        if (client)
            arguments.assign(
                std::size_t(format.count(u"%@") - (job ? 1 : 0) - (task ? 1 : 0)), Value(*client));
        // Job before task, the order in which their clauses appear in every format.
        for (const std::optional<QString> *name : {&job, &task}) {
            if (name->has_value())
                arguments.emplace_back(**name);
        }
        return fixedPredicate(format + flagSuffixes(versteckeArchivierteObjekte, zeigeNurMarkierteObjekte),
            std::move(arguments));
    }
    return std::nullopt;
}

} // namespace

// The four filter builders differ only in their clause table, which sets which filter keys count
// and which attribute path each key compares.
std::optional<Predicate> OLCoreDataPredicates::predicateFuerAuftraggeberMitFilter(
    const ManagedObject *filter, bool versteckeArchivierteObjekte)
{
    return filterPredicate(clientClauses, filter, versteckeArchivierteObjekte);
}

std::optional<Predicate> OLCoreDataPredicates::predicateFuerAuftraegeMitFilter(
    const ManagedObject *filter, bool versteckeArchivierteObjekte)
{
    return filterPredicate(jobClauses, filter, versteckeArchivierteObjekte);
}

std::optional<Predicate> OLCoreDataPredicates::predicateFuerAufgabeMitFilter(
    const ManagedObject *filter, bool versteckeArchivierteObjekte)
{
    return filterPredicate(taskClauses, filter, versteckeArchivierteObjekte);
}

std::optional<Predicate> OLCoreDataPredicates::predicateFuerEintraegeMitFilter(
    const ManagedObject *filter, bool versteckeArchivierteObjekte)
{
    return filterPredicate(recordClauses, filter, versteckeArchivierteObjekte);
}

Predicate OLCoreDataPredicates::predicateFuerFilterZeitraumVon(Timestamp filterZeitraumVon,
    Timestamp filterZeitraumBis, bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte)
{
    // The end bounds both the start and the stop, so it is given twice: from, to, to. A record
    // started inside the period but stopped after its end is left out.
    return fixedPredicate(
        QStringLiteral("(startZeit >= %@) AND (startZeit <= %@) AND ((stopZeit == nil) OR (stopZeit <= %@))")
            + flagSuffixes(versteckeArchivierteObjekte, zeigeNurMarkierteObjekte),
        {filterZeitraumVon, filterZeitraumBis, filterZeitraumBis});
}

Predicate OLCoreDataPredicates::predicateFuerKalenderStartDate(Timestamp kalenderStartDate,
    Timestamp kalenderBisDate, const ManagedObject *filter, bool versteckeArchivierteObjekte)
{
    // The range is built first; the filter clauses, including the archived test if asked for, are
    // then joined in front of it. With no filter clause at all, the range alone is returned.
    const Predicate range = fixedPredicate(startRange, {kalenderStartDate, kalenderBisDate});
    const std::optional<Predicate> filtered
        = predicateFuerEintraegeMitFilter(filter, versteckeArchivierteObjekte);
    return filtered ? Predicate::andPredicate(*filtered, range) : range;
}

Predicate OLCoreDataPredicates::predicateFuerEintraegeDesTages(
    Timestamp tag, bool versteckeArchivierteObjekte)
{
    // Without the suffix the day's text ends in a blank; callers that compare texts see that blank.
    const QString format
        = startRange + (versteckeArchivierteObjekte ? hideArchivedSuffix : QStringLiteral(" "));
    // The day's begin and end become the lower and upper bounds of the start time, in that order.
    return fixedPredicate(format, {beginOfTheDay(tag), endOfTheDay(tag)});
}

// The single-name formats.
constexpr const char *jobsOfClientName = "( auftraggeber.name contains[cd] %@ )";
// A task without a job passes this name test whatever the name, so such tasks show for every
// chosen client; the same holds for the job-name format below.
constexpr const char *tasksOfClientName = "( auftrag.auftraggeber.name contains[cd] %@ OR auftrag == nil)";
constexpr const char *tasksOfJobName = "( auftrag.name contains[cd] %@ OR auftrag == nil)";

Predicate OLCoreDataPredicates::predicateFuerAuftraggeberNameIst(
    const QString &auftraggeberName, bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte)
{
    // The format tests auftraggeber.name, so the predicate suits objects with a client relation,
    // such as jobs.
    return namePredicate(jobsOfClientName, NameMatch::contained, auftraggeberName,
        versteckeArchivierteObjekte, zeigeNurMarkierteObjekte);
}

Predicate OLCoreDataPredicates::predicateFuerAufgabeAuftraggeberNameIst(
    const QString &auftraggeberName, bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte)
{
    return namePredicate(tasksOfClientName, NameMatch::contained, auftraggeberName,
        versteckeArchivierteObjekte, zeigeNurMarkierteObjekte);
}

Predicate OLCoreDataPredicates::predicateFuerAufgabeAuftragNameIst(
    const QString &auftragName, bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte)
{
    return namePredicate(tasksOfJobName, NameMatch::contained, auftragName, versteckeArchivierteObjekte,
        zeigeNurMarkierteObjekte);
}

// Marked and unmarked objects alike: the marked flag is passed as false.
Predicate OLCoreDataPredicates::predicateFuerAufgabeAuftragNameIst(
    const QString &auftragName, bool versteckeArchivierteObjekte)
{
    return predicateFuerAufgabeAuftragNameIst(auftragName, versteckeArchivierteObjekte, false);
}

// No task name is passed, so only entries without a task can match. With neither name given, the
// result is empty whatever the flags.
std::optional<Predicate> OLCoreDataPredicates::predicateFuerAufgabenAuftraggeberNameIst(
    const std::optional<QString> &auftraggeberName, const std::optional<QString> &auftragName,
    bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte)
{
    return namesPredicate(taskNameCombinations, NameMatch::contained, auftraggeberName, auftragName,
        std::nullopt, versteckeArchivierteObjekte, zeigeNurMarkierteObjekte);
}

std::optional<Predicate> OLCoreDataPredicates::predicateFuerEintraegeAuftraggeberNameIst(
    const std::optional<QString> &auftraggeberName, const std::optional<QString> &auftragName,
    const std::optional<QString> &aufgabeName, bool versteckeArchivierteObjekte,
    bool zeigeNurMarkierteObjekte)
{
    return namesPredicate(recordNameCombinations, NameMatch::contained, auftraggeberName, auftragName,
        aufgabeName, versteckeArchivierteObjekte, zeigeNurMarkierteObjekte);
}

Predicate OLCoreDataPredicates::predicateFuerAuftraggeberNameGleich(
    const QString &auftraggeberName, bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte)
{
    // The same format as predicateFuerAuftraggeberNameIst, with the name compared by ==[cd]
    // instead of containment.
    return namePredicate(jobsOfClientName, NameMatch::equal, auftraggeberName, versteckeArchivierteObjekte,
        zeigeNurMarkierteObjekte);
}

Predicate OLCoreDataPredicates::predicateFuerAufgabeAuftraggeberNameGleich(
    const QString &auftraggeberName, bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte)
{
    return namePredicate(tasksOfClientName, NameMatch::equal, auftraggeberName, versteckeArchivierteObjekte,
        zeigeNurMarkierteObjekte);
}

Predicate OLCoreDataPredicates::predicateFuerAufgabeAuftragNameGleich(
    const QString &auftragName, bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte)
{
    return namePredicate(
        tasksOfJobName, NameMatch::equal, auftragName, versteckeArchivierteObjekte, zeigeNurMarkierteObjekte);
}

std::optional<Predicate> OLCoreDataPredicates::predicateFuerAufgabenAuftraggeberNameGleich(
    const std::optional<QString> &auftraggeberName, const std::optional<QString> &auftragName,
    bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte)
{
    return namesPredicate(taskNameCombinations, NameMatch::equal, auftraggeberName, auftragName, std::nullopt,
        versteckeArchivierteObjekte, zeigeNurMarkierteObjekte);
}

std::optional<Predicate> OLCoreDataPredicates::predicateFuerEintraegeAuftraggeberNameGleich(
    const std::optional<QString> &auftraggeberName, const std::optional<QString> &auftragName,
    const std::optional<QString> &aufgabeName, bool versteckeArchivierteObjekte,
    bool zeigeNurMarkierteObjekte)
{
    // The same seven-entry table as the containment builder; only the comparison differs,
    // including inside the client clause.
    return namesPredicate(recordNameCombinations, NameMatch::equal, auftraggeberName, auftragName,
        aufgabeName, versteckeArchivierteObjekte, zeigeNurMarkierteObjekte);
}
