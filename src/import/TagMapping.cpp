/*
 * Turns the text form of a tag mapping, such as "job=2,task=3", into zero-based positions, and
 * text writes those positions back counted from 1.
 */
#include "import/TagMapping.h"

#include "util/Localization.h"

namespace {

Error notAMapping(const QString &text)
{
    return Error{QStringLiteral("Import"), 3, Localization::text("RECORD_IMPORT_ERROR_MAPPING"), text};
}

} // namespace

Result<TagMapping> TagMapping::parse(const QString &text)
{
    // Every level starts at -1, unlike the struct's default job 0. A level left out of the text
    // then means none, an empty text gives no levels at all, and a level named twice can be
    // caught.
    TagMapping mapping{-1, -1, -1};
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        bool isNumber = false;
        // A part without '=' has equals -1, so mid(0) reads the whole part; the equals check below
        // still refuses it. A position must be at least 1, so "job=0" is refused.
        const int position = part.mid(equals + 1).trimmed().toInt(&isNumber);
        if (equals < 0 || !isNumber || position < 1)
            return notAMapping(text);
        const QString level = part.left(equals).trimmed();
        // An unknown level name gives a null slot, and a level named twice finds its slot already
        // set; either refuses the whole text. "job=2" stores position 1.
        int *slot = level == QLatin1String("client") ? &mapping.client
            : level == QLatin1String("job")          ? &mapping.job
            : level == QLatin1String("task")         ? &mapping.task
                                                     : nullptr;
        if (!slot || *slot >= 0)
            return notAMapping(text);
        *slot = position - 1;
    }
    return mapping;
}

QString TagMapping::text() const
{
    QStringList parts;
    const std::pair<const char *, int> levels[] = {{"client", client}, {"job", job}, {"task", task}};
    for (const auto &[level, position] : levels)
        if (position >= 0)
            parts << QString::fromLatin1(level) + QLatin1Char('=') + QString::number(position + 1);
    return parts.join(QLatin1Char(','));
}
