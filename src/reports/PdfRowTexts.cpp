/*
 * Turns one record into the texts of its table row and adds records into the sums of week and
 * group blocks. row reads the rounded start and stop, the effective deduction and surcharge, and
 * the hours and revenue in the form the choices ask for. Sums keeps decimal hours, revenue and
 * seconds side by side, so a total in hours and minutes comes from summed seconds rather than
 * summed decimal hours.
 */
#include "reports/PdfRowTexts.h"

#include "model/OLEintrag.h"
#include "util/DateTexts.h"
#include "util/DecimalFormatting.h"
#include "util/DurationTexts.h"

#include <cstdint>
#include <optional>

namespace {

// Durations in reports read as total hours and minutes ("27h 30m").
constexpr int hoursAndMinutes = 0;

// The stored kind of an adjustment; a record without a kind counts as money.
enum AmountType : std::int32_t { money = 0, minutes = 1 };

// A surcharge or deduction as the table shows it: only an amount above zero; money only beside
// the revenue it changes, minutes always, since they change the hours.
QString adjustment(
    const std::optional<Decimal> &amount, std::optional<std::int32_t> type, QChar sign, bool withRevenue)
{
    // No amount, zero or a negative amount shows nothing.
    if (!amount || !(*amount > Decimal()))
        return {};
    switch (type.value_or(money)) {
    case money:
        return withRevenue ? sign + decimalNumberToCurrencyStringWithoutSymbol(amount) : QString();
    case minutes:
        return sign
            + formatNSTimeIntervalAsNSString((*amount * Decimal::fromInt(60)).toDouble(), hoursAndMinutes);
    // Any other stored kind shows nothing.
    default:
        return {};
    }
}

} // namespace

namespace PdfRowTexts {

Row row(const OLEintrag &eintrag, const ReportChoices &choices)
{
    const bool withRevenue = choices.pdfRevenue;
    const bool decimalHours = choices.decimalHours;
    const auto timeText = [&choices](const std::optional<Timestamp> &t) {
        return t ? formattedShortTimestampString(*t, choices.clock24h) : QString();
    };
    Row texts;
    const std::optional<Timestamp> start = eintrag.gerundeteStartZeit();
    if (start)
        texts.date = localizedDayName(*start) + QLatin1Char(' ') + formattedShortDateString(*start);
    texts.start = timeText(start);
    texts.stop = timeText(eintrag.gerundeteStopZeit());
    texts.deduction
        = adjustment(eintrag.effektiverAbzug(), eintrag.effektiverAbzugTyp(), QLatin1Char('-'), withRevenue);
    texts.surcharge = adjustment(
        eintrag.effektiverZuschlag(), eintrag.effektiverZuschlagTyp(), QLatin1Char('+'), withRevenue);
    texts.hours = decimalHours
        ? decimalNumberToCurrencyStringWithoutSymbol(eintrag.totalHoursRoundedDecimal())
        : eintrag.totalHoursString();
    // Without revenue the revenue cell stays empty.
    if (withRevenue)
        texts.revenue = decimalHours ? eintrag.totalRevenueDecimalString()
                                     : decimalNumberToCurrencyStringWithoutSymbol(eintrag.totalRevenue());
    return texts;
}

void Sums::add(const OLEintrag &eintrag, bool decimalHours)
{
    hours_ = hours_ + eintrag.totalHoursRoundedDecimal();
    // The decimal-hours choice picks which revenue is summed, the same one the rows show.
    revenue_ = revenue_ + (decimalHours ? eintrag.totalRevenueDecimal() : eintrag.totalRevenue());
    seconds_ += eintrag.totalSeconds();
}

QString Sums::hoursText(bool decimalHours) const
{
    return decimalHours ? decimalNumberToCurrencyStringWithoutSymbol(hours_)
                        : formatNSTimeIntervalAsNSString(seconds_, hoursAndMinutes);
}

QString Sums::revenueText() const
{
    return decimalNumberToCurrencyStringWithoutSymbol(revenue_);
}

} // namespace PdfRowTexts
