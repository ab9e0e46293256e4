#include "sync/MergeStateFile.h"

#include "sync/SyncErrors.h"
#include "util/CompleteWrite.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

namespace {

constexpr quint32 magic = 0x43484d53; // "CHMS"
constexpr quint32 version = 1;

enum ValueTag : quint8 { nullValue, falseValue, trueValue, numberValue, textValue };

QString pathIn(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(MergeStateFile::fileName));
}

// Entity, property and device names, each written once and then by its number.
class Names {
public:
    quint32 of(const QString &name)
    {
        auto found = numbers_.constFind(name);
        if (found != numbers_.constEnd())
            return *found;
        numbers_.insert(name, quint32(list_.size()));
        list_.append(name);
        return quint32(list_.size() - 1);
    }
    const QStringList &list() const { return list_; }

private:
    QHash<QString, quint32> numbers_;
    QStringList list_;
};

void writeStamp(QDataStream &out, const Stamp &stamp, Names &names)
{
    out << qint64(stamp.wallMs) << qint64(stamp.counter) << names.of(stamp.device);
}

// A creation or deletion: its stamp and the sequence of the file that first carried it.
void writeMoment(QDataStream &out, const Stamp &stamp, std::int64_t sequence, Names &names)
{
    writeStamp(out, stamp, names);
    out << qint64(sequence);
}

void writeValue(QDataStream &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        out << quint8(value.toBool() ? trueValue : falseValue);
        return;
    case QJsonValue::Double:
        out << quint8(numberValue) << value.toDouble();
        return;
    case QJsonValue::String:
        out << quint8(textValue) << value.toString();
        return;
    default:
        out << quint8(nullValue);
        return;
    }
}

// Reads what save() wrote; every read is checked against the names read and the stream's state.
class Reader {
public:
    explicit Reader(QDataStream &in)
        : in_(in)
    {
    }

    bool names()
    {
        in_ >> names_;
        return in_.status() == QDataStream::Ok;
    }
    bool name(QString &into)
    {
        quint32 number = 0;
        in_ >> number;
        if (number >= quint32(names_.size()))
            return false;
        into = names_[qsizetype(number)];
        return true;
    }
    bool stamp(Stamp &into)
    {
        qint64 wall = 0;
        qint64 counter = 0;
        in_ >> wall >> counter;
        into.wallMs = wall;
        into.counter = counter;
        return name(into.device);
    }
    bool value(QJsonValue &into)
    {
        quint8 tag = nullValue;
        in_ >> tag;
        switch (tag) {
        case nullValue:
            into = QJsonValue::Null;
            return true;
        case falseValue:
        case trueValue:
            into = tag == trueValue;
            return true;
        case numberValue: {
            double number = 0;
            in_ >> number;
            into = number;
            return true;
        }
        case textValue: {
            QString text;
            in_ >> text;
            into = text;
            return true;
        }
        default:
            return false;
        }
    }
    bool moment(std::optional<Stamp> &into, std::int64_t &sequence)
    {
        qint64 read = 0;
        if (!stamp(into.emplace()))
            return false;
        in_ >> read;
        sequence = read;
        return true;
    }
    bool object(std::map<ObjectKey, MergeState::History> &objects)
    {
        ObjectKey key;
        quint8 flags = 0;
        if (!name(key.entity))
            return false;
        in_ >> key.uniqueIdentifier >> flags;
        MergeState::History history;
        if (((flags & 1) && !moment(history.created, history.createdSequence))
            || ((flags & 2) && !moment(history.deleted, history.deletedSequence)))
            return false;
        qint64 sequence = 0;
        quint32 properties = 0;
        in_ >> properties;
        for (quint32 i = 0; i < properties && in_.status() == QDataStream::Ok; ++i) {
            QString property;
            MergeState::Winner winner;
            if (!name(property) || !stamp(winner.stamp))
                return false;
            in_ >> sequence;
            winner.sequence = sequence;
            if (!value(winner.value))
                return false;
            history.properties.emplace_hint(history.properties.end(), std::move(property), std::move(winner));
        }
        objects.emplace_hint(objects.end(), std::move(key), std::move(history));
        return in_.status() == QDataStream::Ok;
    }

private:
    QDataStream &in_;
    QStringList names_;
};

} // namespace

Status MergeStateFile::save(const QString &folder, const QByteArray &storeDigest, const MergeState &merged)
{
    // The names go first, so the body is written to memory and the names found on the way.
    Names names;
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << bool(merged.latest());
        if (merged.latest())
            writeStamp(out, *merged.latest(), names);
        out << quint32(merged.latestWallMs().size());
        for (const auto &[device, wallMs] : merged.latestWallMs())
            out << names.of(device) << qint64(wallMs);
        out << quint32(merged.objects().size());
        for (const auto &[key, history] : merged.objects()) {
            out << names.of(key.entity) << key.uniqueIdentifier
                << quint8((history.created ? 1 : 0) | (history.deleted ? 2 : 0));
            if (history.created)
                writeMoment(out, *history.created, history.createdSequence, names);
            if (history.deleted)
                writeMoment(out, *history.deleted, history.deletedSequence, names);
            out << quint32(history.properties.size());
            for (const auto &[property, winner] : history.properties) {
                out << names.of(property);
                writeStamp(out, winner.stamp, names);
                out << qint64(winner.sequence);
                writeValue(out, winner.value);
            }
        }
        out << magic;
    }
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << magic << version << storeDigest << names.list();
    }
    bytes += body;
    if (const std::optional<QString> why = replaceFileWhole(pathIn(folder), bytes))
        return SyncErrors::error(SyncErrors::LocalNotes,
            QStringLiteral("Could not keep the merged state %1: %2").arg(pathIn(folder), *why));
    return success();
}

std::optional<MergeState> MergeStateFile::load(const QString &folder, const QByteArray &storeDigest)
{
    QFile file(pathIn(folder));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 fileMagic = 0;
    quint32 fileVersion = 0;
    QByteArray digest;
    in >> fileMagic >> fileVersion >> digest;
    Reader reader(in);
    if (fileMagic != magic || fileVersion != version || digest != storeDigest || !reader.names())
        return std::nullopt;
    bool hasLatest = false;
    in >> hasLatest;
    std::optional<Stamp> latest;
    if (hasLatest && !reader.stamp(latest.emplace()))
        return std::nullopt;
    quint32 devices = 0;
    in >> devices;
    std::map<QString, std::int64_t> latestWallMs;
    for (quint32 i = 0; i < devices && in.status() == QDataStream::Ok; ++i) {
        QString device;
        qint64 wallMs = 0;
        if (!reader.name(device))
            return std::nullopt;
        in >> wallMs;
        latestWallMs.emplace(std::move(device), wallMs);
    }
    quint32 count = 0;
    in >> count;
    std::map<ObjectKey, MergeState::History> objects;
    for (quint32 i = 0; i < count; ++i)
        if (!reader.object(objects))
            return std::nullopt;
    quint32 end = 0;
    in >> end;
    if (end != magic || in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return MergeState::restored(std::move(objects), std::move(latest), std::move(latestWallMs));
}

void MergeStateFile::forget(const QString &folder)
{
    QFile::remove(pathIn(folder));
}
