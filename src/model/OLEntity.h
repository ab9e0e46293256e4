#pragma once

#include "model/ObjectSet.h"
#include "store/ManagedObject.h"
#include "store/ObjectContext.h"
#include "util/Decimal.h"
#include "util/Result.h"
#include "util/Timestamp.h"

#include <QString>

#include <cstdint>
#include <optional>

// The common base of the six entity classes: typed reads and writes of stored attributes by index,
// with the reading rules every entity shares (absent text is the empty text, an absent integer code
// is 0, an absent flag is false, amounts and times stay optional).
class OLEntity : public ManagedObject {
public:
    using ManagedObject::ManagedObject;

    std::optional<Timestamp> changedDate() const;

protected:
    QString text(int index) const;
    std::optional<QString> optionalText(int index) const;
    std::optional<Decimal> decimal(int index) const;
    std::int32_t integer(int index) const;
    bool flag(int index) const;
    std::optional<Timestamp> timestamp(int index) const;
    std::optional<double> number(int index) const;

    void setText(int index, std::optional<QString> value);
    void setDecimal(int index, std::optional<Decimal> value);
    void setInteger(int index, std::int32_t value);
    void setFlag(int index, bool value);
    void setTimestamp(int index, std::optional<Timestamp> value);

    template <class T> static Value valueOf(std::optional<T> value)
    {
        return value ? Value(std::move(*value)) : Value();
    }

    // Copies the stored value as it is, absent included.
    void copyAttributeFrom(const OLEntity &source, int index);

    template <class T> T *related(int relationshipIndex) const
    {
        return static_cast<T *>(toOne(relationshipIndex));
    }
    template <class T> ObjectSet<T> relatedSet(int relationshipIndex) const
    {
        return ObjectSet<T>(toMany(relationshipIndex));
    }

    template <class T> static T *insert(ObjectContext &context)
    {
        return static_cast<T *>(context.insertNewObject(T::entityName));
    }

    // Every lifecycle operation makes its changes in memory and saves once, so that it is one
    // transaction, and hands the save's outcome to its caller; a failed save leaves the changes
    // pending in the context for the next save. An object outside a context has nothing to save.
    Status saveContext() const;
    // The object an operation made or changed, when its save went through; the failure otherwise.
    template <class T> static Result<T *> ifSaved(const Status &saved, T *object)
    {
        if (!saved)
            return saved.error();
        return object;
    }
};
