#include "store/predicate/TextFolding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <QVarLengthArray>

#include <array>

namespace {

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

namespace {

// The folded form of every Latin-1 character under one set of options, made by foldText itself so
// that both paths agree. Folding is per character within Latin-1: it holds no combining marks that
// a decomposition could reorder, and no folded form is longer than two units ("ß" to "ss").
class Latin1Folding {
public:
    explicit Latin1Folding(FoldOptions options)
    {
        for (char16_t c = 0; c < forms_.size(); ++c) {
            const QString folded = foldText(QStringView(&c, 1), options);
            Form &form = forms_[c];
            form.length = std::uint8_t(std::min<qsizetype>(folded.size(), 2));
            for (std::uint8_t i = 0; i < form.length; ++i)
                form.units[i] = folded[i].unicode();
        }
    }

    static const Latin1Folding &forOptions(FoldOptions options)
    {
        static const std::array<Latin1Folding, 4> tables = {Latin1Folding({false, false}),
            Latin1Folding({true, false}), Latin1Folding({false, true}), Latin1Folding({true, true})};
        return tables[(options.caseInsensitive ? 1 : 0) + (options.diacriticInsensitive ? 2 : 0)];
    }

    // False when the text leaves Latin-1; `folded` is then incomplete.
    template <typename Buffer> bool fold(QStringView text, Buffer &folded) const
    {
        folded.resize(2 * text.size());
        char16_t *out = folded.data();
        for (QChar c : text) {
            if (c.unicode() >= forms_.size())
                return false;
            const Form &form = forms_[c.unicode()];
            out[0] = form.units[0];
            out[1] = form.units[1];
            out += form.length;
        }
        folded.resize(out - folded.data());
        return true;
    }

private:
    struct Form {
        char16_t units[2] = {};
        std::uint8_t length = 0;
    };
    std::array<Form, 256> forms_;
};

} // namespace

FoldedText::FoldedText(QStringView text, FoldOptions options)
    : folded_(foldText(text, options))
    , options_(options)
{
}

template <typename Test> bool FoldedText::onFolded(QStringView other, Test test) const
{
    if (!options_.caseInsensitive && !options_.diacriticInsensitive)
        return test(other);
    QVarLengthArray<char16_t, 256> folded;
    if (Latin1Folding::forOptions(options_).fold(other, folded))
        return test(QStringView(folded.data(), folded.size()));
    return test(QStringView(foldText(other, options_)));
}

bool FoldedText::isFoundIn(QStringView haystack) const
{
    return onFolded(haystack, [this](QStringView folded) { return folded.contains(folded_); });
}

bool FoldedText::equals(QStringView other) const
{
    return onFolded(other, [this](QStringView folded) { return folded == folded_; });
}
