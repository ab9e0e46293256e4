#pragma once

#include <QString>

#include <unicode/locid.h>
#include <unicode/unistr.h>

// The small bridge between Qt's and ICU's types that every ICU-based formatter needs.
namespace IcuText {

QString toQString(const icu::UnicodeString &text);
icu::UnicodeString fromQString(const QString &text);

// The ICU locale for a name such as "de_DE" (UserLocale::name()); an unusable name gives the root locale.
icu::Locale locale(const QString &name);

} // namespace IcuText
