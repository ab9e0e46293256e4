#pragma once

#include "model/OLLevelEntity.h"

#include <QStringList>

#include <string_view>
#include <vector>

class OLAuftrag;
class OLEintrag;

// A task within a job; records may be booked on it.
class OLAufgabe : public OLLevelEntity {
public:
    static constexpr std::string_view entityName = "OLAufgabe";
    static const EntityDescription &description();

    OLAufgabe();

    OLAuftrag *auftrag() const;
    // Links the task without saving and without moving its records.
    void setAuftrag(OLAuftrag *auftrag);
    ObjectSet<OLEintrag> eintraege() const;

    // A new task with the default name and no job, saved.
    // Saved at once, in the job when one is given.
    static Result<OLAufgabe *> erstellen(ObjectContext &context, OLAuftrag *job = nullptr);
    // A saved copy in the same job; records are not copied.
    Result<OLAufgabe *> duplizieren(ObjectContext &context) const;
    // Moves the task to another job (or none) together with its records, which keep the task; saves.
    Status setGewaehlterAuftrag(OLAuftrag *auftrag);

    // The job's name when it has at least two characters, else the empty text.
    QString sectionOrderString() const;
    // The task's row in the data shared with the widget: identifier, name, job's name, note.
    QStringList erstelleArray() const;

    // The records that the current filter lets through, archived ones left out; all without a filter.
    std::vector<OLEintrag *> eintraegeFiltered() const;
    double totalSecondsFiltered() const override;

    Value value(std::string_view key) const override;

protected:
    Summen computedSummen() const override;
    double computedSeconds() const override;
    std::vector<OLBillableEntity *> cascadeChildren() const override;
    ParentLevels parentLevels() const override;
    Hierarchy hierarchy() const override;
    const KeyDependencies &keyDependencies() const override;
};
