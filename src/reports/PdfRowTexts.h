#pragma once

#include "reports/ReportChoices.h"
#include "util/Decimal.h"

#include <QString>

class OLEintrag;

// What a report table shows of one record and of the sums under it. The texts follow the user's
// choices: decimal hours or hours and minutes, with or without revenue.
namespace PdfRowTexts {

// The cells of one record's row except the layout's own (fourth) column. A cell with nothing to
// show is empty, which the engine draws as a blank.
struct Row {
    QString date;
    QString start;
    QString stop;
    QString deduction;
    QString surcharge;
    QString hours;
    QString revenue;
};

// The times of day as `choices` say, hours and revenue likewise.
Row row(const OLEintrag &eintrag, const ReportChoices &choices);

// The running sums of a week or of a group.
class Sums {
public:
    void add(const OLEintrag &eintrag, bool decimalHours);
    void clear() { *this = Sums(); }

    // The texts of a sub-total or a total block.
    QString hoursText(bool decimalHours) const;
    QString revenueText() const;

private:
    Decimal hours_;
    Decimal revenue_;
    double seconds_ = 0;
};

} // namespace PdfRowTexts
