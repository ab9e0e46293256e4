#pragma once

#include "store/ObjectContext.h"

#include <span>
#include <vector>

// Every entity of the store with the class that represents it, for opening a context or a store.
std::span<const EntityClass> chronellEntities();
// Their descriptions alone, in the same order: the store's layout.
std::vector<const EntityDescription *> chronellEntityDescriptions();
