#pragma once

#include <QString>

// The user's locale, as every formatter and string table of the process sees it.
// It comes from the environment (LC_ALL, LC_MESSAGES, LANG) unless a program or a test sets it.
namespace UserLocale {

// ICU/POSIX form without encoding, for instance "de_DE" or "en_US".
QString name();

// Two-letter language code, for instance "de".
QString language();

// Replaces the locale for the rest of the process. Caches built for another locale
// notice the change through generation() and rebuild themselves.
void set(const QString &localeName);

// Increases with every set(); caches keep the generation they were built for.
int generation();

} // namespace UserLocale
