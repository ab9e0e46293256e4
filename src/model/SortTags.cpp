/*
 * Maps an entity name and a dropdown tag to a list of sort descriptors, first key first, with
 * later keys breaking ties. Each entity has its own switch, and any entity name other than those
 * of clients, jobs and tasks gets the record orders.
 */
#include "model/SortTags.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"

namespace SortTags {
namespace {

// The descriptor fields are key path, ascending, and case-insensitive; up ascends with letter case
// counting.
SortDescriptor up(const char *keyPath)
{
    return {QString::fromLatin1(keyPath), true, false};
}

// Descends with letter case counting; it is used for figures, so the largest comes first.
SortDescriptor down(const char *keyPath)
{
    return {QString::fromLatin1(keyPath), false, false};
}

// Names compare without regard to case in every sort choice.
SortDescriptor name(const char *keyPath)
{
    return {QString::fromLatin1(keyPath), true, true};
}

std::vector<SortDescriptor> records(int tag)
{
    // Start time breaks ties after a figure and closes the name orders, so records with equal
    // names fall in time order.
    const SortDescriptor start = up("startZeit");
    const SortDescriptor client = name("auftrag.auftraggeber.name");
    const SortDescriptor job = name("auftrag.name");
    const SortDescriptor task = name("aufgabe.name");
    // Tag 2 orders by stop time alone; every tag not listed, 0 and 1 among them, sorts by start
    // and then stop.
    switch (tag) {
    case 2:
        return {up("stopZeit")};
    case 3:
        return {down("totalHours"), start, client, job, task};
    case 4:
        return {client, job, task, start};
    case 5:
        return {job, task, start};
    case 6:
        return {task, start};
    case 7:
        return {down("effektiverStundensatz"), start, client, job, task};
    case 8:
        return {down("totalRevenue"), start, client, job, task};
    default:
        return {start, up("stopZeit")};
    }
}

// Tag 2 sorts by note and then name; tags 3 to 5 put the highest effective figure first, with the
// name breaking ties.
std::vector<SortDescriptor> clients(int tag)
{
    const SortDescriptor own = name("name");
    switch (tag) {
    case 1:
        return {own};
    case 2:
        return {name("notiz"), own};
    case 3:
        return {down("effektiverStundensatz"), own};
    case 4:
        return {down("effektiverZuschlag"), own};
    case 5:
        return {down("effektiverAbzug"), own};
    default:
        return {own};
    }
}

// Tag 1 puts the client first; tags 4 to 7 lead with the note or a figure; every other tag sorts
// by name and then client.
std::vector<SortDescriptor> jobs(int tag)
{
    const SortDescriptor own = name("name");
    const SortDescriptor client = name("auftraggeber.name");
    switch (tag) {
    case 1:
        return {client, own};
    case 4:
        return {name("notiz"), own, client};
    case 5:
        return {down("effektiverStundensatz"), own, client};
    case 6:
        return {down("effektiverZuschlag"), own, client};
    case 7:
        return {down("effektiverAbzug"), own, client};
    default:
        // Tag 3 would sort by a task name, which a job does not have; it sorts as tag 2.
        return {own, client};
    }
}

// Tag 3 sorts by note alone and breaks no ties; tags 4 to 6 sort by figure and then by client, job
// and name.
std::vector<SortDescriptor> tasks(int tag)
{
    const SortDescriptor own = name("name");
    const SortDescriptor client = name("auftrag.auftraggeber.name");
    const SortDescriptor job = name("auftrag.name");
    switch (tag) {
    case 1:
        return {job, own};
    case 3:
        return {name("notiz")};
    case 4:
        return {down("effektiverStundensatz"), client, job, own};
    case 5:
        return {down("effektiverZuschlag"), client, job, own};
    case 6:
        return {down("effektiverAbzug"), client, job, own};
    default:
        return {own};
    }
}

} // namespace

// The name must equal an entity's entityName exactly; any other string, an empty one included,
// gets the record orders.
std::vector<SortDescriptor> sortKeys(std::string_view entityName, int tag)
{
    if (entityName == OLAuftraggeber::entityName)
        return clients(tag);
    if (entityName == OLAuftrag::entityName)
        return jobs(tag);
    if (entityName == OLAufgabe::entityName)
        return tasks(tag);
    return records(tag);
}

std::vector<SortDescriptor> initialSortKeys(std::string_view entityName)
{
    // The lists start as their views load them: clients and jobs by name as stored (letter case
    // counts), tasks by name without regard to case, records by start and stop.
    if (entityName == OLAuftraggeber::entityName)
        return {up("name")};
    if (entityName == OLAuftrag::entityName)
        return {up("name"), up("auftraggeber.name")};
    if (entityName == OLAufgabe::entityName)
        return {name("name")};
    // Records start with the same keys as their default tag.
    return records(0);
}

} // namespace SortTags
