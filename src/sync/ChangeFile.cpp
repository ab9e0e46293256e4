/*
 * Writes a batch of changes as one change file and reads such a file back. encode builds the
 * content JSON, hashes its bytes with SHA-256, and wraps them in a hand-built envelope whose
 * header gives format, length and hash, naming the file by sequence and hash. Reading goes through
 * parseName, openEnvelope and checkedContent, then compares device, sequence and baseline mark
 * with the name and folder, and decodes each entry through ChangeCoding, collecting refusals
 * beside the kept changes. decode turns the first refusal into a failure of the whole file, and
 * portions splits changes into file-sized groups before they are encoded.
 */
#include "sync/ChangeFile.h"

#include "sync/ChangeCoding.h"
#include "sync/DeviceIdentity.h"
#include "sync/SyncErrors.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// The content is cut out of the envelope as raw bytes, never re-serialized, so the hash is checked
// over exactly the bytes written; encode writes this same literal.
const QByteArray contentField = QByteArrayLiteral(",\"content\":");

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

Error damaged(const QString &fileName, const QString &why)
{
    return SyncErrors::error(
        SyncErrors::DamagedFile, QStringLiteral("Skipped change file %1: %2").arg(fileName, why));
}

struct Envelope {
    QJsonObject header;
    QByteArray content;
};

// The header fields hold only numbers and a hex text, so the first ',"content":' is where the
// content begins; the file ends with the envelope's closing brace.
std::optional<Envelope> openEnvelope(const QByteArray &bytes)
{
    // The header is the text before the field, closed with a brace and parsed alone; without the
    // field or a final brace there is no envelope.
    const qsizetype at = bytes.indexOf(contentField);
    if (at < 0 || !bytes.endsWith('}'))
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument header = QJsonDocument::fromJson(bytes.left(at) + '}', &parseError);
    if (parseError.error != QJsonParseError::NoError || !header.isObject())
        return std::nullopt;
    const qsizetype start = at + contentField.size();
    // Example: with the field found at byte 60 of 100 bytes, the content starts at byte 71 and is
    // 28 bytes long, the last byte being the envelope's closing brace.
    return Envelope{header.object(), bytes.mid(start, bytes.size() - 1 - start)};
}

Result<QJsonObject> checkedContent(
    const Envelope &envelope, const ChangeFile::Name &name, const QString &fileName)
{
    const QJsonValue format = envelope.header.value(QStringLiteral("format"));
    if (!format.isDouble())
        return damaged(fileName, QStringLiteral("no format version"));
    // Any other format number, lower or higher, is reported as NewerFormat rather than as damage.
    if (format.toInteger() != ChangeFile::formatVersion)
        return SyncErrors::error(SyncErrors::NewerFormat,
            QStringLiteral("Skipped change file %1: format %2 is not understood by this version")
                .arg(fileName)
                .arg(format.toInteger()));
    // A missing or non-integer length reads as -1, which no content size equals.
    if (envelope.header.value(QStringLiteral("length")).toInteger(-1) != envelope.content.size())
        return damaged(fileName, QStringLiteral("its length does not match"));
    const QString hash = sha256(envelope.content);
    // The hash must agree with both the header and the file's name, so a file renamed to another
    // hash is refused as well.
    if (envelope.header.value(QStringLiteral("sha256")).toString() != hash || hash != name.sha256)
        return damaged(fileName, QStringLiteral("its SHA-256 does not match"));
    QJsonParseError parseError;
    const QJsonDocument content = QJsonDocument::fromJson(envelope.content, &parseError);
    if (parseError.error != QJsonParseError::NoError || !content.isObject())
        return damaged(fileName, QStringLiteral("its content is not a JSON object"));
    return content.object();
}

QJsonObject encodeMark(const BaselineMark &mark)
{
    QJsonObject covers;
    for (const auto &[device, sequence] : mark.covers)
        covers.insert(device, double(sequence));
    return {{QStringLiteral("firstPart"), double(mark.firstPart)}, {QStringLiteral("covers"), covers}};
}

std::optional<BaselineMark> decodeMark(const QJsonValue &value, std::int64_t markSequence)
{
    const QJsonObject object = value.toObject();
    BaselineMark mark{object.value(QStringLiteral("firstPart")).toInteger(-1), {}};
    // Example: a mark at sequence 7 may start its baseline at any of files 1 to 7; firstPart 0 or
    // 8 refuses the mark.
    if (mark.firstPart < 1 || mark.firstPart > markSequence
        || !object.value(QStringLiteral("covers")).isObject())
        return std::nullopt;
    const QJsonObject covers = object.value(QStringLiteral("covers")).toObject();
    for (auto entry = covers.begin(); entry != covers.end(); ++entry) {
        const std::int64_t sequence = entry.value().toInteger(-1);
        // One malformed device or negative sequence refuses the whole mark, not just that entry.
        if (!DeviceIdentity::isWellFormed(entry.key()) || sequence < 0)
            return std::nullopt;
        mark.covers.emplace(entry.key(), sequence);
    }
    return mark;
}

// Which change of which file, as the entry names it, and why it was refused.
Error refusedChange(const QJsonValue &entry, qsizetype index, const QString &fileId, const Error &why)
{
    const QJsonObject object = entry.toObject();
    // A missing or non-text field shows as empty, so an entry that is no object is named with
    // empty texts and, lacking a property, without the comma part.
    auto field = [&object](const char *key) { return object.value(QLatin1String(key)).toString(); };
    return SyncErrors::error(SyncErrors::DamagedFile,
        QStringLiteral("Skipped change %1 of %2 (%3): %4")
            .arg(QString::number(index + 1), fileId,
                ChangeCoding::nameOf(field("entity"), field("object"), field("property")), why.message));
}

// Never less than a change takes in a file: each character of its texts at most six bytes in JSON
// ("\u001f"), and all else of it (names of fields, numbers, a value that is no text) far less than
// the allowance. Cheap: most changes of a store fill no file before maxChanges does.
qint64 boundOf(const Change &change)
{
    const qsizetype characters = change.object.entity.size() + change.object.uniqueIdentifier.size()
        + change.property.size() + change.stamp.device.size()
        + (change.value.isString() ? change.value.toString().size() : 0);
    // Example: entity 10, identifier 20, property 5, device 36 and a 29-character text value make
    // 100 characters, a bound of 256 + 600 = 856 bytes.
    return 256 + 6 * qint64(characters);
}

// What the change takes in a file, with its sequence written whether or not the file needs it.
qint64 writtenSize(const Change &change, const QString &device)
{
    // Passing -1 as the file's sequence makes encode write the change's sequence; the added byte
    // is the comma between array entries.
    return QJsonDocument(ChangeCoding::encode(change, device, -1)).toJson(QJsonDocument::Compact).size() + 1;
}

} // namespace

ChangeFile::Encoded ChangeFile::encode(const ChangeBatch &batch)
{
    QJsonArray changes;
    for (const Change &change : batch.changes)
        changes.append(ChangeCoding::encode(change, batch.device, batch.sequence));
    QJsonObject contentObject{{QStringLiteral("device"), batch.device},
        {QStringLiteral("sequence"), double(batch.sequence)}, {QStringLiteral("changes"), changes}};
    if (batch.baseline)
        contentObject.insert(QStringLiteral("baseline"), encodeMark(*batch.baseline));
    const QByteArray content = QJsonDocument(contentObject).toJson(QJsonDocument::Compact);
    const QString hash = sha256(content);
    // The envelope is joined by hand so the hashed content bytes appear verbatim; the header holds
    // only numbers and hex, as openEnvelope requires.
    QByteArray bytes = QByteArrayLiteral("{\"format\":") + QByteArray::number(formatVersion)
        + QByteArrayLiteral(",\"length\":") + QByteArray::number(content.size())
        + QByteArrayLiteral(",\"sha256\":\"") + hash.toLatin1() + '"' + contentField + content + '}';
    // Sequence 12 gives "12-<64 hex digits>.json", or ".baseline.json" for a mark, the form
    // parseName accepts.
    return {QStringLiteral("%1-%2%3")
                .arg(batch.sequence)
                .arg(hash, batch.baseline ? QStringLiteral(".baseline.json") : QStringLiteral(".json")),
        bytes};
}

std::optional<ChangeFile::Name> ChangeFile::parseName(const QString &fileName)
{
    // At most 15 digits keep the sequence within the range toLongLong returns; the hash must be 64
    // lowercase hex digits, as toHex writes.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{1,15})-([0-9a-f]{64})(\\.baseline)?\\.json$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    return Name{match.captured(1).toLongLong(), match.captured(2), match.hasCaptured(3)};
}

std::vector<std::vector<Change>> ChangeFile::portions(std::vector<Change> changes, const QString &device)
{
    std::vector<std::vector<Change>> files;
    qint64 bytes = 0;
    for (Change &change : changes) {
        // The bound while it leaves room, the change as written when it would fill the file.
        qint64 size = boundOf(change);
        // Example: with 4,000,000 bytes counted and a bound of 300,000, the sum passes targetBytes
        // (4,194,304), so the exact written size is measured before deciding.
        if (bytes + size > targetBytes)
            size = writtenSize(change, device);
        // A file is opened when none exists, when the current one holds maxChanges, or when this
        // change would pass targetBytes; bytes then counts only the new file.
        if (files.empty() || files.back().size() == maxChanges
            || (!files.back().empty() && bytes + size > targetBytes)) {
            files.emplace_back();
            bytes = 0;
        }
        bytes += size;
        files.back().push_back(std::move(change));
    }
    return files;
}

Result<ChangeFile::Decoded> ChangeFile::decodeEach(
    const QByteArray &bytes, const QString &fileName, const QString &device, const SyncSchema &schema)
{
    const std::optional<Name> name = parseName(fileName);
    if (!name)
        return damaged(fileName, QStringLiteral("not the name of a change file"));
    const std::optional<Envelope> envelope = openEnvelope(bytes);
    if (!envelope)
        return damaged(fileName, QStringLiteral("not a change file (cut short?)"));
    Result<QJsonObject> content = checkedContent(*envelope, *name, fileName);
    if (!content)
        return content.error();
    // The content must claim the folder's device and the name's sequence, so a file copied into
    // another folder or renamed is refused whole.
    if (content->value(QStringLiteral("device")).toString() != device
        || content->value(QStringLiteral("sequence")).toInteger(-1) != name->sequence)
        return damaged(fileName, QStringLiteral("it claims another device or sequence than its place"));
    Decoded decoded{{device, name->sequence, {}, std::nullopt}, {}};
    const QJsonValue mark = content->value(QStringLiteral("baseline"));
    // A mark's name must come with a "baseline" field and any other name without one; isUndefined
    // equal to baselineMark means the two disagree.
    if (mark.isUndefined() == name->baselineMark)
        return damaged(
            fileName, QStringLiteral("its name and content disagree on whether it ends a baseline"));
    if (name->baselineMark) {
        decoded.batch.baseline = decodeMark(mark, name->sequence);
        if (!decoded.batch.baseline)
            return damaged(fileName, QStringLiteral("it does not say which files the baseline holds"));
    }
    const QJsonValue changes = content->value(QStringLiteral("changes"));
    // A mark also needs a list of changes, and that list must be empty.
    if (!changes.isArray() || (name->baselineMark && !changes.toArray().isEmpty()))
        return damaged(fileName, QStringLiteral("it holds no list of changes"));
    const QJsonArray entries = changes.toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        Result<Change> change = ChangeCoding::decode(entries[i], device, name->sequence, schema);
        if (change)
            decoded.batch.changes.push_back(std::move(change).value());
        else
            decoded.refused.push_back(refusedChange(entries[i], i, device + u'/' + fileName, change.error()));
    }
    return decoded;
}

Result<ChangeBatch> ChangeFile::decode(
    const QByteArray &bytes, const QString &fileName, const QString &device, const SyncSchema &schema)
{
    Result<Decoded> decoded = decodeEach(bytes, fileName, device, schema);
    if (!decoded)
        return decoded.error();
    // Only the first refusal is returned, and the changes that did decode are dropped with it.
    if (!decoded->refused.empty())
        return decoded->refused.front();
    return std::move(decoded->batch);
}
