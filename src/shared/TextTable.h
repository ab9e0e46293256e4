#pragma once

#include <QHash>
#include <QString>

// The string tables shipped as resources (":/strings/<language>.json", compiled in by
// chronell_resources), for the programs that have no Localization of their own: the helper and the
// widget. A key is looked up in the language's table, then in English; a key in neither shows as
// itself.
class TextTable {
public:
    // The table of the language (two letters, "de"); the environment's locale when none is given.
    explicit TextTable(const QString &language = environmentLanguage());

    QString text(const QString &key) const;

    // The entries of one language's table; empty when the programs carry none for it.
    static QHash<QString, QString> load(const QString &language);
    // The two-letter language of LC_ALL, LC_MESSAGES or LANG, the first that is set.
    static QString environmentLanguage();

private:
    QHash<QString, QString> language_;
    QHash<QString, QString> english_;
};
