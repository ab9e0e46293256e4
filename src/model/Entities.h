#pragma once

#include "store/ObjectContext.h"

#include <span>

// Every entity of the store with the class that represents it, for opening a context or a store.
std::span<const EntityClass> chronellEntities();
