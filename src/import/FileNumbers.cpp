#include "import/FileNumbers.h"

#include <string>

namespace {

// A currency sign or code, or a blank, around the number ("$", "EUR", "€ ").
bool isAround(QChar c)
{
    return c.isLetter() || c.isSpace() || c.category() == QChar::Symbol_Currency;
}

} // namespace

namespace FileNumbers {

std::optional<Decimal> amount(QStringView text)
{
    while (!text.isEmpty() && isAround(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isAround(text.back()))
        text.chop(1);
    std::string digits;
    digits.reserve(std::size_t(text.size()));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u',')
            digits.push_back('.');
        else if (u < 0x80)
            digits.push_back(char(u));
        else
            return std::nullopt;
    }
    // The canonical reading refuses whatever else is left (grouping, a second point, letters).
    return Decimal::fromString(digits);
}

} // namespace FileNumbers
