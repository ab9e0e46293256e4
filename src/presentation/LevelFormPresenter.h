#pragma once

#include "presentation/RecordFormPresenter.h"
#include "presentation/ValuesInForce.h"
#include "util/Result.h"

#include <QString>
#include <QStringList>

#include <vector>

class OLBenutzerEinstellungen;
class OLLevelEntity;

// The form of the clients, jobs and tasks views over one client, job or task: name, parent (the
// client of a job, the job of a task), rate, surcharge, deduction and budget with their type
// switches, rounding mode and interval, note. Each edit changes the entity and saves; text that
// cannot be a value is refused with the record form's message and leaves the entity as it was; an
// empty amount is absent, so the entity takes its parents' value. A failed save is told in the
// store's terms (StoreErrors::fromSqlite).
class LevelFormPresenter {
public:
    // An item of the parent dropdown: the entity itself, never its name (of two clients named
    // "Acme" each is its own item). The last item, with no object, means no parent.
    using Item = RecordFormPresenter::Item;
    // The first three in the order of AmountText::Billable.
    enum class Amount { rate, surcharge, deduction, budget };

    explicit LevelFormPresenter(OLBenutzerEinstellungen &settings, QString storePath = {});

    // None empties the form. The entity must outlive the form's use of it: the view presenter sets
    // it anew at every refresh.
    void setEntity(OLLevelEntity *entity) { entity_ = entity; }
    OLLevelEntity *entity() const { return entity_; }

    QString name() const;
    Status nameEditedByUser(const QString &name);

    // Jobs and tasks have a parent dropdown, clients none.
    bool hasParent() const;
    // The clients (for a job) or jobs (for a task) by name, archived ones hidden as the setting
    // says, then the none item. The entity's own parent is always among them: when the list would
    // not show it (an archived client while archived clients are hidden) it is an item of its own,
    // so the dropdown never shows another parent than the one the entity has.
    std::vector<Item> parentItems() const;
    // The item of the entity's parent among `items`; the last (none) when it has no parent.
    int parentIndex(const std::vector<Item> &items) const;
    // The user's choice only (a refresh that selects an item must not call it): moves the job to
    // the client, or the task with its records to the job, and saves.
    Status parentChosenByUser(const Item &item);

    // The amount as the locale writes it; empty when the entity leaves it absent.
    QString amountText(Amount amount) const;
    Status amountEditedByUser(Amount amount, const QString &text);
    // What a field the entity leaves empty shows, greyed: the value in force and the level it
    // comes from ("80.00 from Acme"), "none" when no level above sets one; empty when the entity
    // sets the value itself. Read anew each time, so it follows a parent's change at once.
    QString inheritedHint(ValuesInForce::Field field) const;
    // The type switches of surcharge, deduction and budget: segment 0 is type 0 (money), any other
    // type 1 (minutes for surcharge and deduction, hours for a budget). Rate has none (0).
    int typeSegment(Amount amount) const;
    Status typeChosenByUser(Amount amount, int segment);

    // The rounding dropdowns: the titles of the modes (index = mode, 0 no rounding) and of the
    // intervals (index = interval, 0 no rounding), and the item of the entity's own code.
    static QStringList roundingModeTitles();
    static QStringList roundingIntervalTitles();
    int roundingModeIndex() const;
    int roundingIntervalIndex() const;
    Status roundingModeChosenByUser(int index);
    Status roundingIntervalChosenByUser(int index);

    QString note() const;
    Status noteEditedByUser(const QString &note);

private:
    Status save() const;

    OLBenutzerEinstellungen &settings_;
    QString storePath_;
    OLLevelEntity *entity_ = nullptr;
};
