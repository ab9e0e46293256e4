#pragma once

#include "cli/Arguments.h"
#include "store/Value.h"
#include "util/Result.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class OLBillableEntity;

// The attribute options of the add and set commands, read and checked completely before anything
// is changed. The value "none" makes an attribute absent (except the start of a record and the
// archived flag, which take a time and yes or no).
class AttributeChanges {
public:
    // A client, job or task (name, amounts, budget, rounding) or a record (amounts, start, stop).
    enum class Kind { Level, Record };

    // `withName`: --name is offered (set commands; add commands take the name as their operand).
    static std::vector<OptionSpec> options(Kind kind, bool withName);
    static Result<AttributeChanges> fromArguments(const Arguments &arguments, Kind kind);

    bool empty() const { return values_.empty() && !archiviert_; }
    bool sets(std::string_view key) const;

    // Stored attributes by their keys; the archived flag through the model's setter, which passes
    // it down to everything below the object. A record whose stop would come to lie before its start
    // is refused, and then nothing is changed.
    Status applyTo(OLBillableEntity &object) const;

private:
    // The value the key has once the changes are applied.
    Value valueAfter(const OLBillableEntity &object, std::string_view key) const;

    std::vector<std::pair<std::string_view, Value>> values_;
    std::optional<bool> archiviert_;
};
