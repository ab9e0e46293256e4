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
    // The exponent range keeps every canonical text short (at most ~170 characters). A result
    // above it is NaN (overflow); one below it is rounded half up at 10^minExponent, down to zero.
    static constexpr int minExponent = -128;
    static constexpr int maxExponent = 127;

    // Zero.
    constexpr Decimal() = default;

    static Decimal nan();
    static Decimal fromInt(std::int32_t value);
    static Decimal fromInt64(std::int64_t value);
    // The shortest decimal that reads back as the same double (so 0.1 gives 0.1): at least 15
    // significant digits survive and whole numbers of seconds are exact. Infinity and a double
    // beyond the exponent range give NaN.
    static Decimal fromDouble(double value);
    // The canonical text: optional '-', digits, optional '.' and digits ("45.5", "-0.125", "1500"),
    // or "NaN". Anything else (grouping, a comma, blanks, exponents) is not a decimal: nullopt.
    // More than 38 significant digits are rounded half up; a number beyond the exponent range
    // gives nullopt.
    static std::optional<Decimal> fromString(std::string_view text);
    // The canonical text, optionally followed by a power of ten ("1.5E+3", "5.4e-03"): the form in
    // which number libraries hand out exact decimals.
    static std::optional<Decimal> fromScientificString(std::string_view text);
    // Whether this number, read from the canonical `text`, holds every digit of it: reading rounds
    // beyond 38 significant digits and below 10^minExponent, so a longer text is not this number.
    // Whoever takes a decimal in (the command line, a change from another computer) refuses one that
    // is not exactly what was written.
    bool isExactly(std::string_view text) const;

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
    // Rounds half up to 38 digits and into the exponent range; overflow gives NaN.
    static Decimal compose(bool negative, Mantissa magnitude, std::int64_t exponent);
    static Decimal sum(const Decimal &a, const Decimal &b, bool subtract);
    static std::optional<Decimal> parse(std::string_view text, bool allowPowerOfTen);
    friend struct DecimalParts;

    // The mantissa in two 64-bit words: an unsigned __int128 member would align the number, and
    // every value that may hold one, to 16 bytes (a number of 24 bytes would take 32, and a stored
    // value 48 instead of 32).
    class PackedMantissa {
    public:
        constexpr PackedMantissa() = default;
        constexpr PackedMantissa(Mantissa value)
            : low_(std::uint64_t(value))
            , high_(std::uint64_t(value >> 64))
        {
        }
        constexpr operator Mantissa() const { return (Mantissa(high_) << 64) | low_; }

    private:
        std::uint64_t low_ = 0;
        std::uint64_t high_ = 0;
    };

    PackedMantissa mantissa_;
    std::int32_t exponent_ = 0;
    bool negative_ = false;
    bool nan_ = false;
};
