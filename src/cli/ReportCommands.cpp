// totals and the exports of the listed records.
#include "cli/CliFailure.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/JsonWriter.h"
#include "cli/RecordFilter.h"
#include "cli/SortTags.h"
#include "model/OLEintrag.h"
#include "util/DecimalFormatting.h"
#include "util/DurationTexts.h"

namespace {

const OptionSpec jsonSpec{QStringLiteral("--json"), {}, "CLI_OPTION_JSON"};

// The totals of the records list, over the records it shows: the seconds added unrounded (the clock
// form), the hours rounded per record and then added (the decimal form), and the revenue of each.
struct Totals {
    std::int64_t count = 0;
    double totalSeconds = 0;
    Decimal totalHoursRoundedDecimal;
    Decimal totalRevenue;
    Decimal totalRevenueDecimal;

    static Totals of(std::span<OLEintrag *const> records)
    {
        Totals totals;
        for (const OLEintrag *record : records) {
            const OLBillableEntity::Summen summen = record->abrechnung(true);
            ++totals.count;
            totals.totalSeconds += summen.totalSeconds;
            totals.totalHoursRoundedDecimal
                = totals.totalHoursRoundedDecimal + record->totalHoursRoundedDecimal();
            totals.totalRevenue = totals.totalRevenue + summen.totalRevenue;
            totals.totalRevenueDecimal = totals.totalRevenueDecimal + summen.totalRevenueDecimal;
        }
        return totals;
    }

    QString clockText() const { return formatNSTimeIntervalAsNSString(totalSeconds, MINUTES_ACCURACY); }
    QString hoursText() const
    {
        return decimalNumberToCurrencyStringWithoutSymbol(totalHoursRoundedDecimal) + QLatin1Char('h');
    }
};

Command totals()
{
    std::vector<OptionSpec> options = RecordFilter::options();
    options.push_back(jsonSpec);
    return {{QStringLiteral("totals")}, {}, "CLI_HELP_TOTALS", std::move(options), 0, 0,
        [](Invocation &invocation) -> Status {
            Result<RecordFilter> filter = RecordFilter::fromArguments(invocation.arguments);
            if (!filter)
                return filter.error();
            return CommandSupport::reading([&](ObjectContext &context, const EntityResolver &) -> Status {
                const Totals totals = Totals::of(filter->records(context, {}));
                const QString revenue = decimalNumberToCurrencyStringWithoutSymbol(totals.totalRevenue);
                const QString revenueDecimal
                    = decimalNumberToCurrencyStringWithoutSymbol(totals.totalRevenueDecimal);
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
                qsizetype width = 0;
                for (const auto &[key, text] : rows)
                    width = std::max(width, CliFailure::text(key).size());
                for (const auto &[key, text] : rows)
                    invocation.out << CliFailure::text(key).leftJustified(width + 2) << text << '\n';
                return success();
            });
        }};
}

} // namespace

namespace Commands {

std::vector<Command> reports()
{
    return {totals()};
}

} // namespace Commands
