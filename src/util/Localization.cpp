/*
 * Looks a text up by key in the table of the user's language, reloading that table when the locale
 * generation changes, then in the English table, and otherwise returns the key.
 */
#include "util/Localization.h"

#include "shared/TextTable.h"
#include "util/UserLocale.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace Localization {
namespace {

using Table = QHash<QString, QString>;

struct Tables {
    QMutex mutex;
    int generation = -1;
    Table user;
    Table fallback = TextTable::load(QStringLiteral("en"));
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
    // The reload happens under the lock, so concurrent callers wait for it.
    if (t.generation != UserLocale::generation()) {
        t.generation = UserLocale::generation();
        t.user = TextTable::load(UserLocale::language());
    }
    if (auto it = t.user.constFind(keyText); it != t.user.constEnd())
        return *it;
    return t.fallback.value(keyText, keyText);
}

} // namespace Localization
