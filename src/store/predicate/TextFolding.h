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

// A needle folded once, tested against many haystacks folded the same way. Texts of plain ASCII are
// searched in place, so the common case costs no allocation.
class FoldedSubstring {
public:
    FoldedSubstring(QStringView needle, FoldOptions options);

    // An empty needle is a substring of every text.
    bool isFoundIn(QStringView haystack) const;

private:
    QString needle_;
    FoldOptions options_;
    bool needleIsAscii_;
};
