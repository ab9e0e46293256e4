/*
 * Reads the rounding titles from a JSON file per language and caches them with the locale
 * generation they were read for. It reads again when the generation changes or nothing is cached.
 * The file must hold an array of exactly two string arrays, intervals first and modes second.
 * Anything else counts as unreadable, and the English file is tried next.
 */
#include "util/OLRundungUtil.h"

#include "util/UserLocale.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

namespace {

// A list of texts, or nothing when any element is not a text.
std::optional<QStringList> textsOf(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue &element : value.toArray()) {
        // One non-string element rejects the whole list.
        if (!element.isString())
            return std::nullopt;
        texts << element.toString();
    }
    return texts;
}

} // namespace

OLRundungUtil &OLRundungUtil::sharedInstance()
{
    static OLRundungUtil instance(QStringLiteral(":/rounding/OLAuftragController_RundungTitles.%1.json"));
    return instance;
}

OLRundungUtil::OLRundungUtil(QString pathPattern)
    : pathPattern_(std::move(pathPattern))
{
}

std::optional<QStringList> OLRundungUtil::rundungsModi()
{
    if (std::optional<Titles> t = titles())
        return t->modi;
    return std::nullopt;
}

std::optional<QStringList> OLRundungUtil::rundungsIntervalle()
{
    if (std::optional<Titles> t = titles())
        return t->intervalle;
    return std::nullopt;
}

std::optional<OLRundungUtil::Titles> OLRundungUtil::titles()
{
    QMutexLocker lock(&mutex_);
    const int generation = UserLocale::generation();
    if (titles_ && titles_->localeGeneration == generation)
        return titles_;
    // A failed read overwrites the old titles, so the lists become absent rather than stale, and
    // the next call tries again.
    titles_ = read(UserLocale::language());
    if (!titles_)
        titles_ = read(QStringLiteral("en"));
    if (titles_)
        titles_->localeGeneration = generation;
    return titles_;
}

std::optional<OLRundungUtil::Titles> OLRundungUtil::read(const QString &language) const
{
    QFile file(pathPattern_.arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Malformed JSON gives an empty document, whose array() is empty and fails the size check.
    const QJsonArray root = QJsonDocument::fromJson(file.readAll()).array();
    if (root.size() != 2)
        return std::nullopt;
    std::optional<QStringList> intervalle = textsOf(root[0]);
    std::optional<QStringList> modi = textsOf(root[1]);
    if (!intervalle || !modi)
        return std::nullopt;
    return Titles{0, std::move(*intervalle), std::move(*modi)};
}
