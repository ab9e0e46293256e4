#pragma once

#include "store/predicate/Predicate.h"
#include "util/Timestamp.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

class ObjectContext;
class OLAuftrag;
class OLEintrag;

// The store queries that are not tied to one view. No state; every query takes the context to ask.
//
// Queries that may give none return std::optional: the in-memory context answers every fetch, so
// none is left for a query that cannot be built, and callers treat none like an empty list.
namespace OLMCoreDataFacade {

// Rows for the widget, one per object, as the entities' erstelleArray builds them.
using Summaries = QList<QStringList>;

// Every job, archived ones included, by name descending.
std::optional<std::vector<OLAuftrag *>> alleAuftraegeInManagedObjectContext(ObjectContext &context);
// The job rows of alleAuftraegeInManagedObjectContext, in its order.
Summaries holeAuftraegeExtensionDataInManagedObjectContext(ObjectContext &context);

// Every running record (no stop time), the latest start first; none when there is no running
// record or the query cannot be made.
std::optional<std::vector<OLEintrag *>> alleLaufendenEintraege(ObjectContext &context);

// Records that start from marksFromDate to toDate (both included) under the current filter
// (OLFilterUtil), archived ones included.
Predicate setFilterPredicatesCalendarDots(Timestamp marksFromDate, Timestamp toDate);

// The records of setFilterPredicatesCalendarDots, by start time.
std::optional<std::vector<OLEintrag *>> eintraegeVonDatum(
    Timestamp vonDatum, Timestamp bisDatum, bool ascending, ObjectContext &context);
// The same, latest start first.
std::optional<std::vector<OLEintrag *>> eintraegeVonDatum(
    Timestamp vonDatum, Timestamp bisDatum, ObjectContext &context);

// One mark per calendar day from the day of `from` through the last day that begins no later than
// `to`: whether a record of the range starts on it. Empty when the day of `from` begins after `to`.
std::vector<bool> arrayWithBoolsForRecordsFrom(Timestamp from, Timestamp to, ObjectContext &context);
// The same marks from records read already: those of the range, earliest start first.
std::vector<bool> arrayWithBoolsForRecords(std::span<OLEintrag *const> byStart, Timestamp from, Timestamp to);

// The rows of the records that start on the day of `tag` (any instant of it), earliest first, under
// the current filter.
Summaries holeEintraegeExtensionDataFuerTag(Timestamp tag, ObjectContext &context);
// The rows of the last `anzahlTage` calendar days up to today, oldest day first, each day earliest
// first; today alone when anzahlTage is 1 or less.
Summaries holeEintraegeExtensionDataFuerAnzahlTage(int anzahlTage, ObjectContext &context);

// The first record whose identifier contains the text (case- and diacritic-insensitive), so a
// shortened identifier still finds its record. An empty text finds nothing: a command that arrives
// without an identifier must not act on whichever record happens to come first.
OLEintrag *eintragZuUUID(const QString &identifier, ObjectContext &context);
// The record whose whole identifier is the text, letter case aside; none for a part of one. What
// other programs name by URL must be exact: a single character would otherwise start or stop
// whichever record contains it.
OLEintrag *eintragMitUUID(const QString &identifier, ObjectContext &context);

} // namespace OLMCoreDataFacade
