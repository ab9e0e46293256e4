// Durations and revenue of records, and their totals over tasks, jobs and clients. Everything is
// computed on each read from the stored values and the present time.
#include "model/EntityLayout.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLCoreDataPredicates.h"
#include "model/OLEintrag.h"
#include "model/OLFilter.h"
#include "model/OLFilterUtil.h"
#include "model/RecordWalk.h"
#include "util/Clock.h"
#include "util/DateTexts.h"
#include "util/DecimalFormatting.h"
#include "util/DurationTexts.h"
#include "util/PeriodBounds.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Total hours and minutes ("27h 30m"): the accuracy that selects neither days nor whole hours.
constexpr int hoursAndMinutes = 0;

// Seconds as hours. A whole number of seconds that is a multiple of 9 gives hours with at most four
// decimals, which a multiplication by 1/400 gives exactly as well, without the long division.
Decimal hoursOf(double seconds)
{
    constexpr double exactInt64 = 9007199254740992.0; // 2^53
    if (std::floor(seconds) == seconds && std::fabs(seconds) < exactInt64) {
        const auto whole = std::int64_t(seconds);
        if (whole % 9 == 0) {
            static const Decimal perNineSeconds = *Decimal::fromString("0.0025");
            return Decimal::fromInt64(whole / 9) * perNineSeconds;
        }
        return Decimal::fromInt64(whole) / Decimal::fromInt(3600);
    }
    return Decimal::fromDouble(seconds) / Decimal::fromInt(3600);
}

// Money is rounded to the cent with the banker's rule.
Decimal money(const Decimal &amount)
{
    return amount.roundedBankers(2);
}

QString shortDate(std::optional<Timestamp> t)
{
    return t ? formattedShortDateString(*t) : QString();
}

template <class Records> double sumOfSeconds(const Records &records)
{
    double seconds = 0;
    walkRecordsAhead(records, [&](const OLEintrag *record) { seconds += record->totalSeconds(); });
    return seconds;
}

OLBillableEntity::Summen sumOf(const ObjectSet<OLEintrag> &records)
{
    OLBillableEntity::Summen sum;
    walkRecordsAhead(records, [&](const OLEintrag *record) { sum += record->abrechnung(true); });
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
    PredicateScan scan(*lets);
    for (OLEintrag *record : records)
        if (scan.matches(*record))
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

Decimal OLBillableEntity::Summen::totalHoursRoundedDecimal() const
{
    return money(hoursOf(totalSeconds));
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

OLBillableEntity::Summen OLEintrag::abrechnung(bool mitUmsatz) const
{
    using namespace EntityLayout;
    const ParentLevels parents = parentLevels();
    const std::optional<OLLevelEntity::Rundung> rundung = angewandteRundung(parents);
    const std::optional<Timestamp> start = gerundeteStartZeit(rundung);
    const std::optional<Timestamp> stop = gerundeteStopZeit(rundung);
    const Timestamp now = start && stop ? Timestamp() : Clock::now();
    // A record without a start counts from the present minute; a running one to the present moment.
    double seconds = stop.value_or(now).secondsSince(start ? *start : dateWithoutSeconds(now));

    // Time amounts change the duration, money amounts the revenue; each applies once per record.
    const std::int32_t surchargeType
        = effectiveType(Attribute::zuschlag, Attribute::zuschlagTyp, parents).value_or(0);
    const std::int32_t deductionType
        = effectiveType(Attribute::abzug, Attribute::abzugTyp, parents).value_or(0);
    const std::optional<Decimal> surcharge = effectiveAmount(Attribute::zuschlag, parents);
    const std::optional<Decimal> deduction = effectiveAmount(Attribute::abzug, parents);
    if (surchargeType == 1 && surcharge)
        seconds += surcharge->toDouble() * 60;
    if (deductionType == 1 && deduction)
        seconds -= deduction->toDouble() * 60;

    Summen result;
    result.totalSeconds = seconds;
    if (!mitUmsatz)
        return result;
    const std::optional<Decimal> rate = effectiveAmount(Attribute::stundensatz, parents);
    const auto revenue = [&](const Decimal &hours) {
        Decimal r;
        if (rate)
            r = money(hours * *rate);
        if (surchargeType == 0 && surcharge)
            r = r + *surcharge;
        if (deductionType == 0 && deduction)
            r = r - *deduction;
        return r;
    };
    const Decimal hours = hoursOf(seconds);
    result.totalRevenue = revenue(hours);
    result.totalRevenueDecimal = revenue(money(hours));
    return result;
}

double OLEintrag::totalSeconds() const
{
    return abrechnung(false).totalSeconds;
}

Decimal OLEintrag::totalRevenue() const
{
    return abrechnung(true).totalRevenue;
}

Decimal OLEintrag::totalRevenueDecimal() const
{
    return abrechnung(true).totalRevenueDecimal;
}

// Levels: each total walked anew, or kept by the thread's snapshot.

thread_local OLLevelEntity::TotalsSnapshot *OLLevelEntity::TotalsSnapshot::current_ = nullptr;

OLLevelEntity::TotalsSnapshot::TotalsSnapshot()
    : outer_(std::exchange(current_, this))
{
}

OLLevelEntity::TotalsSnapshot::~TotalsSnapshot()
{
    current_ = outer_;
}

OLBillableEntity::Summen OLLevelEntity::summen() const
{
    TotalsSnapshot *snapshot = TotalsSnapshot::current_;
    if (!snapshot)
        return computedSummen();
    if (auto kept = snapshot->kept_.find(this); kept != snapshot->kept_.end())
        return kept->second;
    return snapshot->kept_.emplace(this, computedSummen()).first->second;
}

// With a snapshot the duration comes with the other totals, which the listing is about to read.
double OLLevelEntity::totalSeconds() const
{
    return TotalsSnapshot::current_ ? summen().totalSeconds : computedSeconds();
}

// Tasks and jobs: over their own records (a job's are all records booked on it, with or without a task).

double OLAufgabe::computedSeconds() const
{
    return sumOfSeconds(eintraege());
}

OLBillableEntity::Summen OLAufgabe::computedSummen() const
{
    return sumOf(eintraege());
}

std::vector<OLEintrag *> OLAufgabe::eintraegeFiltered() const
{
    return filtered(eintraege());
}

double OLAufgabe::totalSecondsFiltered() const
{
    return sumOfSeconds(eintraegeFiltered());
}

double OLAuftrag::computedSeconds() const
{
    return sumOfSeconds(eintraege());
}

OLBillableEntity::Summen OLAuftrag::computedSummen() const
{
    return sumOf(eintraege());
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

double OLAuftraggeber::computedSeconds() const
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

OLBillableEntity::Summen OLAuftraggeber::computedSummen() const
{
    Summen sum;
    for (const OLAuftrag *job : auftraege())
        sum += job->summen();
    return sum;
}
