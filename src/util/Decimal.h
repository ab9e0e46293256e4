#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A base-10 number for money, rates, surcharges, deductions, budgets and hours: a sign, a mantissa
// of at most 38 decimal digits and a power-of-ten exponent, plus one not-a-number value (NaN).
// NaN is a value of this type; "no value" is std::optional<Decimal> without a value.
//
// Arithmetic rounds half up (away from zero on a tie) to 38 significant digits when a result has
// more; nothing here throws or raises, whatever the operands.
class Decimal {
public:
    __extension__ typedef unsigned __int128 Mantissa;

    static constexpr int maxDigits = 38;

    // Zero.
    constexpr Decimal() = default;

    static Decimal nan();
    static Decimal fromInt(std::int32_t value);
    static Decimal fromInt64(std::int64_t value);
    // At least 15 significant digits of the double survive; whole numbers of seconds are exact.
    static Decimal fromDouble(double value);
    // The canonical text: optional '-', digits, optional '.' and digits ("45.5", "-0.125", "1500"),
    // or "NaN". Anything else (grouping, a comma, blanks, exponents) is not a decimal: nullopt.
    static std::optional<Decimal> fromString(std::string_view text);

    bool isNaN() const { return nan_; }
    bool isZero() const { return !nan_ && mantissa_ == 0; }
    bool isNegative() const { return !nan_ && negative_ && mantissa_ != 0; }

    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    Decimal operator*(const Decimal &other) const;
    // Division by zero gives NaN.
    Decimal operator/(const Decimal &other) const;
    Decimal operator-() const;

    // Rounded to `scale` decimal places with the banker's rule (a tie goes to the even digit).
    Decimal roundedBankers(int scale) const;

    double toDouble() const;
    // Truncated toward zero and clamped to the 32-bit range; NaN gives 0.
    std::int32_t toInt32() const;

    // The canonical text: '.' as decimal point, no grouping, no trailing zeros ("45.5", "1500", "NaN").
    std::string toString() const;

    // Two present numbers compare by value; NaN equals NaN and nothing else.
    friend bool operator==(const Decimal &a, const Decimal &b);
    // NaN is unordered against every number (and equivalent to NaN).
    friend std::partial_ordering operator<=>(const Decimal &a, const Decimal &b);

private:
    Mantissa mantissa_ = 0;
    std::int32_t exponent_ = 0;
    bool negative_ = false;
    bool nan_ = false;
};
