// totals and the exports of the listed records.
#include "cli/CliFailure.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/InputValues.h"
#include "cli/JsonWriter.h"
#include "cli/RecordFilter.h"
#include "cli/TerminalText.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "model/RecordListTotals.h"
#include "reports/InvoiceHandoff.h"
#include "reports/OLExportUtil.h"
#include "reports/OLPDFWriter.h"
#include "reports/OLPdfLayouts.h"
#include "reports/ReportChoices.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "store/ObjectContext.h"
#include "util/DecimalFormatting.h"
#include "util/Localization.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>

#include <unistd.h>

namespace {

// Option names shared by the export commands; outputOption names the target file of both exports.
const QString outputOption = QStringLiteral("--output");
const QString layoutOption = QStringLiteral("--layout");

// The reports follow the user's settings, as in the application.
ReportChoices choices()
{
    // Read anew on each call, so every report uses the settings as they are when it runs.
    return ReportChoices::of(OLBenutzerEinstellungen::sharedInstance());
}

Command totals()
{
    // The totals command takes the record filter's options plus the JSON switch.
    std::vector<OptionSpec> options = RecordFilter::options();
    options.push_back(CommandSupport::jsonOption());
    return {{QStringLiteral("totals")}, {}, "CLI_HELP_TOTALS", std::move(options), 0, 0,
        [](Invocation &invocation) -> Status {
            Result<RecordFilter> filter = RecordFilter::fromArguments(invocation.arguments);
            if (!filter)
                return filter.error();
            return CommandSupport::reading([&](ObjectContext &context, const EntityResolver &) -> Status {
                // Totals need no order, so the records are fetched without sort keys.
                const RecordListTotals totals = RecordListTotals::of(filter->records(context, {}));
                // Both revenue texts are formatted once and serve the JSON and the text output
                // alike.
                const QString revenue = decimalNumberToCurrencyStringWithoutSymbol(totals.totalRevenue);
                const QString revenueDecimal
                    = decimalNumberToCurrencyStringWithoutSymbol(totals.totalRevenueDecimal);
                // The JSON keys match names in PropertyKeys' billing list, such as
                // totalHoursString and totalRevenueString.
                if (invocation.json()) {
                    JsonWriter writer(invocation.out);
                    writer.beginObject();
                    writer.key("count");
                    writer.integer(totals.count);
                    writer.key("totalSeconds");
                    writer.number(totals.totalSeconds);
                    writer.key("totalHoursRoundedDecimal");
                    writer.value(totals.totalHoursRoundedDecimal);
                    writer.key("totalRevenue");
                    writer.value(totals.totalRevenue);
                    writer.key("totalRevenueDecimal");
                    writer.value(totals.totalRevenueDecimal);
                    writer.key("totalHoursString");
                    writer.string(totals.clockText());
                    writer.key("totalHoursDecimalStringWithSymbol");
                    writer.string(totals.hoursText());
                    writer.key("totalRevenueString");
                    writer.string(revenue);
                    writer.key("totalRevenueDecimalString");
                    writer.string(revenueDecimal);
                    writer.endObject();
                    return success();
                }
                const std::pair<std::string_view, QString> rows[] = {
                    {"CLI_TOTALS_COUNT", QString::number(totals.count)},
                    {"CLI_TOTALS_DURATION", totals.clockText()},
                    {"CLI_TOTALS_HOURS", totals.hoursText()},
                    {"CLI_TOTALS_REVENUE", revenue},
                    {"CLI_TOTALS_REVENUE_DECIMAL", revenueDecimal},
                };
                // Labels are padded to the longest localized label plus two: with a longest label
                // of 12 characters, every value starts at column 14.
                qsizetype width = 0;
                for (const auto &[key, text] : rows)
                    width = std::max(width, CliFailure::text(key).size());
                for (const auto &[key, text] : rows)
                    invocation.out << CliFailure::text(key).leftJustified(width + 2) << text << '\n';
                return success();
            });
        }};
}

std::vector<OptionSpec> filterAnd(std::initializer_list<OptionSpec> more)
{
    std::vector<OptionSpec> options = RecordFilter::options();
    // The filter options come first, followed by the extra options in the given order.
    options.insert(options.end(), more);
    return options;
}

// A file or a pipe gets the export's exact bytes; a terminal would obey the control characters of a
// name or note.
bool isTerminal(QIODevice &device)
{
    const auto *file = qobject_cast<QFile *>(&device);
    // Only a QFile with an open handle can count as a terminal; any other device, such as a
    // buffer, is treated as not a terminal and gets the raw bytes.
    return file && file->handle() >= 0 && ::isatty(file->handle());
}

// The export view lists the records in the order of the stored PDF layout; its CSV follows that order.
Command exportCsv()
{
    return {{QStringLiteral("export"), QStringLiteral("csv")}, {}, "CLI_HELP_EXPORT_CSV",
        filterAnd({{outputOption, QStringLiteral("FILE"), "CLI_OPTION_CSV_OUTPUT", QStringLiteral("-o")}}), 0,
        0, [](Invocation &invocation) -> Status {
            Result<RecordFilter> filter = RecordFilter::fromArguments(invocation.arguments);
            if (!filter)
                return filter.error();
            const std::optional<QString> file = invocation.arguments.value(outputOption);
            return CommandSupport::reading([&](ObjectContext &context, const EntityResolver &) -> Status {
                const std::vector<OLEintrag *> records = filter->records(context,
                    OLPdfLayouts::sortierungFuerLayout(
                        OLBenutzerEinstellungen::sharedInstance().pdfExportLayout()));
                // With --output the CSV is written straight to that file.
                if (file)
                    return OLExportUtil::schreibeCSVExportFuerEintraege(records, *file, choices());
                // Flushing the text stream first keeps anything it still holds ahead of the bytes
                // written to the device below.
                invocation.out.flush();
                if (!isTerminal(invocation.outDevice))
                    return OLExportUtil::schreibeCSVExportFuerEintraege(
                        records, invocation.outDevice, choices());
                // For a terminal the export is written to memory first, so its text can be escaped
                // before it is printed.
                QBuffer csv;
                csv.open(QIODevice::WriteOnly);
                if (Status written = OLExportUtil::schreibeCSVExportFuerEintraege(records, csv, choices());
                    !written)
                    return written;
                // The export ends its lines with a carriage return, which on a terminal would write
                // every line over the one before.
                invocation.out << TerminalText::escapedLines(
                    QString::fromUtf8(csv.data()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
                return success();
            });
        }};
}

Command exportPdf()
{
    Command command{{QStringLiteral("export"), QStringLiteral("pdf")}, {}, "CLI_HELP_EXPORT_PDF",
        filterAnd({{layoutOption, QStringLiteral("0..3"), "CLI_OPTION_PDF_LAYOUT"},
            {outputOption, QStringLiteral("FILE"), "CLI_OPTION_PDF_OUTPUT", QStringLiteral("-o")}}),
        0, 0, [](Invocation &invocation) -> Status {
            // The layout and the output file are both required and are checked before the filter,
            // so their errors are reported first.
            Result<QString> layoutText = CommandSupport::required(invocation, layoutOption);
            if (!layoutText)
                return layoutText.error();
            // Layout numbers outside 0 to 3 fail here; the same number chooses both the sort order
            // of the records and the PDF writer.
            Result<int> layout = InputValues::integer(layoutText.value(), layoutOption, 0, 3);
            if (!layout)
                return layout.error();
            Result<QString> file = CommandSupport::required(invocation, outputOption);
            if (!file)
                return file.error();
            Result<RecordFilter> filter = RecordFilter::fromArguments(invocation.arguments);
            if (!filter)
                return filter.error();
            return CommandSupport::reading([&](ObjectContext &context, const EntityResolver &) -> Status {
                const std::vector<OLEintrag *> records
                    = filter->records(context, OLPdfLayouts::sortierungFuerLayout(layout.value()));
                // The writer for the chosen layout draws the PDF straight into the given file
                // path.
                return OLPdfLayouts::writerFuerLayout(layout.value())
                    .erstellePDFDateiImPfad(file.value(), records, choices());
            });
        }};
    // Reports are drawn with fonts, which need the graphical side of Qt (without a display).
    command.needsGui = true;
    return command;
}

// The object a filter dropdown of the records view would have chosen for a name: the first of that
// exact name in the dropdown's order (by name). None when no object bears the name.
template <class T> T *chosen(const ObjectContext &context, const std::optional<QString> &name)
{
    // A filter without this name gives no object for that level.
    if (!name)
        return nullptr;
    const SortDescriptor byName[] = {{QStringLiteral("name"), true, true}};
    // The name must match exactly under QString equality, so when two objects share a name, the
    // first in name order wins.
    for (ManagedObject *object : context.fetch(T::entityName, nullptr, byName))
        if (static_cast<T *>(object)->name() == *name)
            return static_cast<T *>(object);
    return nullptr;
}

Command invoiceUrl()
{
    // Takes only the record filter's options.
    return {{QStringLiteral("invoice-url")}, {}, "CLI_HELP_INVOICE_URL", filterAnd({}), 0, 0,
        [](Invocation &invocation) -> Status {
            // A week, month or year option fills both ends, as do --from and --to given together;
            // --from or --to alone fails the check below.
            Result<RecordFilter> filter = RecordFilter::fromArguments(invocation.arguments);
            if (!filter)
                return filter.error();
            // The hand-off carries the period, so there must be one with both ends.
            if (!filter->from() || !filter->to())
                return CliFailure::usage(CliFailure::text("CLI_ERROR_INVOICE_PERIOD"));
            return CommandSupport::reading([&](ObjectContext &context, const EntityResolver &) -> Status {
                // The records follow the sort of the stored PDF layout, as the CSV export without
                // --layout does.
                const std::vector<OLEintrag *> records = filter->records(context,
                    OLPdfLayouts::sortierungFuerLayout(
                        OLBenutzerEinstellungen::sharedInstance().pdfExportLayout()));
                // Invoiced time must not be invoiced again: archived records block the hand-off.
                if (InvoiceHandoff::checkForArchivierteEintraege(records))
                    return CliFailure::failed(Localization::text("ALERT_TEXT_EXPORT_ARCHIVED_RECORDS"));
                // Each level is chosen from its own name alone, independently of the others, in
                // the order task, job, client.
                const InvoiceHandoff::FilterChoice choice{chosen<OLAufgabe>(context, filter->taskName()),
                    chosen<OLAuftrag>(context, filter->jobName()),
                    chosen<OLAuftraggeber>(context, filter->clientName())};
                // Both period ends are present here, because the check before the read returns
                // otherwise.
                const InvoiceHandoff::Request request{*filter->from(), *filter->to(),
                    InvoiceHandoff::felderFuerFilter(choice), InvoiceHandoff::summenFuerEintraege(records)};
                // The URL is converted from Latin-1 and printed on a line of its own.
                invocation.out << QString::fromLatin1(InvoiceHandoff::url(InvoiceHandoff::importCommand,
                    request)) << '\n';
                return success();
            });
        }};
}

} // namespace

namespace Commands {

std::vector<Command> reports()
{
    // The report commands come in this order: totals, CSV export, PDF export, invoice URL.
    return {totals(), exportCsv(), exportPdf(), invoiceUrl()};
}

} // namespace Commands
