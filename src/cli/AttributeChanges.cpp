/*
 * Maps command-line options onto attribute keys of billable objects through one table. options
 * lists the specs a kind accepts, fromArguments reads the given ones into key and value pairs in
 * table order, and applyTo writes them to an object. The archived flag is kept apart from the
 * pairs and set last.
 */
#include "cli/AttributeChanges.h"

#include "cli/CliFailure.h"
#include "cli/InputValues.h"
#include "cli/ValueForms.h"
#include "model/OLBillableEntity.h"

#include <array>
#include <functional>

namespace {

enum class Form { Text, Decimal, AmountType, RoundingMode, RoundingInterval, Time, Flag };

struct Attribute {
    const char *option;
    const char *valueName;
    std::string_view helpKey;
    std::string_view key;
    Form form;
    bool level; // offered for clients, jobs and tasks
    bool record; // offered for records
    // When true, text that InputValues::isNone accepts clears the key to an empty Value.
    bool noneAllowed;
};

// Records take only the note, the surcharge and deduction with their types, the rate, start, stop
// and archived; name, budget and rounding are for levels alone. Neither --start nor --archived can
// be cleared.
constexpr auto attributes = std::to_array<Attribute>({
    {"--name", "TEXT", "CLI_OPTION_NAME", "name", Form::Text, true, false, true},
    {"--note", "TEXT", "CLI_OPTION_NOTE", "notiz", Form::Text, true, true, true},
    {"--rate", "D", "CLI_OPTION_RATE", "stundensatz", Form::Decimal, true, true, true},
    {"--surcharge", "D", "CLI_OPTION_SURCHARGE", "zuschlag", Form::Decimal, true, true, true},
    {"--surcharge-type", "money|time", "CLI_OPTION_SURCHARGE_TYPE", "zuschlagTyp", Form::AmountType, true,
        true, true},
    {"--deduction", "D", "CLI_OPTION_DEDUCTION", "abzug", Form::Decimal, true, true, true},
    {"--deduction-type", "money|time", "CLI_OPTION_DEDUCTION_TYPE", "abzugTyp", Form::AmountType, true, true,
        true},
    {"--budget", "D", "CLI_OPTION_BUDGET", "budget", Form::Decimal, true, false, true},
    {"--budget-type", "money|time", "CLI_OPTION_BUDGET_TYPE", "budgetTyp", Form::AmountType, true, false,
        true},
    {"--rounding-mode", "0..7", "CLI_OPTION_ROUNDING_MODE", "rundungsModus", Form::RoundingMode, true, false,
        true},
    {"--rounding-interval", "0..10", "CLI_OPTION_ROUNDING_INTERVAL", "rundungsInterval",
        Form::RoundingInterval, true, false, true},
    {"--start", "TIME", "CLI_OPTION_START", "startZeit", Form::Time, false, true, false},
    {"--stop", "TIME|none", "CLI_OPTION_STOP", "stopZeit", Form::Time, false, true, true},
    {"--archived", "yes|no", "CLI_OPTION_ARCHIVED", "archiviert", Form::Flag, true, true, false},
});

bool offered(const Attribute &attribute, AttributeChanges::Kind kind)
{
    return kind == AttributeChanges::Kind::Level ? attribute.level : attribute.record;
}

Result<Value> read(const Attribute &attribute, const QString &text)
{
    const QString option = QString::fromLatin1(attribute.option);
    // Turns a Result of any value type into a Result<Value>, keeping the error.
    const auto wrap = [](auto result) -> Result<Value> {
        if (!result)
            return result.error();
        return Value(std::move(result).value());
    };
    switch (attribute.form) {
    case Form::Text:
        return Value(text);
    case Form::Decimal:
        return wrap(InputValues::decimal(text, option));
    case Form::AmountType: {
        Result<int> type = InputValues::amountType(text, option);
        if (!type)
            return type.error();
        return Value(std::int64_t(type.value()));
    }
    case Form::RoundingMode:
    case Form::RoundingInterval: {
        // The bounds are 0 and 7 for the mode and 0 and 10 for the interval, matching the table's
        // value names.
        Result<int> code
            = InputValues::integer(text, option, 0, attribute.form == Form::RoundingMode ? 7 : 10);
        if (!code)
            return code.error();
        return Value(std::int64_t(code.value()));
    }
    case Form::Time:
        return wrap(InputValues::timestamp(text, option));
    case Form::Flag:
        return wrap(InputValues::yesNo(text, option));
    }
    return Value();
}

} // namespace

std::vector<OptionSpec> AttributeChanges::options(Kind kind, bool withName)
{
    std::vector<OptionSpec> result;
    for (const Attribute &attribute : attributes)
        if (offered(attribute, kind) && (withName || attribute.key != "name"))
            result.push_back({QString::fromLatin1(attribute.option), QString::fromLatin1(attribute.valueName),
                attribute.helpKey});
    return result;
}

Result<AttributeChanges> AttributeChanges::fromArguments(const Arguments &arguments, Kind kind)
{
    AttributeChanges changes;
    for (const Attribute &attribute : attributes) {
        if (!offered(attribute, kind))
            continue;
        const std::optional<QString> text = arguments.value(QString::fromLatin1(attribute.option));
        if (!text)
            continue;
        // isNone is checked before any parsing, so "--note" with such text stores an empty Value,
        // not the text.
        if (attribute.noneAllowed && InputValues::isNone(*text)) {
            changes.values_.emplace_back(attribute.key, Value());
            continue;
        }
        Result<Value> value = read(attribute, *text);
        // The first option that fails to parse ends the call, and no changes are returned.
        if (!value)
            return value.error();
        // read gives a bool for a flag; it goes to archiviert_ and not into the pairs.
        if (attribute.form == Form::Flag)
            changes.archiviert_ = std::get<bool>(value.value());
        else
            changes.values_.emplace_back(attribute.key, std::move(value).value());
    }
    return changes;
}

bool AttributeChanges::sets(std::string_view key) const
{
    for (const auto &[changed, value] : values_)
        if (changed == key)
            return true;
    return false;
}

// Each key appears at most once among the pairs, since the table's keys differ. A key not given
// falls back to the object's current value.
Value AttributeChanges::valueAfter(const OLBillableEntity &object, std::string_view key) const
{
    for (const auto &[changed, value] : values_)
        if (changed == key)
            return value;
    return object.valueForKey(key);
}

Status AttributeChanges::applyTo(OLBillableEntity &object) const
{
    // Start and stop are checked against what the object already holds, so a new stop alone that
    // is earlier than the stored start is refused. When either side is not a Timestamp, for
    // example after it was cleared, no check is made.
    if (sets("startZeit") || sets("stopZeit")) {
        const Value start = valueAfter(object, "startZeit");
        const Value stop = valueAfter(object, "stopZeit");
        const Timestamp *begins = std::get_if<Timestamp>(&start);
        const Timestamp *ends = std::get_if<Timestamp>(&stop);
        if (begins && ends && *ends < *begins)
            return CliFailure::usage(CliFailure::text(
                "CLI_ERROR_STOP_BEFORE_START", {ValueForms::isoLocal(*ends), ValueForms::isoLocal(*begins)}));
    }
    // Nothing is set until the check has passed, so a refused change leaves the object as it was.
    for (const auto &[key, value] : values_)
        object.setValue(key, value);
    if (archiviert_)
        object.setArchiviert(*archiviert_);
    return success();
}
