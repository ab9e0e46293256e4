// The operations that start, stop, create and duplicate time records.
#include "model/OLEintrag.h"

#include "model/EntityLayout.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLMCoreDataFacade.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "util/Clock.h"
#include "util/PeriodBounds.h"

#include <algorithm>

void OLEintrag::endRunningRecordsInSingleRecordMode(ObjectContext &context)
{
    // The setting is read on each call, so switching the mode affects the next record that is
    // created.
    if (OLBenutzerEinstellungen::sharedInstance().singleRecordModeActivated())
        endRunningRecords(context);
}

OLEintrag *OLEintrag::insertStartedNow(ObjectContext &context)
{
    // Running records are ended before the insert, so the new record is not among them.
    endRunningRecordsInSingleRecordMode(context);
    auto *record = insert<OLEintrag>(context);
    // Whole minutes: a record started at 09:41:37 starts at 09:41.
    record->setStartZeit(dateWithoutSeconds(Clock::now()));
    return record;
}

Result<OLEintrag *> OLEintrag::erstelleNeuenEintragMitDelegate(QObject *, ObjectContext &context)
{
    return erstelleNeuenEintragFuerAuftrag(nullptr, nullptr, context);
}

Result<OLEintrag *> OLEintrag::erstelleNeuenEintrag(QObject *, ObjectContext &context)
{
    return erstelleNeuenEintragFuerAuftrag(nullptr, nullptr, context);
}

Result<OLEintrag *> OLEintrag::erstelleNeuenEintragFuerAuftrag(
    OLAuftrag *job, OLAufgabe *task, ObjectContext &context)
{
    return erstelleNeuenEintragFuerAuftraggeber(nullptr, job, task, context);
}

Result<OLEintrag *> OLEintrag::erstelleNeuenEintragFuerAuftraggeber(
    OLAuftraggeber *client, OLAuftrag *job, OLAufgabe *task, ObjectContext &context)
{
    OLEintrag *record = insertStartedNow(context);
    record->setAuftraggeber(client);
    // Plain links rather than the booking helpers: the task is stored as given even when its job
    // differs from job.
    record->setAuftrag(job);
    record->setAufgabe(task);
    record->setzeAktuelleBeginnPosition();
    return ifSaved(context.save(), record);
}

Result<OLEintrag *> OLEintrag::erstelleNeuenEintragAmTag(Timestamp tag, ObjectContext &context)
{
    OLEintrag *record = insertStartedNow(context);
    // Keeps the present time of day on the picked day: picking a day three days ahead at 14:05
    // starts the record on that day at 14:05, after the present minute.
    record->setStartZeit(dateWithTimeFrom(tag, *record->startZeit()));
    return ifSaved(context.save(), record);
}

Result<OLEintrag *> OLEintrag::startStopEintrag(OLEintrag *record, bool)
{
    if (!record)
        return nullptr;
    // A stopped record is never restarted; a new one is made on the same job and task. Without a
    // context there is nowhere to insert it, so the result is null.
    if (record->stopZeit()) {
        if (ObjectContext *context = record->context())
            return erstelleNeuenEintragFuerAuftrag(record->auftrag(), record->aufgabe(), *context);
        return nullptr;
    }
    return ifSaved(record->beendeZeitmessung(), record);
}

Result<OLEintrag *> OLEintrag::startStopPerBefehl(OLEintrag &record, ObjectContext &context)
{
    // The new record goes into the context that was passed, not the record's own.
    if (record.stopZeit())
        return erstelleNeuenEintragFuerAuftrag(record.auftrag(), record.aufgabe(), context);
    // Ended at the present minute, or at its start when that lies later: never a negative length.
    record.endAtPresentMinute();
    return ifSaved(context.save(), &record);
}

Status OLEintrag::beendeZeitmessung()
{
    endAtPresentMinute();
    return saveContext();
}

void OLEintrag::endAtPresentMinute()
{
    // A record can start after the present minute (booked on a day picked ahead, or started within
    // this minute); a stop before its start would bill negative time, so it ends at its start.
    const Timestamp presentMinute = dateWithoutSeconds(Clock::now());
    const std::optional<Timestamp> start = startZeit();
    // Example: start 10:00, now 09:58:30, present minute 09:58, so the stop is 10:00 and the
    // length is zero. A record without a start stops at the present minute.
    setStopZeit(start ? std::max(*start, presentMinute) : presentMinute);
}

Status OLEintrag::beendeAlleLaufendenEintraegeInManagedObjectContext(ObjectContext &context)
{
    // Nothing was running: success without a save.
    if (!endRunningRecords(context))
        return success();
    return context.save();
}

bool OLEintrag::endRunningRecords(ObjectContext &context)
{
    const std::optional<std::vector<OLEintrag *>> running
        = OLMCoreDataFacade::alleLaufendenEintraege(context);
    // An absent list means none runs. A present list counts as true even when it is empty, which
    // leads the caller to save.
    if (!running)
        return false;
    for (OLEintrag *record : *running)
        record->endAtPresentMinute();
    return true;
}

Result<OLEintrag *> OLEintrag::dupliziereEintrag(OLEintrag *source, bool mitPosition, ObjectContext &context)
{
    if (!source)
        return nullptr;
    // Read before running records are ended: in single-record mode a running source gets a stop
    // time there, and without this flag the copy would take that stop and not run.
    const bool sourceWasStopped = source->stopZeit().has_value();
    endRunningRecordsInSingleRecordMode(context);

    auto *copy = insert<OLEintrag>(context);
    const Timestamp today = Clock::now();
    // Only the time of day is kept; the date becomes today.
    if (const std::optional<Timestamp> start = source->startZeit())
        copy->setStartZeit(dateWithTimeFrom(today, *start));
    if (const std::optional<Timestamp> stop = source->stopZeit(); sourceWasStopped && stop)
        copy->setStopZeit(dateWithTimeFrom(today, *stop));

    // The task goes first because bookOnTask also books its job; the source's job is applied only
    // when the task gave none. The source's direct auftraggeber link is not copied.
    if (OLAufgabe *task = source->aufgabe())
        copy->bookOnTask(task);
    if (!copy->auftrag() && source->auftrag())
        copy->bookOnJob(source->auftrag());

    // Only values the source stores itself are copied, and each type travels with its amount, so
    // inherited values come from the copy's own levels.
    if (source->stundensatz())
        copy->setStundensatz(source->stundensatz());
    if (source->zuschlag()) {
        copy->setZuschlag(source->zuschlag());
        copy->copyAttributeFrom(*source, EntityLayout::zuschlagTyp);
    }
    if (source->abzug()) {
        copy->setAbzug(source->abzug());
        copy->copyAttributeFrom(*source, EntityLayout::abzugTyp);
    }
    if (const std::optional<QString> notiz = source->optionalText(EntityLayout::notiz))
        copy->setNotiz(notiz);

    // The position step runs only when asked, and it records nothing.
    if (mitPosition)
        copy->setzeAktuelleBeginnPosition();
    return ifSaved(context.save(), copy);
}

void OLEintrag::setzeAktuelleBeginnPosition()
{
    // Positions are not captured; the entity only keeps the shape of stores that have them.
}

void OLEintrag::setzeAktuelleEndPosition()
{
}
