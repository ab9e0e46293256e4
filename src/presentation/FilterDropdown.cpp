/*
 * Backs a filter dropdown with a name-sorted list controller and a remembered choice of an object,
 * a name or both. The titles and the index both count item 0 as any, so list position i is item
 * i+1. pick turns an item back into an object and keeps its name. chosenObject checks that choice
 * against what the list arranges at the moment, falling back from the object to the first item of
 * the same name.
 */
#include "presentation/FilterDropdown.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLCoreDataPredicates.h"
#include "model/OLLevelEntity.h"
#include "util/Localization.h"

#include <algorithm>

namespace {

QString nameOf(const ManagedObject *object)
{
    return static_cast<const OLLevelEntity *>(object)->name();
}

} // namespace

FilterDropdown::FilterDropdown(ObjectContext &context, std::string entityName, const char *anyTitleKey)
    : list_(context, std::move(entityName))
    , anyTitleKey_(anyTitleKey)
{
    list_.setSortDescriptors({{QStringLiteral("name"), true, true}});
}

void FilterDropdown::listEveryObject(bool hideArchived)
{
    const std::string_view entity = list_.entityName();
    // Any entity name other than the client and job names falls through to the task predicate.
    list_.setFilterPredicate(entity == OLAuftraggeber::entityName
            ? OLCoreDataPredicates::predicateFuerAuftraggeberMitFilter(nullptr, hideArchived)
            : entity == OLAuftrag::entityName
            ? OLCoreDataPredicates::predicateFuerAuftraegeMitFilter(nullptr, hideArchived)
            : OLCoreDataPredicates::predicateFuerAufgabeMitFilter(nullptr, hideArchived));
}

QStringList FilterDropdown::titles() const
{
    QStringList titles{Localization::text(anyTitleKey_)};
    for (const ManagedObject *item : list_.arrangedObjects())
        titles << nameOf(item);
    return titles;
}

ManagedObject *FilterDropdown::chosenObject() const
{
    const std::vector<ManagedObject *> &items = list_.arrangedObjects();
    // The object counts only while the list still arranges it; once a filter drops it, the
    // remembered name decides.
    if (object_ && std::ranges::find(items, object_) != items.end())
        return object_;
    if (!name_)
        return nullptr;
    // With two clients named "A" at positions 0 and 2, a choice whose object has left the list
    // shows position 0.
    const auto named
        = std::ranges::find_if(items, [this](ManagedObject *item) { return nameOf(item) == *name_; });
    return named == items.end() ? nullptr : *named;
}

int FilterDropdown::index() const
{
    const ManagedObject *shown = chosenObject();
    const std::vector<ManagedObject *> &items = list_.arrangedObjects();
    // Offset by one for item 0: the object at list position 2 is item 3, and no object shown gives
    // 0.
    return shown ? int(std::ranges::find(items, shown) - items.begin()) + 1 : 0;
}

ManagedObject *FilterDropdown::pick(int index)
{
    const std::vector<ManagedObject *> &items = list_.arrangedObjects();
    // Item 0, a negative index and one past the list's end all pick nothing, and choose then
    // clears the name as well.
    ManagedObject *picked
        = index > 0 && std::size_t(index) <= items.size() ? items[std::size_t(index) - 1] : nullptr;
    choose(picked, picked ? std::optional(nameOf(picked)) : std::nullopt);
    return picked;
}

void FilterDropdown::choose(ManagedObject *object, std::optional<QString> name)
{
    object_ = object;
    name_ = std::move(name);
}
