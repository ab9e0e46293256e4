/*
 * Turns a Change into one JSON entry of a change file and back, and judges whether a change fits a
 * store's schema. Encoding writes the operation name, entity, object and stamp, adds property and
 * value only for a set, and writes device and sequence only where they differ from the file's own.
 * Decoding fills those two back from the file's values when they are absent, maps the operation
 * name back to a kind, builds the change, and then passes it through refusal, so a decoded change
 * meets the same rules as one a writer checks.
 */
#include "sync/ChangeCoding.h"

#include "store/ValueLimits.h"
#include "sync/DeviceIdentity.h"
#include "sync/SyncErrors.h"
#include "sync/SyncSchema.h"
#include "sync/ValueCoding.h"

namespace {

// These texts are what "op" holds; opName and kindNamed map Change::Kind to them and back, so the
// two functions must stay in step.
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
    // Reached only for a kind outside the three cases, giving an empty "op", which kindNamed turns
    // into no kind.
    return {};
}

// An object's identifier, or a link's target: a text the store can hold.
bool usableIdentifier(const QString &identifier)
{
    // A missing or non-text field reads as an empty text under QJsonValue::toString, so this test
    // also refuses an absent identifier.
    return !identifier.isEmpty() && identifier.size() <= ValueLimits::maxTextLength;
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
    // A link takes JSON null or a usable identifier; a number or other non-text becomes an empty
    // text under toString and fails.
    if (property.isLink())
        return value.isNull() || usableIdentifier(value.toString());
    return ValueCoding::decode(value, property.type).has_value();
}

Error refused(const QString &why)
{
    return SyncErrors::error(SyncErrors::DamagedFile, why);
}

} // namespace

QJsonObject ChangeCoding::encode(const Change &change, const QString &fileDevice, std::int64_t fileSequence)
{
    // Wall and counter are written as doubles, the only JSON number type; decode reads them back
    // with toInteger.
    QJsonObject entry{{QStringLiteral("op"), opName(change.kind)},
        {QStringLiteral("entity"), change.object.entity},
        {QStringLiteral("object"), change.object.uniqueIdentifier},
        {QStringLiteral("wall"), double(change.stamp.wallMs)},
        {QStringLiteral("counter"), double(change.stamp.counter)}};
    if (change.kind == Change::Kind::property) {
        entry.insert(QStringLiteral("property"), change.property);
        entry.insert(QStringLiteral("value"), change.value);
    }
    // Leaving device and sequence out when they match the file's keeps entries short; decode
    // restores them from the file, so both sides must be given the same fileDevice and
    // fileSequence.
    if (change.stamp.device != fileDevice)
        entry.insert(QStringLiteral("device"), change.stamp.device);
    if (change.sequence != fileSequence)
        entry.insert(QStringLiteral("sequence"), double(change.sequence));
    return entry;
}

std::optional<QString> ChangeCoding::refusal(const Change &change, const SyncSchema &schema)
{
    const SyncSchema::Entity *entity = schema.entity(change.object.entity);
    if (!entity)
        return QStringLiteral("this store knows no such entity");
    if (!usableIdentifier(change.object.uniqueIdentifier))
        return QStringLiteral("it names no object a store can hold");
    const Stamp &stamp = change.stamp;
    // The negative tests also catch a missing or non-integer wall or counter, which decode reads
    // as -1.
    if (stamp.wallMs < 0 || stamp.wallMs > Stamp::maxWallMs || stamp.counter < 0
        || stamp.counter > Stamp::maxCounter)
        return QStringLiteral("its stamp (%1 ms, counter %2) is none a clock makes")
            .arg(stamp.wallMs)
            .arg(stamp.counter);
    // Creations and deletions carry no property or value, so the checks end here for them.
    if (change.kind != Change::Kind::property)
        return std::nullopt;
    const SyncSchema::Property *property = entity->property(change.property);
    if (!property)
        return QStringLiteral("this store knows no such property");
    if (!fits(*property, change.value))
        return QStringLiteral("its value is none this property takes");
    return std::nullopt;
}

QString ChangeCoding::nameOf(const QString &entity, const QString &object, const QString &property)
{
    // Example: a 70-character name shows as its first 64 characters followed by "...", while a
    // 64-character name shows unchanged.
    auto shown
        = [](const QString &name) { return name.size() > 64 ? name.left(64) + QStringLiteral("...") : name; };
    const QString both = shown(entity) + u' ' + shown(object);
    return property.isEmpty() ? both : both + QStringLiteral(", ") + shown(property);
}

Result<Change> ChangeCoding::decode(
    const QJsonValue &entry, const QString &fileDevice, std::int64_t fileSequence, const SyncSchema &schema)
{
    if (!entry.isObject())
        return refused(QStringLiteral("it is not a JSON object"));
    const QJsonObject object = entry.toObject();
    // Both fall back to the file's values when the field is absent or of another type; a device
    // equal to the file's skips the well-formedness check.
    const QString device = object.value(QStringLiteral("device")).toString(fileDevice);
    const std::int64_t sequence = object.value(QStringLiteral("sequence")).toInteger(fileSequence);
    if ((device != fileDevice && !DeviceIdentity::isWellFormed(device)) || sequence < 0)
        return refused(QStringLiteral("it names no well-formed device and sequence"));
    const std::optional<Change::Kind> kind = kindNamed(object.value(QStringLiteral("op")).toString());
    if (!kind)
        return refused(QStringLiteral("its operation is none this store knows"));
    // Property and value stay empty for now; a missing wall or counter becomes -1 so that refusal
    // rejects the stamp.
    Change change{*kind,
        {object.value(QStringLiteral("entity")).toString(),
            object.value(QStringLiteral("object")).toString()},
        {}, {},
        {object.value(QStringLiteral("wall")).toInteger(-1),
            object.value(QStringLiteral("counter")).toInteger(-1), device},
        sequence};
    if (*kind == Change::Kind::property) {
        change.property = object.value(QStringLiteral("property")).toString();
        change.value = object.value(QStringLiteral("value"));
    }
    // The schema checks run last, on the fully built change, so the same rules apply here as to a
    // writer's own check.
    if (std::optional<QString> why = refusal(change, schema))
        return refused(*why);
    return change;
}
