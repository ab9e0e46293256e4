#pragma once

#include "model/OLBillableEntity.h"
#include "model/OLLevelEntity.h"

#include <QStringList>

#include <optional>
#include <string_view>
#include <vector>

class OLAuftraggeber;
class OLAuftrag;
class OLAufgabe;
class OLPosition;
class QObject;

// A time record, booked on a job and optionally a task. Running while it has no stop time.
class OLEintrag : public OLBillableEntity {
public:
    static constexpr std::string_view entityName = "OLEintrag";
    static const EntityDescription &description();

    OLEintrag();

    std::optional<Timestamp> startZeit() const;
    void setStartZeit(std::optional<Timestamp> startZeit);
    std::optional<Timestamp> stopZeit() const;
    void setStopZeit(std::optional<Timestamp> stopZeit);

    // Where an imported record came from: the kind of file and the file's key of its line
    // ("timew:20240315T083000Z"); absent for a record made here. An import skips lines whose key a
    // record already holds.
    std::optional<QString> importQuelle() const;
    void setImportQuelle(const std::optional<QString> &quelle);

    // The client the record was filed under directly. Computations use the job's client instead.
    OLAuftraggeber *auftraggeber() const;
    void setAuftraggeber(OLAuftraggeber *auftraggeber);
    OLAuftrag *auftrag() const;
    // Plain links without saving and without keeping job and task consistent; the views and the
    // lifecycle use setGewaehlterAuftrag and setGewaehlteAufgabe.
    void setAuftrag(OLAuftrag *auftrag);
    OLAufgabe *aufgabe() const;
    void setAufgabe(OLAufgabe *aufgabe);
    OLPosition *beginnPosition() const;
    OLPosition *endPosition() const;

    // Books the record on another job and saves; a task of the old job is dropped. Its own job
    // changes nothing and saves nothing.
    Status setGewaehlterAuftrag(OLAuftrag *auftrag);
    // Books the record on the task, and on the task's job first when that is another job; saves.
    Status setGewaehlteAufgabe(OLAufgabe *aufgabe);

    // The rounding rule of the first of task, job and job's client that has a complete rule of its own.
    std::optional<OLLevelEntity::Rundung> angewandteRundung() const;
    std::optional<Timestamp> gerundeteStartZeit() const;
    // Absent while the record runs.
    std::optional<Timestamp> gerundeteStopZeit() const;

    // Time-record operations. Each saves once; in single-record mode the records it ends are saved
    // with it.
    static Result<OLEintrag *> erstelleNeuenEintragMitDelegate(QObject *delegate, ObjectContext &context);
    static Result<OLEintrag *> erstelleNeuenEintrag(QObject *sender, ObjectContext &context);
    static Result<OLEintrag *> erstelleNeuenEintragFuerAuftrag(
        OLAuftrag *auftrag, OLAufgabe *aufgabe, ObjectContext &context);
    // The same, filed under the client too (a record without a job keeps its client this way).
    static Result<OLEintrag *> erstelleNeuenEintragFuerAuftraggeber(
        OLAuftraggeber *auftraggeber, OLAuftrag *auftrag, OLAufgabe *aufgabe, ObjectContext &context);
    // A running record on the day of `tag` at the present time of day without seconds (a day
    // picked in the calendar); in single-record mode the running records end first, in the same save.
    static Result<OLEintrag *> erstelleNeuenEintragAmTag(Timestamp tag, ObjectContext &context);
    // Ends a running record and returns it; for a stopped one, starts a new record on the same job
    // and task and returns that. Nothing for no record or one outside a context.
    static Result<OLEintrag *> startStopEintrag(OLEintrag *eintrag, bool mitPosition);
    // The start/stop command other programs send by URL: a finished record gets a new running one
    // on its job and task (the record itself stays as it is); a running one ends at the present
    // minute, or, started within that minute or later, becomes a record of no length. Saved at once,
    // so the widget never shows a stopped record as running. The record the command made or ended.
    static Result<OLEintrag *> startStopPerBefehl(OLEintrag &eintrag, ObjectContext &context);
    // A copy that repeats the record's times of day on the present date.
    static Result<OLEintrag *> dupliziereEintrag(
        OLEintrag *eintrag, bool mitPosition, ObjectContext &context);
    // Stops every running record at the present minute, in one save; saves nothing when none runs.
    static Status beendeAlleLaufendenEintraegeInManagedObjectContext(ObjectContext &context);
    // Stops the record at the present minute, or at its start when that lies later, and saves.
    Status beendeZeitmessung();
    void setzeAktuelleBeginnPosition();
    void setzeAktuelleEndPosition();

    QString beginShortDateString() const;
    QString endShortDateString() const;
    double totalSeconds() const override;
    Decimal totalRevenue() const override;
    Decimal totalRevenueDecimal() const override;

    // The duration and, when asked for, both revenues in one walk up the levels: what totals add up.
    Summen abrechnung(bool mitUmsatz) const;

    // The record's row in the data shared with the widget (eleven texts).
    QStringList erstelleArray() const;

    // Runs the budget checks of a stopped record before it is written.
    void willSave() override;
    void pruefeBudgets();

    Value value(std::string_view key) const override;

protected:
    std::vector<OLBillableEntity *> cascadeChildren() const override;
    ParentLevels parentLevels() const override;
    const KeyDependencies &keyDependencies() const override;

private:
    // A task moving to another job takes its records along in its own save.
    friend class OLAufgabe;

    // What setGewaehlterAuftrag and setGewaehlteAufgabe change, without the save; false when the
    // record is on the job already.
    bool bookOnJob(OLAuftrag *auftrag);
    void bookOnTask(OLAufgabe *aufgabe);
    // Sets the stop to the present minute, or to the start when that lies later.
    void endAtPresentMinute();
    // Ends every running record without saving; false when none runs.
    static bool endRunningRecords(ObjectContext &context);

    static std::optional<OLLevelEntity::Rundung> angewandteRundung(const ParentLevels &levels);
    std::optional<Timestamp> gerundeteStartZeit(const std::optional<OLLevelEntity::Rundung> &rundung) const;
    std::optional<Timestamp> gerundeteStopZeit(const std::optional<OLLevelEntity::Rundung> &rundung) const;

    // In single-record mode every way of creating a record first ends the running ones.
    static void endRunningRecordsInSingleRecordMode(ObjectContext &context);
    // The first steps of creating a record: end the running ones if need be, insert, start at the
    // present minute.
    static OLEintrag *insertStartedNow(ObjectContext &context);
};
