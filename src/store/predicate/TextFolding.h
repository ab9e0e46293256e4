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

// A text folded once, tested against many others folded the same way: as a part of them, or as the
// whole of them. Texts within Latin-1 (English, German, French, ... notes and names) are folded
// character by character from a table on the stack, so the common case costs no allocation.
class FoldedText {
public:
    FoldedText(QStringView text, FoldOptions options);

    // An empty text is found in every text.
    bool isFoundIn(QStringView haystack) const;
    bool equals(QStringView other) const;

private:
    // The test applied to the other text folded.
    template <typename Test> bool onFolded(QStringView other, Test test) const;

    QString folded_;
    FoldOptions options_;
};
