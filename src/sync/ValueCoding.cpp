#include "sync/ValueCoding.h"

#include <QString>

#include <cmath>
#include <limits>

namespace {

QJsonValue encodeDouble(double number)
{
    if (std::isfinite(number))
        return number;
    return QString::number(number);
}

std::optional<Value> decodeDouble(const QJsonValue &json)
{
    if (json.isDouble())
        return Value(json.toDouble());
    bool ok = false;
    const double number = json.toString().toDouble(&ok);
    if (json.isString() && ok && !std::isfinite(number))
        return Value(number);
    return std::nullopt;
}

std::optional<Value> decodeInteger(const QJsonValue &json)
{
    bool ok = false;
    const qint64 number = json.toString().toLongLong(&ok);
    if (!json.isString() || !ok)
        return std::nullopt;
    return Value(std::int64_t(number));
}

std::optional<Value> decodeDecimal(const QJsonValue &json)
{
    if (!json.isString())
        return std::nullopt;
    std::optional<Decimal> number = Decimal::fromString(json.toString().toStdString());
    if (!number)
        return std::nullopt;
    return Value(*number);
}

} // namespace

QJsonValue ValueCoding::encode(const Value &value)
{
    struct Encoder {
        QJsonValue operator()(std::monostate) const { return QJsonValue::Null; }
        QJsonValue operator()(bool flag) const { return flag; }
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
    if (json.isNull())
        return Value();
    switch (type) {
    case AttributeType::Text:
        return json.isString() ? std::optional<Value>(json.toString()) : std::nullopt;
    case AttributeType::Integer:
        return decodeInteger(json);
    case AttributeType::Decimal:
        return decodeDecimal(json);
    case AttributeType::Boolean:
        return json.isBool() ? std::optional<Value>(json.toBool()) : std::nullopt;
    case AttributeType::Timestamp: {
        std::optional<Value> seconds = decodeDouble(json);
        if (!seconds)
            return std::nullopt;
        return Value(Timestamp::fromSecondsSinceEpoch(std::get<double>(*seconds)));
    }
    case AttributeType::Double:
        return decodeDouble(json);
    }
    return std::nullopt;
}
