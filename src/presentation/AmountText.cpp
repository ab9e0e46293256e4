#include "presentation/AmountText.h"

#include "util/DecimalFormatting.h"
#include "util/Localization.h"

namespace AmountText {

QString shown(const std::optional<Decimal> &amount)
{
    return isNotNilOrNull(amount) ? decimalNumberToString(amount) : QString();
}

Result<std::optional<Decimal>> parsed(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::optional<Decimal>();
    if (std::optional<Decimal> value = decimalNumberFromStringIfValid(text))
        return value;
    // One pass over the pattern, so that a "%2" typed into a field stays as it is.
    return Error{QStringLiteral("RecordForm"), 1,
        Localization::text("FORM_ERROR_NOT_A_NUMBER")
            .arg(trimmed, decimalNumberToString(Decimal::fromDouble(12.5))),
        {}, nullptr};
}

} // namespace AmountText
