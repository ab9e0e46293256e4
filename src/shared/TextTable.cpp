/*
 * Loads the chosen language's table and the English one from JSON resources once, at construction;
 * text() then answers from these two hashes alone.
 */
#include "shared/TextTable.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

TextTable::TextTable(const QString &language)
    : language_(load(language))
    , english_(load(QStringLiteral("en")))
{
}

QString TextTable::text(const QString &key) const
{
    // English is consulted only when the chosen table lacks the key.
    if (auto it = language_.constFind(key); it != language_.constEnd())
        return *it;
    return english_.value(key, key);
}

QHash<QString, QString> TextTable::load(const QString &language)
{
    QHash<QString, QString> table;
    QFile file(QStringLiteral(":/strings/%1.json").arg(language));
    // A language without a resource gives an empty table, so every lookup falls back to English.
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QJsonObject entries = QJsonDocument::fromJson(file.readAll()).object();
    table.reserve(entries.size());
    // A value that is not a JSON string is stored as empty text, and text() returns that rather
    // than the English entry.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        table.insert(it.key(), it.value().toString());
    return table;
}

// From a locale name such as "de_DE" the part before the first "_" is kept; a name without "_" is
// kept whole.
QString TextTable::environmentLanguage()
{
    // QLocale reads LC_ALL, LC_MESSAGES and LANG in that order.
    return QLocale::system().name().section(QLatin1Char('_'), 0, 0);
}
