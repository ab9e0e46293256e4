/*
 * Copies UTF-16 code units between QString and icu::UnicodeString, and builds ICU locales, taking
 * the root locale when ICU marks a name bogus.
 */
#include "util/IcuText.h"

namespace IcuText {

QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::UnicodeString fromQString(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
}

icu::Locale locale(const QString &name)
{
    const icu::Locale result(name.toUtf8().constData());
    return result.isBogus() ? icu::Locale::getRoot() : result;
}

} // namespace IcuText
