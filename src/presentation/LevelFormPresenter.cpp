/*
 * Backs the edit form of a client, job or task. Each getter reads the entity being edited, and
 * each setter named after a user action writes one field and saves at once through save, which
 * turns a store failure into an error phrased for the store file. Without an entity the getters
 * return empty values and the setters change nothing and succeed. The parent dropdown offers
 * clients for a job and jobs for a task, fetched by name under the archive setting; the rounding
 * dropdowns map stored codes to positions in the shared rounding titles.
 */
#include "presentation/LevelFormPresenter.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLCoreDataPredicates.h"
#include "presentation/AmountText.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "store/StoreErrors.h"
#include "util/Localization.h"
#include "util/OLRundungUtil.h"

#include <algorithm>

namespace {

// By name, ascending, case ignored.
const SortDescriptor byName[] = {{QStringLiteral("name"), true, true}};

OLAuftrag *asJob(OLLevelEntity *entity)
{
    // Jobs and tasks are told apart by entity name, so a client yields null from both and has no
    // parent.
    return entity && entity->entityName() == OLAuftrag::entityName ? static_cast<OLAuftrag *>(entity)
                                                                   : nullptr;
}

OLAufgabe *asTask(OLLevelEntity *entity)
{
    return entity && entity->entityName() == OLAufgabe::entityName ? static_cast<OLAufgabe *>(entity)
                                                                   : nullptr;
}

// The item a dropdown shows for a code: the code itself while it has a title, else the first item.
int indexOfCode(std::int32_t code, const QStringList &titles)
{
    // A code of 5 with three titles, or a negative code, shows item 0.
    return code >= 0 && code < titles.size() ? int(code) : 0;
}

} // namespace

LevelFormPresenter::LevelFormPresenter(OLBenutzerEinstellungen &settings, QString storePath)
    : settings_(settings)
    , storePath_(std::move(storePath))
{
}

QString LevelFormPresenter::name() const
{
    return entity_ ? entity_->name() : QString();
}

Status LevelFormPresenter::nameEditedByUser(const QString &name)
{
    if (!entity_)
        return success();
    // An emptied field stores no name rather than an empty string.
    entity_->setName(name.isEmpty() ? std::nullopt : std::optional(name));
    return save();
}

bool LevelFormPresenter::hasParent() const
{
    return asJob(entity_) || asTask(entity_);
}

namespace {

ManagedObject *parentOf(OLLevelEntity *entity)
{
    if (OLAuftrag *job = asJob(entity))
        return job->auftraggeber();
    if (OLAufgabe *task = asTask(entity))
        return task->auftrag();
    return nullptr;
}

} // namespace

std::vector<LevelFormPresenter::Item> LevelFormPresenter::parentItems() const
{
    // A client, or an entity without a context, offers no parent items.
    if (!hasParent() || !entity_->context())
        return {};
    const bool hide = settings_.versteckeArchivierteObjekte();
    const bool forJob = asJob(entity_) != nullptr;
    const std::optional<Predicate> shown = forJob
        ? OLCoreDataPredicates::predicateFuerAuftraggeberMitFilter(nullptr, hide)
        : OLCoreDataPredicates::predicateFuerAuftraegeMitFilter(nullptr, hide);
    std::vector<ManagedObject *> parents = entity_->context()->fetch(
        forJob ? OLAuftraggeber::entityName : OLAuftrag::entityName, shown ? &*shown : nullptr, byName);
    // The parent the list leaves out is shown all the same, first: another item in its place
    // would be taken for the parent and saved as it.
    if (ManagedObject *own = parentOf(entity_); own && std::ranges::find(parents, own) == parents.end())
        parents.insert(parents.begin(), own);
    // Tasks get their jobs through the record form's item builder; a job gets client names plus a
    // trailing none item, so it can be left without a client.
    if (!forJob)
        return RecordFormPresenter::jobItemsOf(parents);
    std::vector<Item> items;
    items.reserve(parents.size() + 1);
    for (ManagedObject *client : parents)
        items.push_back({static_cast<const OLAuftraggeber *>(client)->name(), client});
    items.push_back({Localization::text("DROPDOWN_NONE"), nullptr});
    return items;
}

int LevelFormPresenter::parentIndex(const std::vector<Item> &items) const
{
    // Looks for the current parent, which parentItems puts in the list even when the archive
    // filter hides it.
    return RecordFormPresenter::indexOf(items, parentOf(entity_));
}

Status LevelFormPresenter::parentChosenByUser(const Item &item)
{
    // Choosing the current parent again writes and saves nothing.
    if (!hasParent() || item.object == parentOf(entity_))
        return success();
    Status moved = success();
    if (OLAuftrag *job = asJob(entity_))
        moved = job->setGewaehlterAuftraggeber(static_cast<OLAuftraggeber *>(item.object));
    else
        moved = asTask(entity_)->setGewaehlterAuftrag(static_cast<OLAuftrag *>(item.object));
    // The move's own store error is phrased for the store file, as save phrases its failures.
    if (!moved)
        return StoreErrors::fromSqlite(moved.error(), storePath_);
    return success();
}

// The casts below turn an Amount into an AmountText::Billable by its number, so these members must
// share their values.
static_assert(int(LevelFormPresenter::Amount::rate) == int(AmountText::Billable::rate)
    && int(LevelFormPresenter::Amount::deduction) == int(AmountText::Billable::deduction));

QString LevelFormPresenter::amountText(Amount amount) const
{
    if (!entity_)
        return {};
    // The budget is read straight from the entity; the other amounts go through AmountText.
    return AmountText::shown(amount == Amount::budget
            ? entity_->budget()
            : AmountText::of(*entity_, AmountText::Billable(int(amount))));
}

Status LevelFormPresenter::amountEditedByUser(Amount amount, const QString &text)
{
    if (!entity_)
        return success();
    Result<std::optional<Decimal>> parsed = AmountText::parsed(text);
    // Text that does not parse returns the parse error and leaves the entity unchanged.
    if (!parsed)
        return parsed.error();
    if (amount == Amount::budget)
        entity_->setBudget(parsed.value());
    else
        AmountText::set(*entity_, AmountText::Billable(int(amount)), parsed.value());
    return save();
}

QString LevelFormPresenter::inheritedHint(ValuesInForce::Field field) const
{
    return entity_ ? ValuesInForce::hint(*entity_, field) : QString();
}

int LevelFormPresenter::typeSegment(Amount amount) const
{
    if (!entity_)
        return 0;
    switch (amount) {
    case Amount::rate:
        return 0;
    case Amount::surcharge:
        // Any stored type other than 0 shows the second segment.
        return entity_->zuschlagTyp() == 0 ? 0 : 1;
    case Amount::deduction:
        return entity_->abzugTyp() == 0 ? 0 : 1;
    case Amount::budget:
        break;
    }
    // The budget case breaks out of the switch to reach this line.
    return entity_->budgetTyp() == 0 ? 0 : 1;
}

Status LevelFormPresenter::typeChosenByUser(Amount amount, int segment)
{
    if (!entity_)
        return success();
    // Any segment other than 0 stores type 1.
    const std::int32_t type = segment == 0 ? 0 : 1;
    switch (amount) {
    case Amount::rate:
        // A rate has no type to store, so nothing is written or saved.
        return success();
    case Amount::surcharge:
        entity_->setZuschlagTyp(type);
        break;
    case Amount::deduction:
        entity_->setAbzugTyp(type);
        break;
    case Amount::budget:
        entity_->setBudgetTyp(type);
        break;
    }
    return save();
}

QStringList LevelFormPresenter::roundingModeTitles()
{
    // With no titles from the shared rounding helper the list is empty, every index shown is 0 and
    // no choice is accepted.
    return OLRundungUtil::sharedInstance().rundungsModi().value_or(QStringList());
}

QStringList LevelFormPresenter::roundingIntervalTitles()
{
    return OLRundungUtil::sharedInstance().rundungsIntervalle().value_or(QStringList());
}

int LevelFormPresenter::roundingModeIndex() const
{
    return entity_ ? indexOfCode(entity_->rundungsModus(), roundingModeTitles()) : 0;
}

int LevelFormPresenter::roundingIntervalIndex() const
{
    return entity_ ? indexOfCode(entity_->rundungsInterval(), roundingIntervalTitles()) : 0;
}

Status LevelFormPresenter::roundingModeChosenByUser(int index)
{
    // An index outside the titles is ignored and reports success.
    if (!entity_ || index < 0 || index >= roundingModeTitles().size())
        return success();
    entity_->setRundungsModus(index);
    return save();
}

Status LevelFormPresenter::roundingIntervalChosenByUser(int index)
{
    if (!entity_ || index < 0 || index >= roundingIntervalTitles().size())
        return success();
    entity_->setRundungsInterval(index);
    return save();
}

QString LevelFormPresenter::note() const
{
    return entity_ ? entity_->notiz() : QString();
}

Status LevelFormPresenter::noteEditedByUser(const QString &note)
{
    if (!entity_)
        return success();
    entity_->setNotiz(note.isEmpty() ? std::nullopt : std::optional(note));
    return save();
}

Status LevelFormPresenter::save() const
{
    ObjectContext *context = entity_->context();
    // Without a context or a pending change nothing is saved; otherwise the whole context is
    // saved, not only this entity.
    if (!context || !context->hasChanges())
        return success();
    if (Status saved = context->save(); !saved)
        return StoreErrors::fromSqlite(saved.error(), storePath_);
    return success();
}
