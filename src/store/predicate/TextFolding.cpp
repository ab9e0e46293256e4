#include "store/predicate/TextFolding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

QString withoutNonSpacingMarks(const icu::UnicodeString &decomposed)
{
    QString result;
    result.reserve(decomposed.length());
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) != U_NON_SPACING_MARK)
            result.append(QChar::fromUcs4(char32_t(c)));
    }
    return result;
}

QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

QString foldText(QStringView text, FoldOptions options)
{
    if (text.isEmpty())
        return {};
    icu::UnicodeString folded(text.utf16(), int32_t(text.size()));
    // Folding first, so that marks which the folding itself produces ("İ" becomes "i" and a dot)
    // are dropped by the decomposition step too.
    if (options.caseInsensitive)
        folded.foldCase(U_FOLD_CASE_DEFAULT);
    if (!options.diacriticInsensitive)
        return toQString(folded);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return toQString(folded);
    const icu::UnicodeString decomposed = nfd->normalize(folded, status);
    if (U_FAILURE(status))
        return toQString(folded);
    return withoutNonSpacingMarks(decomposed);
}

FoldedSubstring::FoldedSubstring(QStringView needle, FoldOptions options)
    : needle_(foldText(needle, options))
    , options_(options)
    , needleIsAscii_(isAscii(needle_))
{
}

bool FoldedSubstring::isFoundIn(QStringView haystack) const
{
    if (!options_.caseInsensitive && !options_.diacriticInsensitive)
        return haystack.contains(needle_);
    if (isAscii(haystack)) {
        // An ASCII text folds to itself in lower case, so a needle that folded to anything else
        // cannot occur in it, and an ASCII needle is found by an ASCII-insensitive search in place.
        if (!needleIsAscii_)
            return false;
        return haystack.contains(needle_, options_.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
    return foldText(haystack, options_).contains(needle_);
}
