#pragma once

#include "store/ObjectContext.h"
#include "store/PersistentStore.h"
#include "store/StoreLocation.h"

#include <QString>

#include <memory>
#include <span>

// Opening the store the way every program does it: make sure the data folder exists, open the store
// file in it and load every object. Any failure comes back as one error of the opening (domain
// "YOUR_ERROR_DOMAIN", code 9999) whose `underlying` error says what went wrong.
namespace StoreOpening {

inline const QString errorDomain = QStringLiteral("YOUR_ERROR_DOMAIN");
inline constexpr int errorCode = 9999;

// For writing, the folder is created when missing, the store is locked against a second writer
// until the context is destroyed, and the folders that killed restores left beside the store are
// removed. For reading, nothing is created, locked or removed.
Result<std::unique_ptr<ObjectContext>> openContext(std::span<const EntityClass> entities,
    PersistentStore::Access access = PersistentStore::Access::ReadWrite,
    const QString &directory = StoreLocation::databaseDirectory());

} // namespace StoreOpening
