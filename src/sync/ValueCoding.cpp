/*
 * Turns stored values into JSON and back for change files. encode visits the value's alternative
 * and writes that type's one form. decode takes the attribute type from the schema and refuses
 * JSON that is not that type's form or lies outside the store's limits. Null decodes to an absent
 * value for every type.
 */
#include "sync/ValueCoding.h"

#include "store/ValueLimits.h"

#include <QString>

#include <cmath>
#include <limits>
#include <string>

namespace {

QJsonValue encodeDouble(double number)
{
    // Finite doubles are written as JSON numbers. NaN and the infinities, which a JSON number
    // cannot hold, are written as the text QString::number gives for them.
    if (std::isfinite(number))
        return number;
    return QString::number(number);
}

std::optional<Value> decodeDouble(const QJsonValue &json)
{
    if (json.isDouble())
        return Value(json.toDouble());
    // A string is taken only when it reads as a non-finite number, so a finite double sent as
    // text, such as "2.5", is refused and each value keeps one encoding.
    bool ok = false;
    const double number = json.toString().toDouble(&ok);
    if (json.isString() && ok && !std::isfinite(number))
        return Value(number);
    return std::nullopt;
}

std::optional<Value> decodeInteger(const QJsonValue &json)
{
    bool ok = false;
    // On a non-string, toString() gives an empty text, which fails the parse. The isString check
    // also refuses a JSON number, because integers travel only as text.
    const qint64 number = json.toString().toLongLong(&ok);
    if (!json.isString() || !ok)
        return std::nullopt;
    return Value(std::int64_t(number));
}

// As the command line takes a decimal: every digit kept (a number with more would arrive rounded).
// NaN is a stored value like any other (an amount left unset).
std::optional<Value> decodeDecimal(const QJsonValue &json)
{
    if (!json.isString())
        return std::nullopt;
    const std::string text = json.toString().toStdString();
    std::optional<Decimal> number = Decimal::fromString(text);
    // A text that Decimal::fromString reads but that isExactly does not match is refused instead
    // of being stored rounded, such as one with more digits than a Decimal keeps.
    if (!number || !number->isExactly(text))
        return std::nullopt;
    return Value(*number);
}

// A moment on the calendar: no timestamp is NaN or infinite.
std::optional<Value> decodeTimestamp(const QJsonValue &json)
{
    // encode writes timestamps through encodeDouble, so a non-finite moment would arrive as text;
    // the isDouble check refuses it.
    if (!json.isDouble() || !std::isfinite(json.toDouble()))
        return std::nullopt;
    return Value(Timestamp::fromSecondsSinceEpoch(json.toDouble()));
}

} // namespace

QJsonValue ValueCoding::encode(const Value &value)
{
    struct Encoder {
        QJsonValue operator()(std::monostate) const { return QJsonValue::Null; }
        QJsonValue operator()(bool flag) const { return flag; }
        // 64-bit integers are written as decimal text, the form decodeInteger reads back.
        QJsonValue operator()(std::int64_t number) const { return QString::number(number); }
        QJsonValue operator()(double number) const { return encodeDouble(number); }
        QJsonValue operator()(const Decimal &number) const
        {
            return QString::fromStdString(number.toString());
        }
        QJsonValue operator()(const QString &text) const { return text; }
        QJsonValue operator()(Timestamp moment) const { return encodeDouble(moment.secondsSinceEpoch()); }
        // Links are written by their target's identifier, never as a value.
        QJsonValue operator()(ManagedObject *) const { return QJsonValue::Null; }
    };
    return std::visit(Encoder{}, value);
}

std::optional<Value> ValueCoding::decode(const QJsonValue &json, AttributeType type)
{
    // Null is checked before the type, so it means absent for every attribute type.
    if (json.isNull())
        return Value();
    switch (type) {
    case AttributeType::Text:
        // Texts longer than ValueLimits::maxTextLength are refused here, as the store would refuse
        // them.
        if (!json.isString() || json.toString().size() > ValueLimits::maxTextLength)
            return std::nullopt;
        return Value(json.toString());
    case AttributeType::Integer:
        return decodeInteger(json);
    case AttributeType::Decimal:
        return decodeDecimal(json);
    case AttributeType::Boolean:
        return json.isBool() ? std::optional<Value>(json.toBool()) : std::nullopt;
    case AttributeType::Timestamp:
        return decodeTimestamp(json);
    case AttributeType::Double:
        return decodeDouble(json);
    }
    // Reached only for a type value outside the listed enumerators.
    return std::nullopt;
}
