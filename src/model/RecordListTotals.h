#pragma once

#include "util/Decimal.h"

#include <QString>

#include <cstdint>
#include <span>

class ManagedObject;
class OLEintrag;

// The totals under a list of records, over the records it shows: the seconds added unrounded (the
// clock form), the hours rounded per record and then added (the decimal form), and the revenue of
// each. The records view and chronell-cli's totals show the same figures.
struct RecordListTotals {
    std::int64_t count = 0;
    double totalSeconds = 0;
    Decimal totalHoursRoundedDecimal;
    Decimal totalRevenue;
    Decimal totalRevenueDecimal;

    static RecordListTotals of(std::span<OLEintrag *const> records);
    // The objects of a list of records.
    static RecordListTotals of(std::span<ManagedObject *const> records);

    QString clockText() const;
    QString hoursText() const;
};
