#include "sync/ChangeCoding.h"

#include "sync/DeviceIdentity.h"
#include "sync/SyncSchema.h"
#include "sync/ValueCoding.h"

namespace {

const QString opCreate = QStringLiteral("create");
const QString opSet = QStringLiteral("set");
const QString opDelete = QStringLiteral("delete");

QString opName(Change::Kind kind)
{
    switch (kind) {
    case Change::Kind::creation:
        return opCreate;
    case Change::Kind::property:
        return opSet;
    case Change::Kind::deletion:
        return opDelete;
    }
    return {};
}

std::optional<Change::Kind> kindNamed(const QString &op)
{
    if (op == opCreate)
        return Change::Kind::creation;
    if (op == opSet)
        return Change::Kind::property;
    if (op == opDelete)
        return Change::Kind::deletion;
    return std::nullopt;
}

bool fits(const SyncSchema::Property &property, const QJsonValue &value)
{
    if (property.isLink())
        return value.isNull() || (value.isString() && !value.toString().isEmpty());
    return ValueCoding::decode(value, property.type).has_value();
}

} // namespace

QJsonObject ChangeCoding::encode(const Change &change, const QString &fileDevice, std::int64_t fileSequence)
{
    QJsonObject entry{{QStringLiteral("op"), opName(change.kind)},
        {QStringLiteral("entity"), change.object.entity},
        {QStringLiteral("object"), change.object.uniqueIdentifier},
        {QStringLiteral("wall"), double(change.stamp.wallMs)},
        {QStringLiteral("counter"), double(change.stamp.counter)}};
    if (change.kind == Change::Kind::property) {
        entry.insert(QStringLiteral("property"), change.property);
        entry.insert(QStringLiteral("value"), change.value);
    }
    if (change.stamp.device != fileDevice)
        entry.insert(QStringLiteral("device"), change.stamp.device);
    if (change.sequence != fileSequence)
        entry.insert(QStringLiteral("sequence"), double(change.sequence));
    return entry;
}

std::optional<Change> ChangeCoding::decode(
    const QJsonValue &entry, const QString &fileDevice, std::int64_t fileSequence, const SyncSchema &schema)
{
    const QJsonObject object = entry.toObject();
    const QString device = object.value(QStringLiteral("device")).toString(fileDevice);
    const std::int64_t sequence = object.value(QStringLiteral("sequence")).toInteger(fileSequence);
    if ((device != fileDevice && !DeviceIdentity::isWellFormed(device)) || sequence < 0)
        return std::nullopt;
    const std::optional<Change::Kind> kind = kindNamed(object.value(QStringLiteral("op")).toString());
    const SyncSchema::Entity *entity = schema.entity(object.value(QStringLiteral("entity")).toString());
    const QString identifier = object.value(QStringLiteral("object")).toString();
    const std::int64_t wall = object.value(QStringLiteral("wall")).toInteger(-1);
    const std::int64_t counter = object.value(QStringLiteral("counter")).toInteger(-1);
    if (!kind || !entity || identifier.isEmpty() || wall < 0 || counter < 0)
        return std::nullopt;
    Change change{*kind, {entity->name, identifier}, {}, {}, {wall, counter, device}, sequence};
    if (*kind != Change::Kind::property)
        return change;
    change.property = object.value(QStringLiteral("property")).toString();
    change.value = object.value(QStringLiteral("value"));
    const SyncSchema::Property *property = entity->property(change.property);
    if (!property || !fits(*property, change.value))
        return std::nullopt;
    return change;
}
