/*
 * Reads and writes the JSON note of the change files the store already holds: an object with a
 * "place" string and a "files" array of ids of the form "device/name". load() gives an empty note
 * when the file is missing or was written for another place, and fails only when an existing file
 * cannot be opened or is not a JSON object. save() writes the whole set through replaceFileWhole
 * and wraps its failure reason as a LocalNotes error.
 */
#include "sync/AppliedFiles.h"

#include "sync/ChangeFile.h"
#include "sync/SyncErrors.h"
#include "util/CompleteWrite.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

Error unreadable(const QString &path, const QString &why)
{
    return SyncErrors::error(SyncErrors::LocalNotes,
        QStringLiteral("Could not read the note of merged change files %1: %2").arg(path, why));
}

} // namespace

AppliedFiles AppliedFiles::none(const QString &folder, const QString &place)
{
    AppliedFiles applied;
    // The note always lives in folder under the fixed fileName, whatever place it is for.
    applied.path_ = QDir(folder).filePath(QString::fromLatin1(fileName));
    applied.place_ = place;
    return applied;
}

std::optional<AppliedFiles::File> AppliedFiles::fileOf(const QString &id)
{
    // The id splits at its first slash: for "a/b" the device is "a" and "b" is parsed as a change
    // file name; an id with no slash is refused even when its whole text parses as a name.
    const qsizetype slash = id.indexOf(u'/');
    const std::optional<ChangeFile::Name> name = ChangeFile::parseName(id.mid(slash + 1));
    if (slash < 0 || !name)
        return std::nullopt;
    return File{id.left(slash), name->sequence};
}

Result<AppliedFiles> AppliedFiles::load(const QString &folder, const QString &place)
{
    AppliedFiles applied = none(folder, place);
    QFile file(applied.path_);
    if (!file.exists())
        return applied;
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(applied.path_, file.errorString());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return unreadable(applied.path_, QStringLiteral("not a JSON object"));
    const QJsonObject note = document.object();
    // A note for another place says nothing about this one, so it reads as empty instead of
    // failing.
    if (note.value(QStringLiteral("place")).toString() != place)
        return applied;
    // A non-string entry becomes an empty id; duplicate ids collapse in the set.
    for (const QJsonValue &id : note.value(QStringLiteral("files")).toArray())
        applied.files_.insert(id.toString());
    return applied;
}

Status AppliedFiles::save() const
{
    QJsonArray ids;
    // files_ is a std::set, so ids are written sorted and each only once.
    for (const QString &id : files_)
        ids.append(id);
    const QByteArray bytes
        = QJsonDocument(QJsonObject{{QStringLiteral("place"), place_}, {QStringLiteral("files"), ids}})
              .toJson(QJsonDocument::Compact);
    if (const std::optional<QString> why = replaceFileWhole(path_, bytes))
        return SyncErrors::error(SyncErrors::LocalNotes,
            QStringLiteral("Could not write the note of merged change files %1: %2").arg(path_, *why));
    return success();
}
