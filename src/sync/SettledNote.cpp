/*
 * Reads, writes and removes a small JSON note beside the store and computes the two digests it
 * holds: one over the place's file ids and one over the store's objects. The engine saves the note
 * when a sync leaves nothing to do. On the next attach it compares both digests with the current
 * place and store to skip the work; forget drops the note once it no longer holds.
 */
#include "sync/SettledNote.h"

#include "store/ManagedObject.h"
#include "store/ObjectContext.h"
#include "sync/SyncErrors.h"
#include "sync/SyncSchema.h"
#include "util/CompleteWrite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

namespace {

QString pathIn(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(SettledNote::fileName));
}

// A 64-bit mix (splitmix64's finaliser), so that sums of many object hashes stay spread.
std::uint64_t mixed(std::uint64_t value)
{
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// The same in every process (Qt's string hashes are seeded per process).
std::uint64_t fnv1a(const QString &text)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const QChar character : text)
        hash = (hash ^ character.unicode()) * 0x100000001b3ULL;
    return hash;
}

} // namespace

std::optional<SettledNote> SettledNote::load(const QString &folder)
{
    QFile file(pathIn(folder));
    // No file, an unreadable one, or content whose first 64 KiB is not a JSON object all count as
    // no note, since a failed parse gives an empty object.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject note = QJsonDocument::fromJson(file.read(64 * 1024)).object();
    if (note.isEmpty())
        return std::nullopt;
    // Missing fields become empty strings, so a partial note still loads but its digests will not
    // match the digests the engine computes.
    return SettledNote{note.value(QStringLiteral("place")).toString(),
        note.value(QStringLiteral("device")).toString(),
        note.value(QStringLiteral("files")).toString().toLatin1(),
        note.value(QStringLiteral("store")).toString().toLatin1()};
}

Status SettledNote::save(const QString &folder) const
{
    const QJsonObject note{{QStringLiteral("place"), place}, {QStringLiteral("device"), device},
        {QStringLiteral("files"), QString::fromLatin1(files)},
        {QStringLiteral("store"), QString::fromLatin1(store)}};
    // replaceFileWhole yields a reason only when it fails; the note is replaced whole, so readers
    // never see half of it.
    if (const std::optional<QString> why
        = replaceFileWhole(pathIn(folder), QJsonDocument(note).toJson(QJsonDocument::Compact)))
        return SyncErrors::error(SyncErrors::LocalNotes,
            QStringLiteral("Could not write the note of a settled synchronisation %1: %2")
                .arg(pathIn(folder), *why));
    return success();
}

void SettledNote::forget(const QString &folder)
{
    QFile::remove(pathIn(folder));
}

QByteArray SettledNote::digestOfFiles(const std::set<QString> &fileIds)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // std::set gives its ids in sorted order and each id ends with a newline, so one set always
    // gives one digest and ids cannot run together: {"ab"} hashes "ab\n" while {"a","b"} hashes
    // "a\nb\n".
    for (const QString &id : fileIds) {
        hash.addData(id.toUtf8());
        hash.addData(QByteArrayView("\n"));
    }
    // Hex text, so it can be stored in the JSON note and joined into keys as plain Latin-1.
    return hash.result().toHex();
}

QByteArray SettledNote::digestOfStore(const ObjectContext &context, const SyncSchema &schema)
{
    // Each object adds one 64-bit term, and addition does not care about order, so the store may
    // list its objects in any order; the sum wraps modulo 2^64.
    std::uint64_t sum = 0;
    std::uint64_t count = 0;
    for (std::size_t entity = 0; entity < schema.entities().size(); ++entity) {
        const EntityDescription &description = *schema.entities()[entity].description;
        const int changedDate = description.attributeIndex("changedDate");
        for (const ManagedObject *object : context.fetch(description.name)) {
            // An entity without changedDate, or an object whose value there is not a Timestamp,
            // uses 0 as its saved moment.
            double saved = 0;
            if (changedDate >= 0)
                if (const auto *moment = std::get_if<Timestamp>(&object->primitiveValue(changedDate)))
                    saved = moment->secondsSinceEpoch();
            std::uint64_t savedBits = 0;
            // The double's bit pattern is hashed rather than a rounded value, so any change to the
            // saved moment changes the term.
            std::memcpy(&savedBits, &saved, sizeof saved);
            const std::uint64_t identity = fnv1a(object->uniqueIdentifier());
            // Adding the entity's position to the moment bits makes the same identifier in two
            // entities give different terms; mixing again after the XOR spreads each term before
            // it joins the sum.
            sum += mixed(identity ^ mixed(savedBits + entity));
            ++count;
        }
    }
    // The sum in hexadecimal, a dash, then the count in decimal: three objects whose terms sum to
    // 0xff give "ff-3". The count separates stores whose sums happen to match.
    return QByteArray::number(qulonglong(sum), 16) + '-' + QByteArray::number(qulonglong(count));
}
