#pragma once

#include "util/Result.h"
#include "util/Timestamp.h"

#include <QString>
#include <QStringList>

#include <vector>

class ManagedObject;
class OLBenutzerEinstellungen;
class OLEintrag;

// The form of the records view over one record. The job and task dropdowns carry the entities
// themselves, never their names: of several jobs named "Website" each is its own item, shown with
// its client, and a record's task list is its job's tasks. Each edit changes the record and saves
// it; text that cannot be a value is refused with a message and leaves the record as it was.
class RecordFormPresenter {
public:
    struct Item {
        QString title;
        ManagedObject *object = nullptr; // none: the last item, no job or no task
    };
    // In the order of AmountText::Billable.
    enum class Amount { rate, surcharge, deduction };

    // A failed save is told in the terms of the store file at `storePath` (StoreErrors::fromSqlite).
    explicit RecordFormPresenter(OLBenutzerEinstellungen &settings, QString storePath = {});

    // None empties the form. The record must outlive the form's use of it: the view sets it anew
    // at every refresh.
    void setRecord(OLEintrag *record) { record_ = record; }
    OLEintrag *record() const { return record_; }
    // A running record has no stop yet: the form shows none, nor its label.
    bool showsStop() const;

    // Every job, archived ones hidden as the setting says, by name; the last item means no job.
    std::vector<Item> jobItems() const;
    // The tasks of the record's job (of every job when it has none), by name; the last item means
    // no task.
    std::vector<Item> taskItems() const;
    // Items of the given jobs in their order, then the none item; a name that several jobs share
    // shows its client. The jobs dropdowns of the record form and of the task form.
    static std::vector<Item> jobItemsOf(const std::vector<ManagedObject *> &jobs);
    // What a dropdown shows of the items.
    static QStringList titlesOf(const std::vector<Item> &items);
    // The item of the record's job or task; the last item when it is not among them.
    static int indexOf(const std::vector<Item> &items, const ManagedObject *object);
    // The user's choices only: a refresh that selects an item changes nothing.
    Status jobChosenByUser(const Item &item);
    Status taskChosenByUser(const Item &item);

    // The amount as the locale writes it; empty when absent (the record takes its parents' value).
    QString amountText(Amount amount) const;
    // What applies while the amount is empty, and from which level ("80.00 from Acme", "none");
    // empty when the record sets the amount itself.
    QString inheritedHint(Amount amount) const;
    // Empty text makes the amount absent; text that is not a number in the user's locale is refused.
    Status amountEditedByUser(Amount amount, const QString &text);
    // Surcharge and deduction: segment 0 is type 0, any other type 1.
    int typeSegment(Amount amount) const;
    Status typeChosenByUser(Amount amount, int segment);

    Status noteEditedByUser(const QString &note);
    // A stop before the start is refused; a start after the stop moves neither.
    Status startEditedByUser(Timestamp start);
    Status stopEditedByUser(Timestamp stop);

private:
    Status save() const;

    OLBenutzerEinstellungen &settings_;
    QString storePath_;
    OLEintrag *record_ = nullptr;
};
