// The values in force for an object: its own, or inherited from the levels above it.
#include "model/EntityLayout.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "util/DecimalFormatting.h"

namespace {

using namespace EntityLayout;

// Present and not NaN; a present zero is set.
const Decimal *setAmount(const OLEntity &object, int index)
{
    // Points into the stored value rather than copying it; a value of any other type, an absent
    // one included, yields null just as NaN does.
    const auto *amount = std::get_if<Decimal>(&object.primitiveValue(index));
    return amount && !amount->isNaN() ? amount : nullptr;
}

// Strictly positive: zero and negative amounts are both rejected, so a level that stores 0 or -5
// never supplies a type.
bool isAbove0(const Decimal &amount)
{
    return !amount.isZero() && !amount.isNegative();
}

} // namespace

// Absent when nothing is stored; otherwise the stored value goes through integer, so a stored
// decimal 2 reads as code 2.
std::optional<std::int32_t> OLBillableEntity::storedCode(const OLBillableEntity &object, int index)
{
    if (isAbsent(object.primitiveValue(index)))
        return std::nullopt;
    return object.integer(index);
}

// Nearest first: the object's own set amount wins, then each parent in the order parentLevels
// added them. A stored zero counts as set and stops the search, so a record with zuschlag 0 under
// a job with zuschlag 5 gets 0; only an absent or NaN value lets the next level answer.
std::optional<Decimal> OLBillableEntity::effectiveAmount(int amountIndex, const ParentLevels &parents) const
{
    if (const Decimal *own = setAmount(*this, amountIndex))
        return *own;
    for (const OLLevelEntity *level : parents)
        if (const Decimal *inherited = setAmount(*level, amountIndex))
            return *inherited;
    return std::nullopt;
}

std::optional<std::int32_t> OLBillableEntity::effectiveType(
    int amountIndex, int typeIndex, const ParentLevels &parents) const
{
    // The type is taken from the same level as the first strictly positive amount. Example: a
    // record without zuschlag under a job with zuschlag 5 and typ 1 gets 1; if that job's typ is
    // absent, the result is absent and no higher level is asked.
    if (const Decimal *own = setAmount(*this, amountIndex); own && isAbove0(*own))
        return storedCode(*this, typeIndex);
    for (const OLLevelEntity *level : parents)
        if (const Decimal *inherited = setAmount(*level, amountIndex); inherited && isAbove0(*inherited))
            return storedCode(*level, typeIndex);
    // Only a record keeps its own type when no level supplies one; levels have been asked already.
    return asLevel() ? std::nullopt : storedCode(*this, typeIndex);
}

std::optional<std::int32_t> OLBillableEntity::effectiveRoundingCode(int codeIndex) const
{
    // Codes of 0 or below, and absent codes, let the next level answer. Example: job interval 0,
    // client interval 15 gives 15.
    const auto above0 = [codeIndex](const OLBillableEntity &level) {
        const std::optional<std::int32_t> code = storedCode(level, codeIndex);
        return code && *code > 0 ? code : std::nullopt;
    };
    // Only a level consults its own code; a record skips straight to its parents.
    if (const OLLevelEntity *self = asLevel())
        if (std::optional<std::int32_t> own = above0(*self))
            return own;
    for (const OLLevelEntity *level : parentLevels())
        if (std::optional<std::int32_t> inherited = above0(*level))
            return inherited;
    return std::nullopt;
}

const OLBillableEntity *OLBillableEntity::supplierOf(Inherited what) const
{
    // Returns the object whose value the effective lookups would use, either this object or a
    // parent level, or null when none has one.
    const ParentLevels parents = parentLevels();
    // Rounding is decided by a complete eigeneRundung rather than by the two codes, and a record
    // is never its own supplier here.
    if (what == Inherited::rundung) {
        if (const OLLevelEntity *self = asLevel(); self && self->eigeneRundung())
            return this;
        for (const OLLevelEntity *level : parents)
            if (level->eigeneRundung())
                return level;
        return nullptr;
    }
    // Any Inherited value other than stundensatz and zuschlag maps to abzug.
    const int amountIndex = what == Inherited::stundensatz ? Attribute::stundensatz
        : what == Inherited::zuschlag                      ? Attribute::zuschlag
                                                           : Attribute::abzug;
    // Uses the same set test as effectiveAmount, so a stored zero names this object as the
    // supplier.
    if (setAmount(*this, amountIndex))
        return this;
    for (const OLLevelEntity *level : parents)
        if (setAmount(*level, amountIndex))
            return level;
    return nullptr;
}

std::optional<Decimal> OLBillableEntity::effektiverStundensatz() const
{
    return effectiveAmount(Attribute::stundensatz, parentLevels());
}

std::optional<Decimal> OLBillableEntity::effektiverZuschlag() const
{
    return effectiveAmount(Attribute::zuschlag, parentLevels());
}

std::optional<Decimal> OLBillableEntity::effektiverAbzug() const
{
    return effectiveAmount(Attribute::abzug, parentLevels());
}

std::optional<std::int32_t> OLBillableEntity::effektiverZuschlagTyp() const
{
    return effectiveType(Attribute::zuschlag, Attribute::zuschlagTyp, parentLevels());
}

std::optional<std::int32_t> OLBillableEntity::effektiverAbzugTyp() const
{
    return effectiveType(Attribute::abzug, Attribute::abzugTyp, parentLevels());
}

std::optional<std::int32_t> OLBillableEntity::effektivesRundungsInterval() const
{
    return effectiveRoundingCode(Attribute::rundungsInterval);
}

std::optional<std::int32_t> OLBillableEntity::effektiverRundungsModus() const
{
    return effectiveRoundingCode(Attribute::rundungsModus);
}

bool OLBillableEntity::isZeitZuschlag() const
{
    // An absent type counts as 0, so when no level supplies one isGeldZuschlag is true and
    // isZeitZuschlag is false; the same holds for the Abzug pair.
    return effektiverZuschlagTyp().value_or(0) == 1;
}

bool OLBillableEntity::isGeldZuschlag() const
{
    return effektiverZuschlagTyp().value_or(0) == 0;
}

bool OLBillableEntity::isZeitAbzug() const
{
    return effektiverAbzugTyp().value_or(0) == 1;
}

bool OLBillableEntity::isGeldAbzug() const
{
    return effektiverAbzugTyp().value_or(0) == 0;
}

QString OLBillableEntity::stundensatzString() const
{
    // These format only the value the object stores itself; the effektiv variants below format the
    // inherited result.
    return decimalNumberToCurrencyStringWithoutSymbol(stundensatz());
}

QString OLBillableEntity::stundensatzMitWaehrung() const
{
    return decimalNumberToCurrencyStringWithSymbol(stundensatz());
}

QString OLBillableEntity::zuschlagString() const
{
    return decimalNumberToCurrencyStringWithoutSymbol(zuschlag());
}

QString OLBillableEntity::zuschlagMitWaehrung() const
{
    return decimalNumberToCurrencyStringWithSymbol(zuschlag());
}

QString OLBillableEntity::abzugString() const
{
    return decimalNumberToCurrencyStringWithoutSymbol(abzug());
}

QString OLBillableEntity::abzugMitWaehrung() const
{
    return decimalNumberToCurrencyStringWithSymbol(abzug());
}

QString OLBillableEntity::effektiverStundensatzString() const
{
    return decimalNumberToCurrencyStringWithoutSymbol(effektiverStundensatz());
}

QString OLBillableEntity::effektiverStundensatzMitWaehrung() const
{
    return decimalNumberToCurrencyStringWithSymbol(effektiverStundensatz());
}

QString OLBillableEntity::effektiverZuschlagString() const
{
    return decimalNumberToCurrencyStringWithoutSymbol(effektiverZuschlag());
}

QString OLBillableEntity::effektiverZuschlagMitWaehrung() const
{
    return decimalNumberToCurrencyStringWithSymbol(effektiverZuschlag());
}

QString OLBillableEntity::effektiverAbzugString() const
{
    return decimalNumberToCurrencyStringWithoutSymbol(effektiverAbzug());
}

QString OLBillableEntity::effektiverAbzugMitWaehrung() const
{
    return decimalNumberToCurrencyStringWithSymbol(effektiverAbzug());
}

// The chains: a record inherits from its task, its job and the job's client (never from the client
// it is filed under directly); a task from its job and the job's client; a job from its client.

OLBillableEntity::ParentLevels OLEintrag::parentLevels() const
{
    // Nearest level first, since every effective lookup stops at its first match.
    ParentLevels parents;
    const OLAuftrag *job = auftrag();
    parents.add(aufgabe());
    parents.add(job);
    // The client is reached only through the job, never through the record's own auftraggeber
    // link.
    parents.add(job ? job->auftraggeber() : nullptr);
    return parents;
}

OLBillableEntity::ParentLevels OLAufgabe::parentLevels() const
{
    ParentLevels parents;
    const OLAuftrag *job = auftrag();
    // A task's chain is the record's chain without the task.
    parents.add(job);
    parents.add(job ? job->auftraggeber() : nullptr);
    return parents;
}

OLBillableEntity::ParentLevels OLAuftrag::parentLevels() const
{
    ParentLevels parents;
    parents.add(auftraggeber());
    return parents;
}

OLBillableEntity::ParentLevels OLAuftraggeber::parentLevels() const
{
    // A client is the top level, so its own values are the only ones in force.
    return {};
}
