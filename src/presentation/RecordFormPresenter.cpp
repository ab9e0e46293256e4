/*
 * Drives the form of one record: it builds the job and task dropdowns from fetched entities,
 * reports the record's amounts and their inherited hints, and turns each user edit into a change
 * on the record. Each method that reads the record first checks record_, so with no record the
 * lists are empty, the texts are empty and every edit returns success untouched. Most edits end in
 * save(), which writes only when the record's context has changes and reports a store failure in
 * terms of the file at storePath_.
 */
#include "presentation/RecordFormPresenter.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLCoreDataPredicates.h"
#include "model/OLEintrag.h"
#include "presentation/AmountText.h"
#include "presentation/ValuesInForce.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "store/StoreErrors.h"
#include "util/DateTexts.h"
#include "util/Localization.h"

#include <QHash>

#include <algorithm>

namespace {

// The one sort order of both dropdown fetches, by the name key.
const SortDescriptor byName[] = {{QStringLiteral("name"), true, true}};

// One pass over the pattern, so that a "%2" typed into a field stays as it is.
Error refusal(const char *key, const QString &first, const QString &second)
{
    // Domain RecordForm, code 1; the localized pattern gets first as %1 and second as %2, so the
    // start and stop checks pass the stop's text and the start's text in that order.
    return Error{QStringLiteral("RecordForm"), 1, Localization::text(key).arg(first, second), {}, nullptr};
}

// Items by name; a name that several items share shows whose it is, so each can be told apart.
template <class Level, class Owner>
std::vector<RecordFormPresenter::Item> itemsOf(const std::vector<ManagedObject *> &objects, Owner owner)
{
    // Counts each case-folded name, so "Website" and "website" count as one name shared by two
    // items.
    QHash<QString, int> uses;
    for (const ManagedObject *object : objects)
        ++uses[static_cast<const Level *>(object)->name().toCaseFolded()];
    std::vector<RecordFormPresenter::Item> items;
    // One extra slot for the none item appended at the end.
    items.reserve(objects.size() + 1);
    for (ManagedObject *object : objects) {
        const QString name = static_cast<const Level *>(object)->name();
        const QString ownerName = owner(static_cast<const Level *>(object));
        // The owner is added only when the name is shared and the owner has a name: two jobs named
        // Website of clients A and B become "Website (A)" and "Website (B)", while a lone job
        // keeps its bare name.
        items.push_back({uses.value(name.toCaseFolded()) > 1 && !ownerName.isEmpty()
                ? QStringLiteral("%1 (%2)").arg(name, ownerName)
                : name,
            object});
    }
    // The none item always comes last with a null object; indexOf falls back to this position.
    items.push_back({Localization::text("DROPDOWN_NONE"), nullptr});
    return items;
}

} // namespace

RecordFormPresenter::RecordFormPresenter(OLBenutzerEinstellungen &settings, QString storePath)
    : settings_(settings)
    , storePath_(std::move(storePath))
{
}

bool RecordFormPresenter::showsStop() const
{
    return record_ && record_->stopZeit().has_value();
}

std::vector<RecordFormPresenter::Item> RecordFormPresenter::jobItems() const
{
    // Without a record or a context the result is empty, without even the none item.
    if (!record_ || !record_->context())
        return {};
    // An absent predicate is passed to the fetch as a null pointer.
    const std::optional<Predicate> shown = OLCoreDataPredicates::predicateFuerAuftraegeMitFilter(
        nullptr, settings_.versteckeArchivierteObjekte());
    return jobItemsOf(record_->context()->fetch(OLAuftrag::entityName, shown ? &*shown : nullptr, byName));
}

std::vector<RecordFormPresenter::Item> RecordFormPresenter::jobItemsOf(
    const std::vector<ManagedObject *> &jobs)
{
    // A job without a client has an empty owner, so it never gets a suffix.
    return itemsOf<OLAuftrag>(jobs,
        [](const OLAuftrag *job) { return job->auftraggeber() ? job->auftraggeber()->name() : QString(); });
}

std::vector<RecordFormPresenter::Item> RecordFormPresenter::taskItems() const
{
    if (!record_ || !record_->context())
        return {};
    std::optional<Predicate> shown = OLCoreDataPredicates::predicateFuerAufgabeMitFilter(
        nullptr, settings_.versteckeArchivierteObjekte());
    std::vector<ManagedObject *> tasks
        = record_->context()->fetch(OLAufgabe::entityName, shown ? &*shown : nullptr, byName);
    // With a job on the record only that job's tasks stay, so a task of another job or of no job
    // is dropped; without a job every fetched task remains.
    if (const OLAuftrag *job = record_->auftrag())
        std::erase_if(
            tasks, [job](ManagedObject *task) { return static_cast<OLAufgabe *>(task)->auftrag() != job; });
    // A task's owner is its job's name, empty for a task without a job.
    return itemsOf<OLAufgabe>(
        tasks, [](const OLAufgabe *task) { return task->auftrag() ? task->auftrag()->name() : QString(); });
}

QStringList RecordFormPresenter::titlesOf(const std::vector<Item> &items)
{
    QStringList titles;
    titles.reserve(qsizetype(items.size()));
    for (const Item &item : items)
        titles << item.title;
    return titles;
}

int RecordFormPresenter::indexOf(const std::vector<Item> &items, const ManagedObject *object)
{
    const auto found
        = std::ranges::find_if(items, [object](const Item &item) { return item.object == object; });
    // An object no item holds maps to the last index, the none item; for an empty list that is -1.
    return found == items.end() ? int(items.size()) - 1 : int(found - items.begin());
}

Status RecordFormPresenter::jobChosenByUser(const Item &item)
{
    if (!record_)
        return success();
    // The none item passes a null job; the setter's status is returned as it is, with no save()
    // here.
    return record_->setGewaehlterAuftrag(static_cast<OLAuftrag *>(item.object));
}

Status RecordFormPresenter::taskChosenByUser(const Item &item)
{
    if (!record_)
        return success();
    // The none task is cleared and saved here rather than through setGewaehlteAufgabe.
    if (!item.object) {
        record_->setAufgabe(nullptr);
        return save();
    }
    return record_->setGewaehlteAufgabe(static_cast<OLAufgabe *>(item.object));
}

// Amount is cast straight into AmountText::Billable, so these values must match in both enums.
static_assert(int(RecordFormPresenter::Amount::rate) == int(AmountText::Billable::rate)
    && int(RecordFormPresenter::Amount::deduction) == int(AmountText::Billable::deduction));

QString RecordFormPresenter::amountText(Amount amount) const
{
    if (!record_)
        return {};
    return AmountText::shown(AmountText::of(*record_, AmountText::Billable(int(amount))));
}

QString RecordFormPresenter::inheritedHint(Amount amount) const
{
    if (!record_)
        return {};
    // Rate and surcharge map to their fields; any other Amount maps to deduction.
    return ValuesInForce::hint(*record_,
        amount == Amount::rate            ? ValuesInForce::Field::rate
            : amount == Amount::surcharge ? ValuesInForce::Field::surcharge
                                          : ValuesInForce::Field::deduction);
}

Status RecordFormPresenter::amountEditedByUser(Amount amount, const QString &text)
{
    if (!record_)
        return success();
    // A failed parse returns its error before the record is touched.
    Result<std::optional<Decimal>> parsed = AmountText::parsed(text);
    if (!parsed)
        return parsed.error();
    AmountText::set(*record_, AmountText::Billable(int(amount)), parsed.value());
    return save();
}

int RecordFormPresenter::typeSegment(Amount amount) const
{
    if (!record_)
        return 0;
    // Deduction reads abzugTyp; rate and surcharge both read zuschlagTyp.
    return amount == Amount::deduction ? record_->abzugTyp() : record_->zuschlagTyp();
}

Status RecordFormPresenter::typeChosenByUser(Amount amount, int segment)
{
    if (!record_)
        return success();
    // Segment 0 gives type 0 and every other segment, negative ones too, gives 1: segment 2 stores
    // 1.
    const std::int32_t type = segment == 0 ? 0 : 1;
    if (amount == Amount::deduction)
        record_->setAbzugTyp(type);
    else
        record_->setZuschlagTyp(type);
    return save();
}

Status RecordFormPresenter::noteEditedByUser(const QString &note)
{
    if (!record_)
        return success();
    // An empty note is stored as absent rather than as empty text.
    record_->setNotiz(note.isEmpty() ? std::nullopt : std::optional(note));
    return save();
}

Status RecordFormPresenter::startEditedByUser(Timestamp start)
{
    if (!record_)
        return success();
    // Only checked against an existing stop, so a running record accepts any start; a start equal
    // to the stop passes.
    if (const std::optional<Timestamp> stop = record_->stopZeit(); stop && start > *stop)
        return refusal("FORM_ERROR_STOP_BEFORE_START", formattedShortDateAndTimeString(*stop),
            formattedShortDateAndTimeString(start));
    record_->setStartZeit(start);
    return save();
}

Status RecordFormPresenter::stopEditedByUser(Timestamp stop)
{
    if (!record_)
        return success();
    // A stop equal to the start passes; only an earlier stop is refused.
    if (const std::optional<Timestamp> start = record_->startZeit(); start && stop < *start)
        return refusal("FORM_ERROR_STOP_BEFORE_START", formattedShortDateAndTimeString(stop),
            formattedShortDateAndTimeString(*start));
    record_->setStopZeit(stop);
    return save();
}

Status RecordFormPresenter::save() const
{
    // Callers have checked record_ already; it is dereferenced here without a check.
    ObjectContext *context = record_->context();
    // No context, or nothing pending, counts as success without writing.
    if (!context || !context->hasChanges())
        return success();
    // The store's error is rewritten in terms of storePath_; the pending changes are not undone
    // here.
    if (Status saved = context->save(); !saved)
        return StoreErrors::fromSqlite(saved.error(), storePath_);
    return success();
}
