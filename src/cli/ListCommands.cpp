// list and show: the lists of the application and every value of one object.
#include "cli/CliFailure.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/InputValues.h"
#include "cli/JsonWriter.h"
#include "cli/ObjectOutput.h"
#include "cli/RecordFilter.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLCoreDataPredicates.h"
#include "model/OLEintrag.h"
#include "model/SortTags.h"

namespace {

const QString clientOption = QStringLiteral("--client");
const QString jobOption = QStringLiteral("--job");
const QString hideOption = QStringLiteral("--hide-archived");
const QString sortOption = QStringLiteral("--sort");

const OptionSpec sortSpec{sortOption, QStringLiteral("TAG"), "CLI_OPTION_SORT"};
const OptionSpec hideSpec{hideOption, {}, "CLI_OPTION_FILTER_HIDE_ARCHIVED"};

// Without --sort the entity's initial sort keys are used. A given tag must be a whole number from
// 0 to 99, which SortTags turns into the sort keys for that entity; anything else is a usage
// error.
Result<std::vector<SortDescriptor>> sortKeys(const Invocation &invocation, std::string_view entityName)
{
    const std::optional<QString> tag = invocation.arguments.value(sortOption);
    if (!tag)
        return SortTags::initialSortKeys(entityName);
    Result<int> number = InputValues::integer(*tag, sortOption, 0, 99);
    if (!number)
        return number.error();
    return SortTags::sortKeys(entityName, number.value());
}

// Text output is ObjectOutput's table. JSON output is one array for the whole list, so an empty
// list gives "[]" and a line feed.
void print(
    const Invocation &invocation, std::string_view entityName, const std::vector<ManagedObject *> &objects)
{
    if (!invocation.json()) {
        ObjectOutput::table(invocation.out, entityName, objects);
        return;
    }
    JsonWriter writer(invocation.out);
    writer.beginArray();
    for (const ManagedObject *object : objects)
        ObjectOutput::json(writer, *object);
    writer.endArray();
}

// The clients, jobs and tasks lists narrow as their views do: by the chosen parents' names and the
// hide-archived flag, each with the view's own predicate builder.
std::optional<Predicate> levelPredicate(std::string_view entityName, const Arguments &arguments)
{
    // Clients narrow only by hide-archived. Jobs narrow by client name only when --client is
    // given. For tasks the name predicate is tried first with the client and job names, and when
    // it yields no predicate, the plain task filter with hide-archived is used instead.
    const bool hide = arguments.has(hideOption);
    const std::optional<QString> client = arguments.value(clientOption);
    if (entityName == OLAuftraggeber::entityName)
        return OLCoreDataPredicates::predicateFuerAuftraggeberMitFilter(nullptr, hide);
    if (entityName == OLAuftrag::entityName) {
        if (client)
            return OLCoreDataPredicates::predicateFuerAuftraggeberNameGleich(*client, hide, false);
        return OLCoreDataPredicates::predicateFuerAuftraegeMitFilter(nullptr, hide);
    }
    if (std::optional<Predicate> names = OLCoreDataPredicates::predicateFuerAufgabenAuftraggeberNameGleich(
            client, arguments.value(jobOption), hide, false))
        return names;
    return OLCoreDataPredicates::predicateFuerAufgabeMitFilter(nullptr, hide);
}

// Jobs and tasks take --client and only tasks take --job, matching what levelPredicate reads.
// Every level list also takes hide-archived, sort and JSON options, and no operands.
Command listLevel(const char *plural, std::string_view entityName, std::string_view summaryKey)
{
    std::vector<OptionSpec> options;
    if (entityName != OLAuftraggeber::entityName)
        options.push_back({clientOption, QStringLiteral("NAME"), "CLI_OPTION_FILTER_CLIENT"});
    if (entityName == OLAufgabe::entityName)
        options.push_back({jobOption, QStringLiteral("NAME"), "CLI_OPTION_FILTER_JOB"});
    options.insert(options.end(), {hideSpec, sortSpec, CommandSupport::jsonOption()});
    return {{QStringLiteral("list"), QString::fromLatin1(plural)}, {}, summaryKey, std::move(options), 0, 0,
        [entityName](Invocation &invocation) -> Status {
            // The sort tag is checked before the store is opened, so a bad tag fails without
            // reading anything.
            Result<std::vector<SortDescriptor>> order = sortKeys(invocation, entityName);
            if (!order)
                return order.error();
            return CommandSupport::reading([&](ObjectContext &context, const EntityResolver &) -> Status {
                const std::optional<Predicate> predicate = levelPredicate(entityName, invocation.arguments);
                // When levelPredicate gives no predicate, fetch receives a null pointer in its
                // place.
                print(invocation, entityName,
                    context.fetch(entityName, predicate ? &*predicate : nullptr, order.value()));
                return success();
            });
        }};
}

// The record filter and the sort tag are both checked before reading. RecordFilter both reads its
// own options and fetches the records in the chosen order.
Command listRecords()
{
    std::vector<OptionSpec> options = RecordFilter::options();
    options.insert(options.end(), {sortSpec, CommandSupport::jsonOption()});
    return {{QStringLiteral("list"), QStringLiteral("records")}, {}, "CLI_HELP_LIST_RECORDS",
        std::move(options), 0, 0, [](Invocation &invocation) -> Status {
            Result<RecordFilter> filter = RecordFilter::fromArguments(invocation.arguments);
            if (!filter)
                return filter.error();
            Result<std::vector<SortDescriptor>> order = sortKeys(invocation, OLEintrag::entityName);
            if (!order)
                return order.error();
            return CommandSupport::reading([&](ObjectContext &context, const EntityResolver &) -> Status {
                const std::vector<OLEintrag *> records = filter->records(context, order.value());
                // The records are copied into a vector of ManagedObject pointers because print
                // takes the base type shared by every list.
                print(invocation, OLEintrag::entityName,
                    std::vector<ManagedObject *>(records.begin(), records.end()));
                return success();
            });
        }};
}

// resolver.any accepts an identifier of any kind or a client, job or task name path, and its error
// is returned when the reference is unknown or ambiguous. With JSON a single object is written,
// not wrapped in an array.
Command show()
{
    return {{QStringLiteral("show")}, QStringLiteral("REF"), "CLI_HELP_SHOW", {CommandSupport::jsonOption()},
        1, 1, [](Invocation &invocation) -> Status {
            return CommandSupport::reading([&](ObjectContext &, const EntityResolver &resolver) -> Status {
                Result<ManagedObject *> object = resolver.any(CommandSupport::operand(invocation, 0));
                if (!object)
                    return object.error();
                if (invocation.json()) {
                    JsonWriter writer(invocation.out);
                    ObjectOutput::json(writer, *object.value());
                } else {
                    ObjectOutput::showText(invocation.out, *object.value());
                }
                return success();
            });
        }};
}

} // namespace

namespace Commands {

std::vector<Command> lists()
{
    return {
        listLevel("clients", OLAuftraggeber::entityName, "CLI_HELP_LIST_CLIENTS"),
        listLevel("jobs", OLAuftrag::entityName, "CLI_HELP_LIST_JOBS"),
        listLevel("tasks", OLAufgabe::entityName, "CLI_HELP_LIST_TASKS"),
        listRecords(),
        show(),
    };
}

} // namespace Commands
