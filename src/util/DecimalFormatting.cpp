#include "util/DecimalFormatting.h"

#include "util/Localization.h"
#include "util/UserLocale.h"

#include <QMutex>
#include <QMutexLocker>

#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/ucurr.h>

#include <memory>
#include <mutex>
#include <string>

namespace {

using icu::number::LocalizedNumberFormatter;
using icu::number::NumberFormatter;
using icu::number::Precision;

// The currency of the locale's region; a bare language ("de") takes its likely region.
icu::CurrencyUnit currencyOf(const icu::Locale &locale)
{
    icu::Locale candidates[2] = {locale, locale};
    UErrorCode status = U_ZERO_ERROR;
    candidates[1].addLikelySubtags(status);
    for (const icu::Locale &candidate : candidates) {
        char16_t code[4] = {};
        status = U_ZERO_ERROR;
        ucurr_forLocale(candidate.getName(), code, 4, &status);
        icu::CurrencyUnit unit(code, status);
        if (U_SUCCESS(status) && code[0] != 0)
            return unit;
    }
    // "XXX" is ISO's code for "no currency"; ICU shows it as the generic currency sign.
    status = U_ZERO_ERROR;
    return icu::CurrencyUnit(u"XXX", status);
}

// The formatters of one locale. Creating them is expensive, so they are made once per locale and
// shared. LocalizedNumberFormatter is immutable and safe to use from several threads at once; the
// parser is not, so it has its own lock.
struct Formatters {
    explicit Formatters(const icu::Locale &locale)
        : numberFormatterWithSymbol(NumberFormatter::with()
                                        .unit(currencyOf(locale))
                                        .precision(Precision::fixedFraction(2))
                                        .roundingMode(UNUM_ROUND_HALFEVEN)
                                        .locale(locale))
        , numberFormatterWithoutSymbol(NumberFormatter::with()
                                           .precision(Precision::fixedFraction(2))
                                           .roundingMode(UNUM_ROUND_HALFEVEN)
                                           .locale(locale))
        , plainFormatter(NumberFormatter::with()
                             .precision(Precision::unlimited())
                             .grouping(UNUM_GROUPING_OFF)
                             .locale(locale))
    {
        UErrorCode status = U_ZERO_ERROR;
        parser.reset(icu::NumberFormat::createInstance(locale, UNUM_DECIMAL, status));
        if (U_FAILURE(status))
            parser.reset();
    }

    const LocalizedNumberFormatter numberFormatterWithSymbol;
    const LocalizedNumberFormatter numberFormatterWithoutSymbol;
    const LocalizedNumberFormatter plainFormatter;
    std::mutex parserMutex;
    std::unique_ptr<icu::NumberFormat> parser;
};

// The formatters of the user's present locale, rebuilt when the locale changes. Callers keep the
// shared pointer while they format, so a rebuild on another thread never pulls it from under them.
std::shared_ptr<Formatters> currentFormatters()
{
    struct Cache {
        QMutex mutex;
        int generation = -1;
        std::shared_ptr<Formatters> formatters;
    };
    static Cache cache;

    QMutexLocker lock(&cache.mutex);
    const int generation = UserLocale::generation();
    if (!cache.formatters || cache.generation != generation) {
        const std::string name = UserLocale::name().toStdString();
        cache.formatters = std::make_shared<Formatters>(icu::Locale(name.c_str()));
        cache.generation = generation;
    }
    return cache.formatters;
}

QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QString format(const LocalizedNumberFormatter Formatters::*formatter, const std::optional<Decimal> &number)
{
    if (!number)
        return Localization::text("DECIMAL_NULL");
    const std::string digits = number->toString();
    const std::shared_ptr<Formatters> formatters = currentFormatters();
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text
        = ((*formatters).*formatter)
              .formatDecimal(icu::StringPiece(digits.data(), std::int32_t(digits.size())), status)
              .toString(status);
    // Only an out-of-memory condition fails here; the exact digits are still the right number.
    if (U_FAILURE(status))
        return QString::fromStdString(digits);
    return toQString(text);
}

} // namespace

QString decimalNumberToCurrencyStringWithSymbol(const std::optional<Decimal> &number)
{
    return format(&Formatters::numberFormatterWithSymbol, number);
}

QString decimalNumberToCurrencyStringWithoutSymbol(const std::optional<Decimal> &number)
{
    return format(&Formatters::numberFormatterWithoutSymbol, number);
}

QString decimalNumberToStringWithCurrency(const std::optional<Decimal> &number, const QString &)
{
    return decimalNumberToCurrencyStringWithSymbol(number);
}

QString decimalNumberToStringRounded(const std::optional<Decimal> &number)
{
    return decimalNumberToCurrencyStringWithoutSymbol(number);
}

QString decimalNumberToString(const std::optional<Decimal> &number)
{
    return format(&Formatters::plainFormatter, number);
}

std::optional<Decimal> decimalNumberFromStringIfValid(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const icu::UnicodeString input(
        reinterpret_cast<const char16_t *>(trimmed.utf16()), std::int32_t(trimmed.size()));
    const std::shared_ptr<Formatters> formatters = currentFormatters();
    if (!formatters->parser)
        return std::nullopt;

    icu::Formattable parsed;
    icu::ParsePosition position(0);
    {
        std::lock_guard lock(formatters->parserMutex);
        formatters->parser->parse(input, parsed, position);
    }
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;

    // The parser hands out the exact digits, with a power of ten for very large or small numbers.
    UErrorCode status = U_ZERO_ERROR;
    const icu::StringPiece digits = parsed.getDecimalNumber(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Decimal::fromScientificString(std::string_view(digits.data(), std::size_t(digits.length())));
}

Decimal decimalNumberFromString(const QString &text)
{
    return decimalNumberFromStringIfValid(text).value_or(Decimal());
}

bool isNotNilOrNull(const std::optional<Decimal> &number)
{
    return number.has_value() && !number->isNaN();
}

bool isValueADecimalNumber(const std::optional<Decimal> &number)
{
    return isNotNilOrNull(number);
}
