/*
 * Defines the stored layout of a time record and the operations that read it. The record's own
 * timestamps and import source follow the shared identity and billing attributes, and five to-one
 * links point to client, job, task and two positions. Booking helpers keep the job and task links
 * consistent before a save. The rounded start and stop times use the rounding rule found by
 * walking the parent levels nearest first. Both the widget row from erstelleArray and the derived
 * keys answered by value read those rounded times.
 */
#include "model/OLEintrag.h"

#include "model/BillingKeys.h"
#include "model/EntityLayout.h"
#include "model/ModelKeyDependencies.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLPosition.h"
#include "settings/TimestampText.h"
#include "util/DateTexts.h"
#include "util/TimeRounding.h"

namespace {

using namespace EntityLayout;

// Starting at billingEnd places these indices right after the inherited attributes, so they index
// the joined attributes array directly.
enum Own : int { startZeit = billingEnd, stopZeit, importQuelle };

constexpr auto attributes = join(identityAttributes, billingAttributes,
    std::to_array<AttributeDescription>({
        {"startZeit", AttributeType::Timestamp},
        {"stopZeit", AttributeType::Timestamp},
        {"importQuelle", AttributeType::Text},
    }));
// Either check fails the build when the joined array stops matching the shared layout or the enum
// positions, so a new attribute must be added to the enum and the list in the same order.
static_assert(followsLayout(attributes, billingEnd));
static_assert(attributes[Own::startZeit].name == "startZeit" && attributes[Own::stopZeit].name == "stopZeit"
    && attributes[Own::importQuelle].name == "importQuelle");

namespace Rel {
// The enum order must match the relationships array below, because related and setToOne are called
// with these values as indices.
enum : int { auftraggeber, auftrag, aufgabe, beginnPosition, endPosition };
}

constexpr auto relationships = std::to_array<RelationshipDescription>({
    {"auftraggeber", OLAuftraggeber::entityName, "eintraege", false},
    {"auftrag", OLAuftrag::entityName, "eintraege", false},
    {"aufgabe", OLAufgabe::entityName, "eintraege", false},
    {"beginnPosition", OLPosition::entityName, "beginnPositionsEintraege", false},
    {"endPosition", OLPosition::entityName, "endPositionsEintraege", false},
});

constexpr EntityDescription entityDescription{OLEintrag::entityName, attributes, relationships};

} // namespace

const EntityDescription &OLEintrag::description()
{
    return entityDescription;
}

OLEintrag::OLEintrag()
    : OLBillableEntity(entityDescription)
{
}

std::optional<Timestamp> OLEintrag::startZeit() const
{
    return timestamp(Own::startZeit);
}

void OLEintrag::setStartZeit(std::optional<Timestamp> value)
{
    setTimestamp(Own::startZeit, value);
}

std::optional<Timestamp> OLEintrag::stopZeit() const
{
    return timestamp(Own::stopZeit);
}

void OLEintrag::setStopZeit(std::optional<Timestamp> value)
{
    setTimestamp(Own::stopZeit, value);
}

std::optional<QString> OLEintrag::importQuelle() const
{
    return optionalText(Own::importQuelle);
}

void OLEintrag::setImportQuelle(const std::optional<QString> &quelle)
{
    setText(Own::importQuelle, quelle);
}

OLAuftraggeber *OLEintrag::auftraggeber() const
{
    return related<OLAuftraggeber>(Rel::auftraggeber);
}

void OLEintrag::setAuftraggeber(OLAuftraggeber *client)
{
    setToOne(Rel::auftraggeber, client);
}

OLAuftrag *OLEintrag::auftrag() const
{
    return related<OLAuftrag>(Rel::auftrag);
}

void OLEintrag::setAuftrag(OLAuftrag *job)
{
    setToOne(Rel::auftrag, job);
}

OLAufgabe *OLEintrag::aufgabe() const
{
    return related<OLAufgabe>(Rel::aufgabe);
}

void OLEintrag::setAufgabe(OLAufgabe *task)
{
    setToOne(Rel::aufgabe, task);
}

OLPosition *OLEintrag::beginnPosition() const
{
    return related<OLPosition>(Rel::beginnPosition);
}

OLPosition *OLEintrag::endPosition() const
{
    return related<OLPosition>(Rel::endPosition);
}

Status OLEintrag::setGewaehlterAuftrag(OLAuftrag *job)
{
    // Same job: nothing changed, so nothing is saved and success is returned.
    if (!bookOnJob(job))
        return success();
    return saveContext();
}

Status OLEintrag::setGewaehlteAufgabe(OLAufgabe *task)
{
    // Always saves, even when the task was already set.
    bookOnTask(task);
    return saveContext();
}

bool OLEintrag::bookOnJob(OLAuftrag *job)
{
    OLAuftrag *oldJob = auftrag();
    if (job == oldJob)
        return false;
    // A task of the old job cannot stay with a record of another job.
    if (OLAufgabe *task = aufgabe(); task && oldJob && task->auftrag() == oldJob)
        setAufgabe(nullptr);
    setAuftrag(job);
    return true;
}

void OLEintrag::bookOnTask(OLAufgabe *task)
{
    // A task without a job leaves the record's job as it is, and a null task only clears the task.
    // Booking on the task's job first may clear the old task, which setAufgabe then replaces.
    if (task && task->auftrag() && task->auftrag() != auftrag())
        bookOnJob(task->auftrag());
    setAufgabe(task);
}

std::optional<OLLevelEntity::Rundung> OLEintrag::angewandteRundung() const
{
    return angewandteRundung(parentLevels());
}

std::optional<OLLevelEntity::Rundung> OLEintrag::angewandteRundung(const ParentLevels &levels)
{
    // Only the levels are asked, nearest first; the record's own codes play no part.
    for (const OLLevelEntity *level : levels)
        if (std::optional<OLLevelEntity::Rundung> rundung = level->eigeneRundung())
            return rundung;
    return std::nullopt;
}

std::optional<Timestamp> OLEintrag::gerundeteStartZeit() const
{
    return gerundeteStartZeit(angewandteRundung());
}

std::optional<Timestamp> OLEintrag::gerundeteStartZeit(
    const std::optional<OLLevelEntity::Rundung> &rundung) const
{
    const std::optional<Timestamp> start = startZeit();
    if (!start)
        return std::nullopt;
    // Without a rule the stored start is returned unrounded.
    if (rundung)
        return roundBeginDateWithRoundingMode(*start, rundung->modus, rundung->interval);
    return start;
}

std::optional<Timestamp> OLEintrag::gerundeteStopZeit() const
{
    return gerundeteStopZeit(angewandteRundung());
}

std::optional<Timestamp> OLEintrag::gerundeteStopZeit(
    const std::optional<OLLevelEntity::Rundung> &rundung) const
{
    const std::optional<Timestamp> stop = stopZeit();
    if (!stop)
        return std::nullopt;
    if (!rundung)
        return stop;
    // Only the duration modes measure from the begin; without a start they measure from the stop.
    const Timestamp begin = startZeit().value_or(*stop);
    return roundEndDateWithBeginDate(*stop, begin, rundung->modus, rundung->interval);
}

QStringList OLEintrag::erstelleArray() const
{
    // Three texts per time: the date, the time, and the local date and time. An absent time gives
    // three empty strings, so the row keeps eleven positions even while the record runs.
    const auto threeTexts = [](std::optional<Timestamp> t) -> std::array<QString, 3> {
        if (!t)
            return {};
        return {formattedShortDateString(*t), formattedShortTimestampString(*t),
            formattedShortDateAndTimeStringLocalFormat(*t)};
    };
    const OLAuftrag *job = auftrag();
    const OLAufgabe *task = aufgabe();
    // The client shown is the job's, not the record's own auftraggeber link, in line with the
    // computations.
    const OLAuftraggeber *client = job ? job->auftraggeber() : nullptr;
    const std::array<QString, 3> start = threeTexts(gerundeteStartZeit());
    const std::array<QString, 3> stop = threeTexts(gerundeteStopZeit());
    // Fixed positions: identifier, job, task, three start texts, three stop texts, client, hours.
    return {
        uniqueIdentifier(),
        job ? job->name() : QString(),
        task ? task->name() : QString(),
        start[0],
        start[1],
        start[2],
        stop[0],
        stop[1],
        stop[2],
        client ? client->name() : QString(),
        totalHoursString(),
    };
}

void OLEintrag::willSave()
{
    OLBillableEntity::willSave();
    // The base checks run first; the budget check runs only for a stopped record, so a running one
    // is written without it.
    if (stopZeit())
        pruefeBudgets();
}

Value OLEintrag::value(std::string_view key) const
{
    // The two rounded times are answered here before BillingKeys and the base class are consulted,
    // so those two keys never reach them.
    if (key == "gerundeteStartZeit")
        return valueOf(gerundeteStartZeit());
    if (key == "gerundeteStopZeit")
        return valueOf(gerundeteStopZeit());
    if (std::optional<Value> derived = BillingKeys::eintrag(*this, key))
        return *derived;
    return OLBillableEntity::value(key);
}

std::vector<OLBillableEntity *> OLEintrag::cascadeChildren() const
{
    // A record has no children for a cascade to reach.
    return {};
}

const KeyDependencies &OLEintrag::keyDependencies() const
{
    return ModelKeyDependencies::eintrag();
}
