// Durations and revenue of records, and their totals over tasks, jobs and clients. Everything is
// computed on each read from the stored values and the present time.
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "model/OLFilter.h"
#include "model/OLFilterUtil.h"
#include "store/OLCoreDataPredicates.h"
#include "util/Clock.h"
#include "util/DateTexts.h"
#include "util/DecimalFormatting.h"
#include "util/DurationTexts.h"
#include "util/PeriodBounds.h"

namespace {

// Total hours and minutes ("27h 30m"): the accuracy that selects neither days nor whole hours.
constexpr int hoursAndMinutes = 0;

Decimal hoursOf(double seconds)
{
    return Decimal::fromDouble(seconds) / Decimal::fromInt(3600);
}

// Money is rounded to the cent with the banker's rule.
Decimal money(const Decimal &amount)
{
    return amount.roundedBankers(2);
}

// The revenue of a record from its hours: hours times the rate, then money surcharges and
// deductions once per record, whether or not a rate applies.
Decimal revenueFromHours(const OLEintrag &record, const Decimal &hours)
{
    Decimal revenue;
    if (const std::optional<Decimal> rate = record.effektiverStundensatz())
        revenue = money(hours * *rate);
    if (record.effektiverZuschlagTyp().value_or(0) == 0)
        if (const std::optional<Decimal> surcharge = record.effektiverZuschlag())
            revenue = revenue + *surcharge;
    if (record.effektiverAbzugTyp().value_or(0) == 0)
        if (const std::optional<Decimal> deduction = record.effektiverAbzug())
            revenue = revenue - *deduction;
    return revenue;
}

QString shortDate(std::optional<Timestamp> t)
{
    return t ? formattedShortDateString(*t) : QString();
}

template <class Records> double sumOfSeconds(const Records &records)
{
    double seconds = 0;
    for (const OLEintrag *record : records)
        seconds += record->totalSeconds();
    return seconds;
}

template <class Records, class Revenue> Decimal sumOfRevenue(const Records &records, Revenue revenue)
{
    Decimal sum;
    for (const OLEintrag *record : records)
        sum = sum + (record->*revenue)();
    return sum;
}

std::vector<OLEintrag *> filtered(const ObjectSet<OLEintrag> &records)
{
    const OLFilter *filter = OLFilterUtil::sharedInstance().filter();
    if (!filter)
        return records.toVector();
    const std::optional<Predicate> lets = OLCoreDataPredicates::predicateFuerEintraegeMitFilter(filter, true);
    if (!lets)
        return records.toVector();
    std::vector<OLEintrag *> through;
    for (OLEintrag *record : records)
        if (lets->evaluate(*record))
            through.push_back(record);
    return through;
}

} // namespace

// Texts and hours shared by records and levels.

Decimal OLBillableEntity::totalHours() const
{
    return hoursOf(totalSeconds());
}

Decimal OLBillableEntity::totalHoursRoundedDecimal() const
{
    return money(totalHours());
}

QString OLBillableEntity::totalHoursString() const
{
    return formatNSTimeIntervalAsNSString(totalSeconds(), hoursAndMinutes);
}

QString OLBillableEntity::totalHoursStringForExport() const
{
    return formatNSTimeIntervalAsNSStringForExport(totalSeconds(), hoursAndMinutes);
}

QString OLBillableEntity::totalHoursDecimalStringForExport() const
{
    return decimalNumberToCurrencyStringWithoutSymbol(totalHours());
}

QString OLBillableEntity::totalHoursDecimalStringWithSymbol() const
{
    return formatNSTimeIntervalAsDecimalStringWithSymbol(totalSeconds());
}

QString OLBillableEntity::totalRevenueString() const
{
    return decimalNumberToCurrencyStringWithoutSymbol(totalRevenue());
}

QString OLBillableEntity::totalRevenueWithCurrency() const
{
    return decimalNumberToCurrencyStringWithSymbol(totalRevenue());
}

QString OLBillableEntity::totalRevenueDecimalString() const
{
    return decimalNumberToCurrencyStringWithoutSymbol(totalRevenueDecimal());
}

Decimal OLLevelEntity::totalHoursFiltered() const
{
    return hoursOf(totalSecondsFiltered());
}

// Records.

QString OLEintrag::beginShortDateString() const
{
    return shortDate(gerundeteStartZeit());
}

QString OLEintrag::endShortDateString() const
{
    return shortDate(gerundeteStopZeit());
}

double OLEintrag::totalSeconds() const
{
    const std::optional<Timestamp> start = gerundeteStartZeit();
    const std::optional<Timestamp> stop = gerundeteStopZeit();
    const Timestamp now = start && stop ? Timestamp() : Clock::now();
    // A record without a start counts from the present minute; a running one to the present moment.
    double seconds = stop.value_or(now).secondsSince(start ? *start : dateWithoutSeconds(now));
    if (effektiverZuschlagTyp().value_or(0) == 1)
        if (const std::optional<Decimal> surcharge = effektiverZuschlag())
            seconds += surcharge->toDouble() * 60;
    if (effektiverAbzugTyp().value_or(0) == 1)
        if (const std::optional<Decimal> deduction = effektiverAbzug())
            seconds -= deduction->toDouble() * 60;
    return seconds;
}

Decimal OLEintrag::totalRevenue() const
{
    return revenueFromHours(*this, totalHours());
}

Decimal OLEintrag::totalRevenueDecimal() const
{
    return revenueFromHours(*this, totalHoursRoundedDecimal());
}

// Tasks and jobs: over their own records (a job's are all records booked on it, with or without a task).

double OLAufgabe::totalSeconds() const
{
    return sumOfSeconds(eintraege());
}

Decimal OLAufgabe::totalRevenue() const
{
    return sumOfRevenue(eintraege(), &OLEintrag::totalRevenue);
}

Decimal OLAufgabe::totalRevenueDecimal() const
{
    return sumOfRevenue(eintraege(), &OLEintrag::totalRevenueDecimal);
}

std::vector<OLEintrag *> OLAufgabe::eintraegeFiltered() const
{
    return filtered(eintraege());
}

double OLAufgabe::totalSecondsFiltered() const
{
    return sumOfSeconds(eintraegeFiltered());
}

double OLAuftrag::totalSeconds() const
{
    return sumOfSeconds(eintraege());
}

Decimal OLAuftrag::totalRevenue() const
{
    return sumOfRevenue(eintraege(), &OLEintrag::totalRevenue);
}

Decimal OLAuftrag::totalRevenueDecimal() const
{
    return sumOfRevenue(eintraege(), &OLEintrag::totalRevenueDecimal);
}

std::vector<OLEintrag *> OLAuftrag::eintraegeFiltered() const
{
    return filtered(eintraege());
}

double OLAuftrag::totalSecondsFiltered() const
{
    return sumOfSeconds(eintraegeFiltered());
}

// Clients: over their jobs, so records filed under the client only directly are not counted.

double OLAuftraggeber::totalSeconds() const
{
    double seconds = 0;
    for (const OLAuftrag *job : auftraege())
        seconds += job->totalSeconds();
    return seconds;
}

double OLAuftraggeber::totalSecondsFiltered() const
{
    double seconds = 0;
    for (const OLAuftrag *job : auftraege())
        seconds += job->totalSecondsFiltered();
    return seconds;
}

Decimal OLAuftraggeber::totalRevenue() const
{
    Decimal sum;
    for (const OLAuftrag *job : auftraege())
        sum = sum + job->totalRevenue();
    return sum;
}

Decimal OLAuftraggeber::totalRevenueDecimal() const
{
    Decimal sum;
    for (const OLAuftrag *job : auftraege())
        sum = sum + job->totalRevenueDecimal();
    return sum;
}
