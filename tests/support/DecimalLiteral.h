#pragma once

// Decimals that a test writes as text ("87.125", "-0.5", "NaN"). A mistyped literal ("87,125") must
// fail the test that wrote it: read as an absent value it would stand for "inherit from the parent"
// in the model, and a test of effective values could pass on the wrong grounds.

#include "util/Decimal.h"

#include <gtest/gtest.h>

#include <source_location>
#include <string_view>

// The decimal of a canonical text (Decimal::fromString). Any other text fails the current test at
// the line that wrote it and gives NaN, which no expectation takes for a number.
inline Decimal dec(std::string_view text, std::source_location where = std::source_location::current())
{
    if (const std::optional<Decimal> parsed = Decimal::fromString(text))
        return *parsed;
    ADD_FAILURE_AT(where.file_name(), int(where.line())) << "not a decimal literal: \"" << text << '"';
    return Decimal::nan();
}
