/*
 * Keeps the whole merged state in one file in a folder and loads it back. Loading answers nothing
 * for any file it cannot fully check. The file holds a magic number, version, store digest and
 * table of names, then the body, then the magic number again. The body is the latest stamp if any,
 * each device's latest wall time, and every object with its entity name number, identifier, flags,
 * moments and properties. save builds the body first, because the table of names placed before it
 * is only complete once every name has been met. Texts here are UTF-16 with a byte length, as
 * QDataStream writes them.
 */
#include "sync/MergeStateFile.h"

#include "sync/SyncErrors.h"
#include "util/CompleteWrite.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QtEndian>

#include <cstring>

namespace {

constexpr quint32 magic = 0x43484d53; // "CHMS"
// load accepts only this exact version.
constexpr quint32 version = 1;

enum ValueTag : quint8 { nullValue, falseValue, trueValue, numberValue, textValue };

QString pathIn(const QString &folder)
{
    // The file always lies directly in the given folder under one fixed name.
    return QDir(folder).filePath(QString::fromLatin1(MergeStateFile::fileName));
}

// The file's numbers and texts as QDataStream writes them (big-endian; a text as its UTF-16 length
// in bytes and its code units, a null one as 0xffffffff), appended to one buffer: a stream's
// device call for each of the kept state's million small values cost more than the values.
class Writer {
public:
    explicit Writer(QByteArray &into)
        : bytes_(into)
    {
    }

    Writer &operator<<(quint8 value)
    {
        bytes_.append(char(value));
        return *this;
    }
    // A boolean takes one byte, and the reader takes any nonzero byte as true.
    Writer &operator<<(bool value) { return *this << quint8(value ? 1 : 0); }
    Writer &operator<<(quint32 value) { return big(value); }
    Writer &operator<<(qint64 value) { return big(quint64(value)); }
    Writer &operator<<(double value)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return big(bits);
    }
    Writer &operator<<(const QString &text)
    {
        if (text.isNull())
            return *this << quint32(0xffffffff);
        *this << quint32(text.size() * 2);
        const qsizetype at = bytes_.size();
        bytes_.resize(at + text.size() * 2);
        // The buffer is grown first so the code units can be swapped straight into place.
        qToBigEndian<char16_t>(text.utf16(), text.size(), bytes_.data() + at);
        return *this;
    }
    // Byte arrays use the same null marker as texts; the store digest is written this way.
    Writer &operator<<(const QByteArray &data)
    {
        if (data.isNull())
            return *this << quint32(0xffffffff);
        *this << quint32(data.size());
        bytes_.append(data);
        return *this;
    }
    // A list is its count followed by each text; the table of names is written this way.
    Writer &operator<<(const QStringList &texts)
    {
        *this << quint32(texts.size());
        for (const QString &text : texts)
            *this << text;
        return *this;
    }

private:
    template <class Unsigned> Writer &big(Unsigned value)
    {
        char raw[sizeof(Unsigned)];
        qToBigEndian(value, raw);
        bytes_.append(raw, sizeof raw);
        return *this;
    }

    QByteArray &bytes_;
};

// Entity, property and device names, each written once and then by its number. The names of a
// merged state share their text (they come from one file or one change), so a name is looked up
// by where its text lies before it is hashed.
class Names {
public:
    quint32 of(const QString &name)
    {
        // The key is the text's data pointer and length. Another copy sharing that data finds its
        // number without hashing, while an equal text held elsewhere falls through to the content
        // lookup.
        const std::pair<const QChar *, qsizetype> where(name.constData(), name.size());
        const auto seen = byText_.constFind(where);
        if (seen != byText_.constEnd())
            return *seen;
        auto found = numbers_.constFind(name);
        quint32 number = 0;
        if (found != numbers_.constEnd()) {
            number = *found;
        } else {
            number = quint32(list_.size());
            numbers_.insert(name, number);
            list_.append(name);
        }
        // Each new location is recorded, so the next lookup from the same storage skips the
        // content hash.
        byText_.insert(where, number);
        return number;
    }
    const QStringList &list() const { return list_; }

private:
    // Valid while the state being written lives, which holds every text looked up.
    QHash<std::pair<const QChar *, qsizetype>, quint32> byText_;
    QHash<QString, quint32> numbers_;
    QStringList list_;
};

void writeStamp(Writer &out, const Stamp &stamp, Names &names)
{
    out << qint64(stamp.wallMs) << qint64(stamp.counter) << names.of(stamp.device);
}

// A creation or deletion: its stamp and the sequence of the file that first carried it.
void writeMoment(Writer &out, const Stamp &stamp, std::int64_t sequence, Names &names)
{
    writeStamp(out, stamp, names);
    // The sequence follows the stamp, the order moment() reads back.
    out << qint64(sequence);
}

void writeValue(Writer &out, const QJsonValue &value)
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
    // Any other type, arrays and objects included, is written as the null tag.
    default:
        out << quint8(nullValue);
        return;
    }
}

// Reads what save() wrote, from the whole file in memory; every read is checked against the bytes
// left and the names read, and a failed read leaves the reader failed.
class Reader {
public:
    explicit Reader(const QByteArray &bytes)
        : at_(bytes.constData())
        , end_(bytes.constData() + bytes.size())
    {
    }

    bool ok() const { return ok_; }
    // This checks position only; load checks ok() separately.
    bool atEnd() const { return at_ == end_; }

    Reader &operator>>(quint8 &value)
    {
        value = take(1) ? quint8(at_[-1]) : 0;
        return *this;
    }
    Reader &operator>>(bool &value)
    {
        quint8 byte = 0;
        *this >> byte;
        value = byte != 0;
        return *this;
    }
    Reader &operator>>(quint32 &value) { return big(value); }
    Reader &operator>>(qint64 &value)
    {
        quint64 bits = 0;
        big(bits);
        value = qint64(bits);
        return *this;
    }
    Reader &operator>>(double &value)
    {
        quint64 bits = 0;
        big(bits);
        std::memcpy(&value, &bits, sizeof value);
        return *this;
    }
    Reader &operator>>(QString &text)
    {
        quint32 bytes = 0;
        *this >> bytes;
        if (bytes == 0xffffffff) {
            text = QString();
            return *this;
        }
        // A UTF-16 length must be even, so an odd one fails the read.
        if (bytes % 2 != 0 || !take(bytes)) {
            ok_ = false;
            return *this;
        }
        text.resize(qsizetype(bytes / 2));
        // The text is sized first, then its code units are swapped from big-endian in place.
        qFromBigEndian<char16_t>(at_ - bytes, text.size(), text.data());
        return *this;
    }
    Reader &operator>>(QByteArray &data)
    {
        quint32 bytes = 0;
        *this >> bytes;
        if (bytes == 0xffffffff) {
            data = QByteArray();
            return *this;
        }
        // A short read leaves a null array and the reader failed.
        data = take(bytes) ? QByteArray(at_ - bytes, qsizetype(bytes)) : QByteArray();
        return *this;
    }

    bool names()
    {
        quint32 count = 0;
        *this >> count;
        // Names are numbered by their place in the list, matching the numbers of() handed out
        // while writing.
        for (quint32 i = 0; i < count && ok_; ++i)
            *this >> names_.emplace_back();
        return ok_;
    }
    bool name(QString &into)
    {
        quint32 number = 0;
        *this >> number;
        // Callers give up as soon as this returns false.
        if (!ok_ || number >= quint32(names_.size()))
            return false;
        into = names_[qsizetype(number)];
        return true;
    }
    bool stamp(Stamp &into)
    {
        qint64 wall = 0;
        qint64 counter = 0;
        *this >> wall >> counter;
        into.wallMs = wall;
        into.counter = counter;
        return name(into.device);
    }
    bool value(QJsonValue &into)
    {
        quint8 tag = nullValue;
        *this >> tag;
        switch (tag) {
        case nullValue:
            into = QJsonValue::Null;
            return ok_;
        case falseValue:
        case trueValue:
            into = tag == trueValue;
            return ok_;
        case numberValue: {
            double number = 0;
            *this >> number;
            into = number;
            return ok_;
        }
        case textValue: {
            QString text;
            *this >> text;
            into = text;
            return ok_;
        }
        default:
            // An unknown tag makes the object fail.
            return false;
        }
    }
    bool moment(std::optional<Stamp> &into, std::int64_t &sequence)
    {
        qint64 read = 0;
        if (!stamp(into.emplace()))
            return false;
        *this >> read;
        sequence = read;
        return ok_;
    }
    bool object(std::map<ObjectKey, MergeState::History> &objects)
    {
        ObjectKey key;
        quint8 flags = 0;
        if (!name(key.entity))
            return false;
        *this >> key.uniqueIdentifier >> flags;
        MergeState::History history;
        // Bit 1 announces a creation and bit 2 a deletion, the bits save() sets.
        if (((flags & 1) && !moment(history.created, history.createdSequence))
            || ((flags & 2) && !moment(history.deleted, history.deletedSequence)))
            return false;
        qint64 sequence = 0;
        quint32 properties = 0;
        *this >> properties;
        for (quint32 i = 0; i < properties && ok_; ++i) {
            QString property;
            MergeState::Winner winner;
            if (!name(property) || !stamp(winner.stamp))
                return false;
            *this >> sequence;
            winner.sequence = sequence;
            if (!value(winner.value))
                return false;
            // save() writes properties in map order, so each insert lands at the end; a repeated
            // name keeps its first value.
            history.properties.emplace_hint(history.properties.end(), std::move(property), std::move(winner));
        }
        // Objects also arrive in key order; a repeated key keeps the first history.
        objects.emplace_hint(objects.end(), std::move(key), std::move(history));
        return ok_;
    }

private:
    // Moves past `bytes` bytes when that many are left; else fails.
    bool take(quint64 bytes)
    {
        if (!ok_ || quint64(end_ - at_) < bytes) {
            ok_ = false;
            return false;
        }
        at_ += bytes;
        return true;
    }
    template <class Unsigned> Reader &big(Unsigned &value)
    {
        value = take(sizeof(Unsigned)) ? qFromBigEndian<Unsigned>(at_ - sizeof(Unsigned)) : 0;
        return *this;
    }

    const char *at_;
    const char *end_;
    bool ok_ = true;
    QStringList names_;
};

} // namespace

Status MergeStateFile::save(const QString &folder, const QByteArray &storeDigest, const MergeState &merged)
{
    // The names go first, so the body is written to memory and the names found on the way.
    Names names;
    QByteArray body;
    // With a source, objects() first reads every kept history, so kept objects not yet loaded are
    // written too. The size is then reserved at about 256 bytes per object.
    body.reserve(qsizetype(merged.objects().size()) * 256);
    Writer out(body);
    out << bool(merged.latest());
    if (merged.latest())
        writeStamp(out, *merged.latest(), names);
    out << quint32(merged.latestWallMs().size());
    for (const auto &[device, wallMs] : merged.latestWallMs())
        out << names.of(device) << qint64(wallMs);
    // The count is taken after objects() has read everything, so it matches the loop that follows.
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
    // The closing magic number lets load tell a whole file from one cut short.
    out << magic;
    QByteArray bytes;
    // The header is written last into its own buffer, once the body has met every name.
    Writer(bytes) << magic << version << storeDigest << names.list();
    bytes += body;
    // A returned text is the reason the file could not be replaced; it becomes a local-notes
    // error.
    if (const std::optional<QString> why = replaceFileWhole(pathIn(folder), bytes))
        return SyncErrors::error(SyncErrors::LocalNotes,
            QStringLiteral("Could not keep the merged state %1: %2").arg(pathIn(folder), *why));
    return success();
}

std::optional<MergeState> MergeStateFile::load(const QString &folder, const QByteArray &storeDigest)
{
    QFile file(pathIn(folder));
    // A missing or unreadable file answers nothing, the same as an invalid one.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    Reader in(bytes);
    quint32 fileMagic = 0;
    quint32 fileVersion = 0;
    QByteArray digest;
    in >> fileMagic >> fileVersion >> digest;
    // A digest other than the one passed in makes the file count as absent.
    if (!in.ok() || fileMagic != magic || fileVersion != version || digest != storeDigest || !in.names())
        return std::nullopt;
    bool hasLatest = false;
    in >> hasLatest;
    std::optional<Stamp> latest;
    if (hasLatest && !in.stamp(latest.emplace()))
        return std::nullopt;
    quint32 devices = 0;
    in >> devices;
    std::map<QString, std::int64_t> latestWallMs;
    // Each device entry is a name number and a wall time.
    for (quint32 i = 0; i < devices && in.ok(); ++i) {
        QString device;
        qint64 wallMs = 0;
        if (!in.name(device))
            return std::nullopt;
        in >> wallMs;
        latestWallMs.emplace(std::move(device), wallMs);
    }
    quint32 count = 0;
    in >> count;
    std::map<ObjectKey, MergeState::History> objects;
    // The count comes from the file, and the first object that fails to read ends loading.
    for (quint32 i = 0; i < count; ++i)
        if (!in.object(objects))
            return std::nullopt;
    quint32 end = 0;
    in >> end;
    // Loading needs the closing magic number, no failed read and no bytes after it.
    if (end != magic || !in.ok() || !in.atEnd())
        return std::nullopt;
    return MergeState::restored(std::move(objects), std::move(latest), std::move(latestWallMs));
}

void MergeStateFile::forget(const QString &folder)
{
    // Whether the removal succeeded is not checked.
    QFile::remove(pathIn(folder));
}
