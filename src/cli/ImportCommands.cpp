// import of records from our own CSV and the exports of other time trackers.
#include "cli/CliFailure.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "import/ImportPlanner.h"
#include "import/ImportReader.h"
#include "import/ImportSummary.h"
#include "import/RecordImport.h"
#include "store/ObjectContext.h"

namespace {

const QString fromOption = QStringLiteral("--from");
const QString dryRunOption = QStringLiteral("--dry-run");
const QString mapOption = QStringLiteral("--map");
const QString skipRefusedOption = QStringLiteral("--skip-refused");

// Without --from the result is an empty optional rather than an error, and the kind is left to
// ImportReader::readFile. A word that ImportKinds does not know is a usage error that shows the
// word.
Result<std::optional<ImportKind>> kindAsked(const Invocation &invocation)
{
    const std::optional<QString> word = invocation.arguments.value(fromOption);
    if (!word)
        return std::optional<ImportKind>();
    if (const std::optional<ImportKind> kind = ImportKinds::fromWord(*word))
        return kind;
    return CliFailure::usage(CliFailure::text("RECORD_IMPORT_ERROR_KIND", {*word}));
}

// Without --map the mapping is an empty TagMapping. A map text that fails to parse becomes a usage
// error carrying the parser's own message.
Result<TagMapping> mappingAsked(const Invocation &invocation)
{
    const std::optional<QString> text = invocation.arguments.value(mapOption);
    if (!text)
        return TagMapping{};
    Result<TagMapping> mapping = TagMapping::parse(*text);
    if (!mapping)
        return CliFailure::usage(mapping.error().message);
    return mapping;
}

void printSummary(const Invocation &invocation, const ImportFile &file, const ImportPlan &plan)
{
    for (const QString &line : ImportSummary::lines(file, plan))
        invocation.out << line << '\n';
    invocation.out.flush();
}

// Nothing changes on a dry run, and nothing while a line is refused unless the user accepts the rest.
Status preview(const Invocation &invocation, const ImportFile &file)
{
    // This path is reached either with --dry-run or when lines were refused without
    // --skip-refused. The plan is made and printed in a reading context only. Without --dry-run
    // the only way here is a refused line, so the command fails with the number of refused lines.
    // With --dry-run it prints the dry-run note and succeeds, even if lines were refused.
    return CommandSupport::reading([&](ObjectContext &context, const EntityResolver &) -> Status {
        printSummary(invocation, file, ImportPlanner::plan(context, file));
        if (!invocation.arguments.has(dryRunOption))
            return CliFailure::failed(
                CliFailure::text("RECORD_IMPORT_ERROR_REFUSED", {QString::number(file.refused.size())}));
        invocation.out << CliFailure::text("RECORD_IMPORT_DRY_RUN") << '\n';
        return success();
    });
}

Status importFile(const Invocation &invocation, const ImportFile &file)
{
    // The plan is made again inside the writing context, so it reflects the store as it is at
    // write time. If it holds neither new records nor endings, the result is a nothing-changed
    // failure and RecordImport::run is not called. The done message counts plan.records only: 3
    // new records and 2 endings print 3.
    return CommandSupport::writing(
        invocation, [&](ObjectContext &context, const EntityResolver &) -> Result<QString> {
            const ImportPlan plan = ImportPlanner::plan(context, file);
            printSummary(invocation, file, plan);
            if (plan.records.empty() && plan.endings.empty())
                return CliFailure::nothingChanged(CliFailure::text("RECORD_IMPORT_NOTHING_NEW"));
            if (Status done = RecordImport::run(context, plan); !done)
                return done.error();
            return CliFailure::text("RECORD_IMPORT_DONE", {QString::number(plan.records.size())})
                + QLatin1Char('\n');
        });
}

Command importRecords()
{
    return {{QStringLiteral("import")}, QStringLiteral("FILE"), "CLI_HELP_IMPORT",
        {{fromOption, QStringLiteral("KIND"), "CLI_OPTION_IMPORT_FROM"},
            {dryRunOption, {}, "CLI_OPTION_IMPORT_DRY_RUN"},
            {mapOption, QStringLiteral("MAP"), "CLI_OPTION_IMPORT_MAP"},
            {skipRefusedOption, {}, "CLI_OPTION_IMPORT_SKIP_REFUSED"}},
        1, 1, [](Invocation &invocation) -> Status {
            // The kind and the mapping are checked before the file is read, so a bad option fails
            // without touching the file.
            Result<std::optional<ImportKind>> kind = kindAsked(invocation);
            if (!kind)
                return kind.error();
            Result<TagMapping> mapping = mappingAsked(invocation);
            if (!mapping)
                return mapping.error();
            Result<ImportFile> file = ImportReader::readFile(
                CommandSupport::operand(invocation, 0), kind.value(), mapping.value());
            if (!file)
                return file.error();
            // With 2 refused lines and no options, the import goes to preview and fails, naming 2.
            // The same file with --skip-refused imports the remaining lines. Any run with
            // --dry-run goes to preview, whether lines were refused or not.
            const bool refusedStop = !file->refused.empty() && !invocation.arguments.has(skipRefusedOption);
            if (invocation.arguments.has(dryRunOption) || refusedStop)
                return preview(invocation, file.value());
            return importFile(invocation, file.value());
        }};
}

} // namespace

namespace Commands {

std::vector<Command> imports()
{
    return {importRecords()};
}

} // namespace Commands
