#pragma once

#include <QString>
#include <QStringView>

// Case- and diacritic-insensitive matching brings both sides of a test to one form: full Unicode case
// folding ("Straße" and "STRASSE" meet at "strasse"), then canonical decomposition without the
// non-spacing marks ("Über" and "uber" meet at "uber").
struct FoldOptions {
    bool caseInsensitive = false;
    bool diacriticInsensitive = false;
};

QString foldText(QStringView text, FoldOptions options);

// A needle folded once, tested against many haystacks folded the same way. Haystacks within Latin-1
// (English, German, French, ... notes and names) are folded character by character from a table and
// searched on the stack, so the common case costs no allocation.
class FoldedSubstring {
public:
    FoldedSubstring(QStringView needle, FoldOptions options);

    // An empty needle is a substring of every text.
    bool isFoundIn(QStringView haystack) const;

private:
    QString needle_;
    FoldOptions options_;
};
