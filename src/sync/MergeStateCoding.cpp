/*
 * Encodes one object's history, or the clocks, into bytes and decodes them back. Names are written
 * as numbers into a table that the caller keeps beside the bytes. Writer appends to a caller's
 * buffer. Reader walks a view of the bytes and keeps a failure flag, so a chain of reads can be
 * checked once at the end. A history is a flags byte, then the creation moment and the deletion
 * moment the flags announce, each as a stamp and a sequence. After that comes a property count
 * and, per property, a name number, stamp, sequence and tagged value.
 */
#include "sync/MergeStateCoding.h"

#include <QtEndian>

#include <cstring>

namespace {

using MergeStateCoding::Names;

// Each tag is written as one byte whose number comes from its place in the enum, so reordering the
// enum changes the format.
enum ValueTag : quint8 { nullValue, falseValue, trueValue, numberValue, textValue };
// The flags combine; a value of 3 means both a creation and a deletion follow.
enum MomentFlags : quint8 { createdFlag = 1, deletedFlag = 2 };

// Big-endian numbers and UTF-8 texts (a length, 0xffffffff for a null text, and the bytes),
// appended to one buffer.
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
    Writer &operator<<(quint32 value) { return big(value); }
    // Negative numbers travel as their two's-complement bits, and the reader casts them back.
    Writer &operator<<(qint64 value) { return big(quint64(value)); }
    Writer &operator<<(double value)
    {
        quint64 bits = 0;
        // Copying the bits gives an exact round trip of the double.
        std::memcpy(&bits, &value, sizeof bits);
        return big(bits);
    }
    Writer &operator<<(const QString &text)
    {
        // A null text stays distinct from an empty one, which is written as length 0.
        if (text.isNull())
            return *this << quint32(0xffffffff);
        const QByteArray utf8 = text.toUtf8();
        *this << quint32(utf8.size());
        bytes_.append(utf8);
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

void writeStamp(Writer &out, const Stamp &stamp, Names &names)
{
    // A stamp takes 20 bytes: two 8-byte numbers and a 4-byte name number.
    out << qint64(stamp.wallMs) << qint64(stamp.counter) << names.of(stamp.device);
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
    // Any other type, arrays and objects included, is written as the null tag and reads back as
    // null.
    default:
        out << quint8(nullValue);
        return;
    }
}

// Reads what the writer wrote; every read is checked against the bytes left and the names known, and
// a failed read leaves the reader failed.
class Reader {
public:
    Reader(std::string_view bytes, const QStringList &names)
        : at_(bytes.data())
        , end_(bytes.data() + bytes.size())
        , names_(names)
    {
    }

    bool ok() const { return ok_; }
    // Once a read has failed, atEnd is false, so a final atEnd check also catches an earlier
    // failure.
    bool atEnd() const { return ok_ && at_ == end_; }

    Reader &operator>>(quint8 &value)
    {
        // On failure the value is 0 and the position does not move.
        value = take(1) ? quint8(at_[-1]) : 0;
        return *this;
    }
    Reader &operator>>(quint32 &value) { return big(value); }
    Reader &operator>>(std::int64_t &value)
    {
        quint64 bits = 0;
        big(bits);
        value = std::int64_t(bits);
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
        // This marker is read back as a null text rather than as a length.
        if (bytes == 0xffffffff)
            text = QString();
        else if (take(bytes))
            text = QString::fromUtf8(at_ - bytes, qsizetype(bytes));
        return *this;
    }

    bool name(QString &into)
    {
        quint32 number = 0;
        *this >> number;
        // A number outside the table fails the reader, so later reads fail too.
        if (!ok_ || number >= quint32(names_.size()))
            return ok_ = false;
        into = names_[qsizetype(number)];
        return true;
    }
    bool stamp(Stamp &into)
    {
        *this >> into.wallMs >> into.counter;
        return name(into.device);
    }
    bool moment(std::optional<Stamp> &into, std::int64_t &sequence)
    {
        if (!stamp(into.emplace()))
            return false;
        *this >> sequence;
        return ok_;
    }
    bool value(QJsonValue &into)
    {
        quint8 tag = nullValue;
        *this >> tag;
        switch (tag) {
        case nullValue:
            into = QJsonValue::Null;
            break;
        case falseValue:
        case trueValue:
            // Both boolean tags land here, and the comparison turns the tag into the value.
            into = tag == trueValue;
            break;
        case numberValue: {
            double number = 0;
            *this >> number;
            into = number;
            break;
        }
        case textValue: {
            QString text;
            *this >> text;
            into = text;
            break;
        }
        default:
            // An unknown tag fails the reader.
            return ok_ = false;
        }
        return ok_;
    }
    bool history(MergeState::History &into)
    {
        quint8 flags = 0;
        *this >> flags;
        // Creation is read before deletion, the order in which history() writes them.
        if (((flags & createdFlag) && !moment(into.created, into.createdSequence))
            || ((flags & deletedFlag) && !moment(into.deleted, into.deletedSequence)))
            return false;
        quint32 properties = 0;
        *this >> properties;
        // The count comes from the bytes, so the loop also stops as soon as a read fails.
        for (quint32 i = 0; i < properties && ok_; ++i) {
            QString property;
            MergeState::Winner winner;
            if (!name(property) || !stamp(winner.stamp))
                return false;
            *this >> winner.sequence;
            if (!value(winner.value))
                return false;
            // history() writes properties in map order, so each insert lands at the end. A
            // repeated property name keeps the first value, because emplace does not overwrite.
            into.properties.emplace_hint(into.properties.end(), std::move(property), std::move(winner));
        }
        // Bytes left after the last property make the history fail.
        return atEnd();
    }

private:
    bool take(quint64 bytes)
    {
        // The comparison is made in 64 bits, so a huge length such as 0xfffffffe fails rather than
        // wrapping.
        if (!ok_ || quint64(end_ - at_) < bytes)
            return ok_ = false;
        at_ += bytes;
        return true;
    }
    template <class Unsigned> Reader &big(Unsigned &value)
    {
        // take has already advanced, so the number is read from just behind the new position.
        value = take(sizeof(Unsigned)) ? qFromBigEndian<Unsigned>(at_ - sizeof(Unsigned)) : 0;
        return *this;
    }

    const char *at_;
    const char *end_;
    const QStringList &names_;
    bool ok_ = true;
};

} // namespace

QByteArray MergeStateCoding::history(const MergeState::History &history, Names &names)
{
    QByteArray bytes;
    Writer out(bytes);
    // The flags byte tells the reader which moments follow.
    out << quint8((history.created ? createdFlag : 0) | (history.deleted ? deletedFlag : 0));
    if (history.created) {
        writeStamp(out, *history.created, names);
        out << qint64(history.createdSequence);
    }
    if (history.deleted) {
        writeStamp(out, *history.deleted, names);
        out << qint64(history.deletedSequence);
    }
    out << quint32(history.properties.size());
    for (const auto &[property, winner] : history.properties) {
        out << names.of(property);
        writeStamp(out, winner.stamp, names);
        out << qint64(winner.sequence);
        writeValue(out, winner.value);
    }
    return bytes;
}

QByteArray MergeStateCoding::clocks(const MergeState &merged, Names &names)
{
    QByteArray bytes;
    Writer out(bytes);
    // The clocks are a byte for whether a latest stamp follows, the stamp if so, then a device
    // count and, per device, a name number and a wall time.
    out << quint8(merged.latest() ? 1 : 0);
    if (merged.latest())
        writeStamp(out, *merged.latest(), names);
    out << quint32(merged.latestWallMs().size());
    for (const auto &[device, wallMs] : merged.latestWallMs())
        out << names.of(device) << qint64(wallMs);
    return bytes;
}

bool MergeStateCoding::readHistory(
    std::string_view bytes, const QStringList &names, MergeState::History &into)
{
    return Reader(bytes, names).history(into);
}

bool MergeStateCoding::readClocks(std::string_view bytes, const QStringList &names,
    std::optional<Stamp> &latest, std::map<QString, std::int64_t> &latestWallMs)
{
    Reader in(bytes, names);
    quint8 hasLatest = 0;
    in >> hasLatest;
    // A failed stamp read ends decoding at once.
    if (hasLatest && !in.stamp(latest.emplace()))
        return false;
    quint32 devices = 0;
    in >> devices;
    for (quint32 i = 0; i < devices && in.ok(); ++i) {
        QString device;
        std::int64_t wallMs = 0;
        if (!in.name(device))
            return false;
        in >> wallMs;
        // A repeated device keeps its first wall time.
        latestWallMs.emplace(std::move(device), wallMs);
    }
    return in.atEnd();
}
