/*
 * Checks that a value of each attribute type survives encoding to JSON, written text and decoding
 * unchanged, and that decoding refuses JSON of the wrong shape or beyond the store's limits. The
 * first test encodes each row's value, passes it through compact JSON text and decodes it with the
 * row's attribute type. It then compares both the decoded value and a second encoding against the
 * first. The second test feeds hand-made JSON to decode and expects no value for every row.
 */
#include "sync/ValueCoding.h"

#include "store/ValueLimits.h"
#include "support/DecimalLiteral.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Through a written and read JSON document, as values travel in change files.
QJsonValue throughText(const QJsonValue &value)
{
    // A JSON document holds only an array or an object, so the single value is wrapped in a
    // one-element array; compact text is the form a change file would carry.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Taking element 0 undoes the wrapping, so any loss in the text form shows up as a changed
    // value.
    return QJsonDocument::fromJson(text).array().at(0);
}

// One round-trip case: a name for the trace, the value to encode, and the type that decode needs
// to read it back.
struct Row {
    const char *name;
    Value value;
    AttributeType type;
};

TEST(ValueCodingTest, EveryStoredValueComesBackExactly)
{
    // The large integer is 2^53 + 1, one past the last integer a double holds exactly; the refusal
    // test below expects integers as text, not JSON numbers.
    const Row rows[] = {
        {"absent", Value(), AttributeType::Text},
        {"text with accents", Value(QStringLiteral("Müller & Söhne")), AttributeType::Text},
        {"text as long as a store saves", Value(QString(ValueLimits::maxTextLength, u'x')),
            AttributeType::Text},
        {"empty text is not absent", Value(QString()), AttributeType::Text},
        {"integer beyond a double's exact range", Value(std::int64_t(9'007'199'254'740'993)),
            AttributeType::Integer},
        {"negative integer", Value(std::int64_t(-3)), AttributeType::Integer},
        {"decimal with many digits", Value(dec("12345678901234567890.123456789")), AttributeType::Decimal},
        {"decimal NaN", Value(Decimal::nan()), AttributeType::Decimal},
        {"flag", Value(true), AttributeType::Boolean},
        {"timestamp with a fraction", Value(Timestamp::fromSecondsSinceEpoch(1'765'612'800.125)),
            AttributeType::Timestamp},
        {"double that decimal text cannot hold", Value(0.1 + 0.2), AttributeType::Double},
        {"double infinity", Value(std::numeric_limits<double>::infinity()), AttributeType::Double},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QJsonValue json = throughText(ValueCoding::encode(row.value));
        const std::optional<Value> back = ValueCoding::decode(json, row.type);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, row.value);
        // Re-encoding the decoded value must give the same JSON, so a value read from one file and
        // written into another keeps its form.
        EXPECT_EQ(ValueCoding::encode(*back), json);
    }
}

// A value of another type, or one that the command line would not take in and the store not save.
TEST(ValueCodingTest, ValuesOfAnotherTypeOrBeyondTheInputRulesAreRefused)
{
    // Each row is JSON as another program might have written it, with the attribute type it is
    // decoded as.
    const struct {
        const char *name;
        QJsonValue json;
        AttributeType type;
    } rows[] = {
        {"number as text", QJsonValue(5), AttributeType::Text},
        {"integer not a text", QJsonValue(5), AttributeType::Integer},
        {"integer text with letters", QJsonValue(QStringLiteral("5x")), AttributeType::Integer},
        {"decimal with a comma", QJsonValue(QStringLiteral("1,5")), AttributeType::Decimal},
        {"flag as text", QJsonValue(QStringLiteral("true")), AttributeType::Boolean},
        {"timestamp as text", QJsonValue(QStringLiteral("2026-01-01")), AttributeType::Timestamp},
        {"double as a finite text", QJsonValue(QStringLiteral("1.5")), AttributeType::Double},
        {"timestamp not a number", QJsonValue(QStringLiteral("nan")), AttributeType::Timestamp},
        {"timestamp infinitely late", QJsonValue(QStringLiteral("inf")), AttributeType::Timestamp},
        {"decimal with 42 significant digits",
            QJsonValue(QStringLiteral("123456789012345678901234567890123456789012")), AttributeType::Decimal},
        {"decimal below the smallest step", QJsonValue(QStringLiteral("0.") + QString(140, u'0') + u'1'),
            AttributeType::Decimal},
        {"text longer than a store saves", QJsonValue(QString(ValueLimits::maxTextLength + 1, u'x')),
            AttributeType::Text},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Refusal is an empty optional. The over-long text row is one character past
        // maxTextLength, which the first test accepts exactly.
        EXPECT_FALSE(ValueCoding::decode(row.json, row.type).has_value());
    }
}

} // namespace
