#pragma once

#include "model/OLLevelEntity.h"

#include <QStringList>

#include <string_view>
#include <vector>

class OLAuftraggeber;
class OLAufgabe;
class OLEintrag;
class OLPosition;

// A job of a client: owns tasks, and every record booked on it, with or without a task.
class OLAuftrag : public OLLevelEntity {
public:
    static constexpr std::string_view entityName = "OLAuftrag";
    static const EntityDescription &description();

    OLAuftrag();

    OLAuftraggeber *auftraggeber() const;
    // Links the job without saving; the client's jobs follow.
    void setAuftraggeber(OLAuftraggeber *auftraggeber);
    ObjectSet<OLAufgabe> aufgaben() const;
    ObjectSet<OLEintrag> eintraege() const;
    ObjectSet<OLPosition> positionen() const;

    // A new job with the default name and no client, saved.
    // Saved at once, under the client when one is given.
    static Result<OLAuftrag *> erstellen(ObjectContext &context, OLAuftraggeber *client = nullptr);
    // A saved copy under the same client, with copies of every task; records are not copied.
    Result<OLAuftrag *> duplizieren(ObjectContext &context) const;
    // Moves the job, with its tasks and records, to another client (or none) and saves.
    Status setGewaehlterAuftraggeber(OLAuftraggeber *auftraggeber);

    // The client's name; the empty text without a client.
    QString sectionOrderString() const;
    // The job's row in the data shared with the widget: identifier, name, client's name, note.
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
