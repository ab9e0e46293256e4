#pragma once

#include "util/Result.h"

#include <QString>
#include <QStringView>

#include <vector>

// The words of a predicate format text. Keywords (AND, OR, NOT, CONTAINS, nil, YES, self, ...) come
// out as words; the parser tells them from key paths.
struct PredicateToken {
    enum class Kind {
        End,
        Word, // a key path or a keyword: letters, digits, '_' and inner dots
        Argument, // %@
        Text, // a quoted literal; `literal` holds it without quotes and escapes
        Number,
        LeftParen,
        RightParen,
        Symbol, // an operator such as "==" or "&&", or any other single character
        Modifier, // "[cd]"; `literal` holds the letters between the brackets
    };

    Kind kind;
    QStringView text; // as written in the format
    qsizetype position;
    QString literal;
};

Result<std::vector<PredicateToken>> tokenizePredicate(const QString &format);

// The error every reader of a format text gives: which text, what is wrong, and where.
Error predicateSyntaxError(const QString &format, qsizetype position, const QString &problem);
