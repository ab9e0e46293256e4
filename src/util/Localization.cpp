#include "util/Localization.h"

#include "util/UserLocale.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

namespace Localization {
namespace {

using Table = QHash<QString, QString>;

Table loadTable(const QString &language)
{
    Table table;
    QFile file(QStringLiteral(":/strings/%1.json").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QJsonObject entries = QJsonDocument::fromJson(file.readAll()).object();
    table.reserve(entries.size());
    for (auto it = entries.begin(); it != entries.end(); ++it)
        table.insert(it.key(), it.value().toString());
    return table;
}

struct Tables {
    QMutex mutex;
    int generation = -1;
    Table user;
    Table fallback = loadTable(QStringLiteral("en"));
};

Tables &tables()
{
    static Tables instance;
    return instance;
}

} // namespace

QString text(std::string_view key)
{
    const QString keyText = QString::fromUtf8(key.data(), qsizetype(key.size()));
    Tables &t = tables();
    QMutexLocker lock(&t.mutex);
    if (t.generation != UserLocale::generation()) {
        t.generation = UserLocale::generation();
        t.user = loadTable(UserLocale::language());
    }
    if (auto it = t.user.constFind(keyText); it != t.user.constEnd())
        return *it;
    return t.fallback.value(keyText, keyText);
}

} // namespace Localization
