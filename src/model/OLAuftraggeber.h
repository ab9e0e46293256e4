#pragma once

#include "model/OLLevelEntity.h"

#include <string_view>
#include <vector>

class OLAuftrag;
class OLEintrag;
class OLPosition;

// A client: the top level of the hierarchy, owning jobs.
class OLAuftraggeber : public OLLevelEntity {
public:
    static constexpr std::string_view entityName = "OLAuftraggeber";
    static const EntityDescription &description();

    OLAuftraggeber();

    std::int32_t adressbuchId() const;
    void setAdressbuchId(std::int32_t adressbuchId);

    ObjectSet<OLAuftrag> auftraege() const;
    // Records filed under the client directly, not through a job.
    ObjectSet<OLEintrag> eintraege() const;
    ObjectSet<OLPosition> positionen() const;

    // A new client with the default name, saved.
    static Result<OLAuftraggeber *> erstellen(ObjectContext &context);
    // A saved copy with copies of every job and their tasks; records are not copied.
    Result<OLAuftraggeber *> duplizieren(ObjectContext &context) const;

    // The name's first character in upper case; the empty text without a name.
    QString sectionOrderString() const;
    // The records of every job, job by job; the direct records are not among them.
    std::vector<OLEintrag *> alleEintraege() const;
    static QString replaceSSInName(const QString &name);

    double totalSecondsFiltered() const override;

    Value value(std::string_view key) const override;

protected:
    // Over the jobs' records; records filed under the client only directly do not count.
    Summen computedSummen() const override;
    double computedSeconds() const override;
    std::vector<OLBillableEntity *> cascadeChildren() const override;
    ParentLevels parentLevels() const override;
    Hierarchy hierarchy() const override;
    bool budgetStringShowsFractions() const override { return true; }
    const KeyDependencies &keyDependencies() const override;
};
