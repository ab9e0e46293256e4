#include "util/Decimal.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

using Mantissa = Decimal::Mantissa;
// Products of two mantissas and aligned sums need up to 77 digits; a fixed width never allocates.
using Wide = boost::multiprecision::uint256_t;

constexpr int widestDigits = 77;

constexpr std::array<Mantissa, Decimal::maxDigits + 1> powersOfTen = [] {
    std::array<Mantissa, Decimal::maxDigits + 1> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

constexpr Mantissa mantissaLimit = powersOfTen[Decimal::maxDigits];

const Wide &widePowerOfTen(int exponent)
{
    static const std::array<Wide, widestDigits + 1> powers = [] {
        std::array<Wide, widestDigits + 1> result;
        result[0] = 1;
        for (std::size_t i = 1; i < result.size(); ++i)
            result[i] = result[i - 1] * 10;
        return result;
    }();
    return powers[std::size_t(exponent)];
}

// floor(bits * log10(2)) is the digit count or one less; one comparison with a power of ten decides.
constexpr int digitsBelowBitLength(int bits)
{
    return (bits * 1233) >> 12;
}

// The number of decimal digits (0 for zero).
int digitCount(Mantissa value)
{
    const auto high = std::uint64_t(value >> 64);
    const int bits = high != 0 ? 128 - __builtin_clzll(high)
        : value != 0           ? 64 - __builtin_clzll(std::uint64_t(value))
                               : 0;
    const int estimate = digitsBelowBitLength(bits);
    return value >= powersOfTen[std::size_t(estimate)] ? estimate + 1 : estimate;
}

int digitCount(const Wide &value)
{
    if (value.is_zero())
        return 0;
    const int estimate = digitsBelowBitLength(int(boost::multiprecision::msb(value)) + 1);
    return value >= widePowerOfTen(estimate) ? estimate + 1 : estimate;
}

// Divides in place by a divisor of one limb and returns the remainder: a limb at a time from the
// top, each a division of two limbs by one whose quotient fits a limb. boost's division of a wide
// number by a limb goes through its general code and copies the number on the way.
std::uint64_t divideByLimb(Wide &value, std::uint64_t divisor)
{
    static_assert(sizeof(boost::multiprecision::limb_type) == sizeof(std::uint64_t));
    auto &backend = value.backend();
    boost::multiprecision::limb_type *limbs = backend.limbs();
    std::uint64_t rest = 0;
    for (std::size_t i = backend.size(); i-- > 0;) {
#if defined(__x86_64__)
        // rest < divisor, so the quotient fits one limb: the processor's own division.
        std::uint64_t quotient;
        asm("divq %[divisor]"
            : "=a"(quotient), "=d"(rest)
            : "a"(std::uint64_t(limbs[i])), "d"(rest), [divisor] "rm"(divisor));
        limbs[i] = quotient;
#else
        const unsigned __int128 current = (static_cast<unsigned __int128>(rest) << 64) | limbs[i];
        limbs[i] = std::uint64_t(current / divisor);
        rest = std::uint64_t(current % divisor);
#endif
    }
    backend.normalize();
    return rest;
}

// Divisions by a single 64-bit limb are far cheaper than by a 256-bit power of ten.
Wide dividedByPowerOfTen(Wide value, int exponent)
{
    constexpr int limbDigits = 19;
    for (; exponent > limbDigits; exponent -= limbDigits)
        divideByLimb(value, std::uint64_t(powersOfTen[limbDigits]));
    divideByLimb(value, std::uint64_t(powersOfTen[std::size_t(exponent)]));
    return value;
}

Mantissa toMantissa(const Wide &value)
{
    return value.convert_to<Mantissa>();
}

// A magnitude of at most 38 digits and its exponent, or an overflow.
struct Rounded {
    Mantissa mantissa = 0;
    std::int64_t exponent = 0;
    bool overflow = false;
};

// Rounds half up in one step, to 38 significant digits or to 10^minExponent, whichever keeps fewer
// digits, so that no value is rounded twice.
Rounded roundHalfUp(const Wide &magnitude, std::int64_t exponent)
{
    const int digits = digitCount(magnitude);
    const std::int64_t drop
        = std::max<std::int64_t>({0, digits - Decimal::maxDigits, Decimal::minExponent - exponent});
    if (drop == 0)
        return {toMantissa(magnitude), exponent};
    if (drop > digits)
        return {0, Decimal::minExponent};

    Wide kept = dividedByPowerOfTen(magnitude, int(drop - 1));
    const std::uint64_t firstDropped = divideByLimb(kept, 10);
    Mantissa mantissa = toMantissa(kept);
    std::int64_t resultExponent = exponent + drop;
    if (firstDropped >= 5 && ++mantissa == mantissaLimit) {
        mantissa = powersOfTen[Decimal::maxDigits - 1];
        ++resultExponent;
    }
    return {mantissa, resultExponent};
}

// Brings an exponent above the range down by adding zeros to the mantissa when they fit.
Rounded fitExponent(Rounded value)
{
    if (value.mantissa == 0 || value.exponent <= Decimal::maxExponent)
        return value;
    const std::int64_t shift = value.exponent - Decimal::maxExponent;
    if (shift > Decimal::maxDigits - digitCount(value.mantissa))
        return {0, 0, true};
    return {value.mantissa * powersOfTen[std::size_t(shift)], Decimal::maxExponent};
}

Wide wide(Mantissa value)
{
    return Wide(value);
}

// Writes the digits of a mantissa (below 10^38) and returns the end of them.
char *writeDigits(char *out, Mantissa value)
{
    constexpr std::uint64_t half = 10'000'000'000'000'000'000ULL;
    const auto high = std::uint64_t(value / half);
    const auto low = std::uint64_t(value % half);
    if (high == 0)
        return std::to_chars(out, out + 20, low).ptr;
    out = std::to_chars(out, out + 20, high).ptr;
    char lowDigits[20];
    char *lowEnd = std::to_chars(lowDigits, lowDigits + 20, low).ptr;
    const auto lowLength = lowEnd - lowDigits;
    out = std::fill_n(out, 19 - lowLength, '0');
    return std::copy(lowDigits, lowEnd, out);
}

void stripTrailingZeros(Mantissa &mantissa, std::int32_t &exponent)
{
    if (mantissa == 0)
        return;
    while (mantissa % 10 == 0 && exponent < Decimal::maxExponent) {
        mantissa /= 10;
        ++exponent;
    }
}

// The power of ten of the leading digit of a non-zero value.
std::int64_t topPosition(Mantissa mantissa, std::int64_t exponent)
{
    return exponent + digitCount(mantissa) - 1;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number a canonical decimal text writes, as Decimal::toString writes it: no leading zeros, no
// trailing zeros after the point, no point without a fraction, no sign on zero.
std::string canonical(std::string_view text)
{
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    std::string result(whole);
    if (!fraction.empty())
        result += '.' + std::string(fraction);
    return negative && result != "0" ? '-' + result : result;
}

} // namespace

// The one place outside the class that builds values from parts.
struct DecimalParts {
    static Decimal make(bool negative, const Rounded &parts)
    {
        if (parts.overflow)
            return Decimal::nan();
        Decimal result;
        if (parts.mantissa == 0)
            return result;
        result.mantissa_ = parts.mantissa;
        result.exponent_ = std::int32_t(parts.exponent);
        result.negative_ = negative;
        return result;
    }

    static Decimal fromWide(bool negative, const Wide &magnitude, std::int64_t exponent)
    {
        return make(negative, fitExponent(roundHalfUp(magnitude, exponent)));
    }
};

Decimal Decimal::compose(bool negative, Mantissa magnitude, std::int64_t exponent)
{
    if (magnitude < mantissaLimit && exponent >= minExponent && exponent <= maxExponent)
        return DecimalParts::make(negative, {magnitude, exponent});
    return DecimalParts::fromWide(negative, wide(magnitude), exponent);
}

Decimal Decimal::nan()
{
    Decimal result;
    result.nan_ = true;
    return result;
}

Decimal Decimal::fromInt(std::int32_t value)
{
    return fromInt64(value);
}

Decimal Decimal::fromInt64(std::int64_t value)
{
    // Negating in unsigned arithmetic keeps INT64_MIN exact.
    const auto magnitude = value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value);
    return compose(value < 0, magnitude, 0);
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return nan();
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    // The shortest round-trip form of a finite double always parses; out of range it is NaN.
    return parse(std::string_view(text, std::size_t(end - text)), true).value_or(nan());
}

std::optional<Decimal> Decimal::fromString(std::string_view text)
{
    return parse(text, false);
}

std::optional<Decimal> Decimal::fromScientificString(std::string_view text)
{
    return parse(text, true);
}

std::optional<Decimal> Decimal::parse(std::string_view text, bool allowPowerOfTen)
{
    if (text == "NaN")
        return nan();

    std::size_t pos = 0;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (negative)
        ++pos;

    Mantissa mantissa = 0;
    int significant = 0;
    int firstDroppedDigit = 0;
    std::int64_t exponent = 0;
    auto readDigits = [&](bool fraction) {
        const std::size_t start = pos;
        for (; pos < text.size() && isDigit(text[pos]); ++pos) {
            const int digit = text[pos] - '0';
            if (significant < maxDigits) {
                mantissa = mantissa * 10 + Mantissa(digit);
                if (mantissa != 0)
                    ++significant;
                if (fraction)
                    --exponent;
            } else {
                if (significant == maxDigits)
                    firstDroppedDigit = digit;
                significant = maxDigits + 1;
                if (!fraction)
                    ++exponent;
            }
        }
        return pos > start;
    };

    if (!readDigits(false))
        return std::nullopt;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        if (!readDigits(true))
            return std::nullopt;
    }
    if (allowPowerOfTen && pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        const bool negativePower = pos < text.size() && text[pos] == '-';
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
            ++pos;
        const std::size_t start = pos;
        std::int64_t power = 0;
        // Saturating keeps absurd powers far outside the range without overflowing.
        for (; pos < text.size() && isDigit(text[pos]); ++pos)
            power = std::min<std::int64_t>(power * 10 + (text[pos] - '0'), 1'000'000'000);
        if (pos == start)
            return std::nullopt;
        exponent += negativePower ? -power : power;
    }
    if (pos != text.size())
        return std::nullopt;

    // The first dropped digit is all that rounding half up needs.
    const Decimal result = significant > maxDigits
        ? DecimalParts::fromWide(negative, wide(mantissa) * 10 + firstDroppedDigit, exponent - 1)
        : compose(negative, mantissa, exponent);
    if (result.isNaN())
        return std::nullopt;
    return result;
}

Decimal Decimal::operator+(const Decimal &other) const
{
    return sum(*this, other, false);
}

Decimal Decimal::operator-(const Decimal &other) const
{
    return sum(*this, other, true);
}

Decimal Decimal::operator-() const
{
    Decimal result = *this;
    result.negative_ = !nan_ && mantissa_ != 0 && !negative_;
    return result;
}

Decimal Decimal::sum(const Decimal &a, const Decimal &b, bool subtract)
{
    if (a.nan_ || b.nan_)
        return nan();
    if (b.mantissa_ == 0)
        return a;
    if (a.mantissa_ == 0)
        return subtract ? -b : b;
    const bool bNegative = b.negative_ != subtract;

    // Usual amounts have few digits and close exponents: align and add in 128 bits.
    const std::int32_t exponent = std::min(a.exponent_, b.exponent_);
    const int shiftA = a.exponent_ - exponent;
    const int shiftB = b.exponent_ - exponent;
    if (shiftA <= maxDigits && shiftB <= maxDigits
        && a.mantissa_ < powersOfTen[std::size_t(maxDigits - shiftA)]
        && b.mantissa_ < powersOfTen[std::size_t(maxDigits - shiftB)]) {
        const Mantissa ma = a.mantissa_ * powersOfTen[std::size_t(shiftA)];
        const Mantissa mb = b.mantissa_ * powersOfTen[std::size_t(shiftB)];
        if (a.negative_ == bNegative)
            return compose(a.negative_, ma + mb, exponent);
        return ma >= mb ? compose(a.negative_, ma - mb, exponent) : compose(bNegative, mb - ma, exponent);
    }

    // Far apart: the smaller operand lies wholly below the rounding digit of the result, so only
    // its sign and that it is not zero matter. One unit a digit further down stands in for it,
    // which keeps the aligned operands below 10^77.
    struct Operand {
        Mantissa mantissa;
        std::int64_t exponent;
        bool negative;
        std::int64_t top() const { return topPosition(mantissa, exponent); }
    };
    Operand big{a.mantissa_, a.exponent_, a.negative_};
    Operand small{b.mantissa_, b.exponent_, bNegative};
    if (big.top() < small.top())
        std::swap(big, small);
    if (small.top() < big.top() - (maxDigits + 1))
        small = {1, big.top() - (maxDigits + 2), small.negative};

    const std::int64_t wideExponent = std::min(big.exponent, small.exponent);
    const Wide wideBig = wide(big.mantissa) * widePowerOfTen(int(big.exponent - wideExponent));
    const Wide wideSmall = wide(small.mantissa) * widePowerOfTen(int(small.exponent - wideExponent));
    if (big.negative == small.negative)
        return DecimalParts::fromWide(big.negative, wideBig + wideSmall, wideExponent);
    return wideBig >= wideSmall ? DecimalParts::fromWide(big.negative, wideBig - wideSmall, wideExponent)
                                : DecimalParts::fromWide(small.negative, wideSmall - wideBig, wideExponent);
}

Decimal Decimal::operator*(const Decimal &other) const
{
    if (nan_ || other.nan_)
        return nan();
    if (mantissa_ == 0 || other.mantissa_ == 0)
        return Decimal();
    const bool negative = negative_ != other.negative_;
    const std::int64_t exponent = std::int64_t(exponent_) + other.exponent_;
    constexpr Mantissa narrow = std::numeric_limits<std::uint64_t>::max();
    if (mantissa_ <= narrow && other.mantissa_ <= narrow)
        return compose(negative, mantissa_ * other.mantissa_, exponent);
    return DecimalParts::fromWide(negative, wide(mantissa_) * wide(other.mantissa_), exponent);
}

Decimal Decimal::operator/(const Decimal &other) const
{
    if (nan_ || other.nan_ || other.mantissa_ == 0)
        return nan();
    if (mantissa_ == 0)
        return Decimal();
    // Scaled so that the quotient has at least 39 digits: 38 to keep and the one that rounds. The
    // truncated quotient has the exact leading digits, which is all rounding half up looks at.
    const int scale = maxDigits + 1 + digitCount(other.mantissa_) - digitCount(mantissa_);
    // A divisor of one limb (3600 seconds an hour, most rates) is divided limb by limb.
    Wide quotient = wide(mantissa_) * widePowerOfTen(scale);
    if (other.mantissa_ >> 64 == 0)
        divideByLimb(quotient, std::uint64_t(other.mantissa_));
    else
        quotient /= wide(other.mantissa_);
    Decimal result = DecimalParts::fromWide(
        negative_ != other.negative_, quotient, std::int64_t(exponent_) - other.exponent_ - scale);
    Mantissa mantissa = result.mantissa_;
    stripTrailingZeros(mantissa, result.exponent_);
    result.mantissa_ = mantissa;
    return result;
}

Decimal Decimal::roundedBankers(int scale) const
{
    if (nan_ || mantissa_ == 0)
        return *this;
    const std::int64_t target = -std::int64_t(scale);
    if (exponent_ >= target)
        return *this;
    const std::int64_t drop = target - exponent_;
    const int digits = digitCount(mantissa_);
    Mantissa rounded = 0;
    if (drop <= digits) {
        const Mantissa unit = powersOfTen[std::size_t(drop)];
        const Mantissa half = 5 * powersOfTen[std::size_t(drop - 1)];
        rounded = mantissa_ / unit;
        const Mantissa rest = mantissa_ % unit;
        if (rest > half || (rest == half && rounded % 2 == 1))
            ++rounded;
    }
    // Below a tenth of the unit the value rounds to zero.
    return compose(negative_, rounded, target);
}

double Decimal::toDouble() const
{
    if (nan_)
        return std::numeric_limits<double>::quiet_NaN();
    char text[64];
    char *out = text;
    if (isNegative())
        *out++ = '-';
    out = writeDigits(out, mantissa_);
    *out++ = 'e';
    out = std::to_chars(out, text + sizeof text, exponent_).ptr;
    double result = 0;
    std::from_chars(text, out, result);
    return result;
}

std::int32_t Decimal::toInt32() const
{
    if (nan_ || mantissa_ == 0)
        return 0;
    constexpr Mantissa limit = Mantissa(std::numeric_limits<std::int32_t>::max()) + 1;
    const int digits = digitCount(mantissa_);
    Mantissa magnitude = 0;
    if (exponent_ >= 0) {
        magnitude = digits + exponent_ > 10 ? limit : mantissa_ * powersOfTen[std::size_t(exponent_)];
    } else if (-exponent_ < digits) {
        magnitude = mantissa_ / powersOfTen[std::size_t(-exponent_)];
    }
    if (negative_)
        return magnitude >= limit ? std::numeric_limits<std::int32_t>::min() : -std::int32_t(magnitude);
    return magnitude >= limit ? std::numeric_limits<std::int32_t>::max() : std::int32_t(magnitude);
}

bool Decimal::isExactly(std::string_view text) const
{
    return toString() == canonical(text);
}

std::string Decimal::toString() const
{
    if (nan_)
        return "NaN";
    if (mantissa_ == 0)
        return "0";
    Mantissa mantissa = mantissa_;
    std::int32_t exponent = exponent_;
    stripTrailingZeros(mantissa, exponent);

    char digits[maxDigits + 1];
    const auto length = int(writeDigits(digits, mantissa) - digits);
    std::string text;
    text.reserve(std::size_t(length + std::abs(exponent) + 3));
    if (negative_)
        text += '-';
    if (exponent >= 0) {
        text.append(digits, std::size_t(length));
        text.append(std::size_t(exponent), '0');
    } else if (-exponent < length) {
        text.append(digits, std::size_t(length + exponent));
        text += '.';
        text.append(digits + length + exponent, std::size_t(-exponent));
    } else {
        text += "0.";
        text.append(std::size_t(-exponent - length), '0');
        text.append(digits, std::size_t(length));
    }
    return text;
}

bool operator==(const Decimal &a, const Decimal &b)
{
    if (a.nan_ || b.nan_)
        return a.nan_ && b.nan_;
    return (a <=> b) == 0;
}

std::partial_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    if (a.nan_ || b.nan_)
        return a.nan_ && b.nan_ ? std::partial_ordering::equivalent : std::partial_ordering::unordered;
    const int signA = a.mantissa_ == 0 ? 0 : (a.negative_ ? -1 : 1);
    const int signB = b.mantissa_ == 0 ? 0 : (b.negative_ ? -1 : 1);
    if (signA != signB || signA == 0)
        return signA <=> signB;

    std::strong_ordering magnitude = std::strong_ordering::equal;
    const std::int64_t topA = topPosition(a.mantissa_, a.exponent_);
    const std::int64_t topB = topPosition(b.mantissa_, b.exponent_);
    if (topA != topB) {
        magnitude = topA <=> topB;
    } else {
        // Equal leading positions: the one with the larger exponent has fewer digits, so scaling it
        // up stays below 10^38.
        const std::int32_t exponent = std::min(a.exponent_, b.exponent_);
        magnitude = a.mantissa_ * powersOfTen[std::size_t(a.exponent_ - exponent)]
            <=> b.mantissa_ * powersOfTen[std::size_t(b.exponent_ - exponent)];
    }
    return signA > 0 ? magnitude : 0 <=> magnitude;
}
