#pragma once

#include "presentation/ListController.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

class ManagedObject;

// One filter dropdown of a list view: item 0 means any; items 1 and on are the arranged clients,
// jobs or tasks of its list, shown by name. Filtering is by name, so entities of equal names count
// as one choice: the dropdown shows the object picked while its list holds it, else the first item
// of the chosen name, else item 0.
class FilterDropdown {
public:
    // Sorted by name, case ignored; the owner gives the list its predicate.
    FilterDropdown(ObjectContext &context, std::string entityName, const char *anyTitleKey);

    ListController &list() { return list_; }
    const ListController &list() const { return list_; }

    // Lists every object of its entity, archived ones hidden when `hideArchived`: the list as no
    // other choice narrows it.
    void listEveryObject(bool hideArchived);
    // Whether a choice of another dropdown narrows the list.
    bool narrowed() const { return list_.filterPredicate().has_value(); }

    // The item-0 title first, then the names of the list.
    QStringList titles() const;
    // The item shown.
    int index() const;
    // The object shown; none for any.
    ManagedObject *chosenObject() const;
    // The name chosen, which a choice keeps when its object leaves the list.
    const std::optional<QString> &chosenName() const { return name_; }

    // The user's pick of an item (0 for any); the object picked, none for any.
    ManagedObject *pick(int index);
    // The view's own choice: an object, or only a name the choice brought along (as a job chosen
    // brings its client's name); both none for any.
    void choose(ManagedObject *object, std::optional<QString> name);
    void chooseAny() { choose(nullptr, std::nullopt); }

private:
    ListController list_;
    const char *anyTitleKey_;
    ManagedObject *object_ = nullptr;
    std::optional<QString> name_;
};
