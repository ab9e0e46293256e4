/*
 * Splits a format text into tokens in one pass from left to right, choosing each token's kind by
 * its first character. Each token keeps a view into the format and its start position. Quoted
 * texts and modifiers also get their contents as a separate string. The list ends with an End
 * token at the end of the text. The first bad placeholder, unclosed bracket or unclosed quote
 * stops the pass with an error that names its position.
 */
#include "store/predicate/PredicateLexer.h"

#include <array>

namespace {

// These are checked before the one-character fallback, so "<=" is one symbol rather than '<'
// followed by '='.
constexpr std::array<QStringView, 9> twoCharacterSymbols
    = {u"==", u"!=", u"<>", u"<=", u"=<", u">=", u"=>", u"&&", u"||"};

bool startsWord(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool continuesWord(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

class Lexer {
public:
    explicit Lexer(const QString &format)
        : format_(format)
    {
    }

    Result<std::vector<PredicateToken>> run()
    {
        while (true) {
            while (at(0).isSpace())
                ++position_;
            if (position_ >= format_.size())
                break;
            if (std::optional<Error> error = next())
                return *std::move(error);
        }
        tokens_.push_back({PredicateToken::Kind::End, {}, position_, {}});
        return std::move(tokens_);
    }

private:
    QChar at(qsizetype offset) const
    {
        const qsizetype index = position_ + offset;
        // Past the end this gives a null QChar, which is neither a space, a letter, a digit nor
        // any delimiter, so every look-ahead stops there.
        return index < format_.size() ? format_[index] : QChar();
    }

    void emit(PredicateToken::Kind kind, qsizetype length, QString literal = {})
    {
        tokens_.push_back({kind, QStringView(format_).mid(position_, length), position_, std::move(literal)});
        position_ += length;
    }

    std::optional<Error> next()
    {
        const QChar c = at(0);
        if (startsWord(c))
            return word();
        // A '-' directly before a digit is always taken as the sign of a number, so "a -1" gives a
        // word and the number "-1". Any other '-' is a one-character symbol.
        if (c.isDigit() || (c == u'-' && at(1).isDigit()))
            return number();
        if (c == u'"' || c == u'\'')
            return text();
        if (c == u'%')
            return argument();
        if (c == u'[')
            return modifier();
        if (c == u'(' || c == u')') {
            emit(c == u'(' ? PredicateToken::Kind::LeftParen : PredicateToken::Kind::RightParen, 1);
            return std::nullopt;
        }
        const QStringView pair = QStringView(format_).mid(position_, 2);
        for (QStringView symbol : twoCharacterSymbols) {
            if (pair == symbol) {
                emit(PredicateToken::Kind::Symbol, 2);
                return std::nullopt;
            }
        }
        emit(PredicateToken::Kind::Symbol, 1);
        return std::nullopt;
    }

    std::optional<Error> word()
    {
        qsizetype length = 1;
        // A dot joins the word only when a letter or '_' follows it, so "auftrag.name" is one
        // word, while "a." or "a.1" end the word before the dot.
        while (true) {
            if (continuesWord(at(length)))
                ++length;
            else if (at(length) == u'.' && startsWord(at(length + 1)))
                length += 2;
            else
                break;
        }
        emit(PredicateToken::Kind::Word, length);
        return std::nullopt;
    }

    std::optional<Error> number()
    {
        qsizetype length = 1;
        while (at(length).isDigit())
            ++length;
        // Only a dot followed by a digit starts a fraction: "3." gives the number 3 and then a '.'
        // symbol.
        if (at(length) == u'.' && at(length + 1).isDigit()) {
            length += 2;
            while (at(length).isDigit())
                ++length;
        }
        emit(PredicateToken::Kind::Number, length);
        return std::nullopt;
    }

    std::optional<Error> text()
    {
        const QChar quote = at(0);
        QString literal;
        for (qsizetype length = 1; position_ + length < format_.size(); ++length) {
            QChar c = at(length);
            if (c == quote) {
                emit(PredicateToken::Kind::Text, length + 1, std::move(literal));
                return std::nullopt;
            }
            // A backslash takes the next character: \n and \t become a newline and a tab, and any
            // other character (a quote, a backslash) stands for itself. A final backslash is kept
            // as it is, and the closing quote is then still missing.
            if (c == u'\\' && position_ + length + 1 < format_.size()) {
                c = at(++length);
                if (c == u'n')
                    c = u'\n';
                else if (c == u't')
                    c = u'\t';
            }
            literal.append(c);
        }
        return predicateSyntaxError(
            format_, position_, QStringLiteral("a quoted text without its closing quote"));
    }

    std::optional<Error> argument()
    {
        if (at(1) != u'@') {
            return predicateSyntaxError(format_, position_,
                QStringLiteral("unknown placeholder '%1' (only %@ takes an argument)")
                    .arg(format_.mid(position_, 2)));
        }
        emit(PredicateToken::Kind::Argument, 2);
        return std::nullopt;
    }

    std::optional<Error> modifier()
    {
        // The modifier runs to the first ']' after the '[', so "[cd]" gives the literal "cd";
        // brackets do not nest.
        const qsizetype close = format_.indexOf(u']', position_);
        if (close < 0)
            return predicateSyntaxError(format_, position_, QStringLiteral("a '[' without its ']'"));
        emit(PredicateToken::Kind::Modifier, close - position_ + 1,
            format_.mid(position_ + 1, close - position_ - 1));
        return std::nullopt;
    }

    const QString &format_;
    qsizetype position_ = 0;
    std::vector<PredicateToken> tokens_;
};

} // namespace

Result<std::vector<PredicateToken>> tokenizePredicate(const QString &format)
{
    return Lexer(format).run();
}

Error predicateSyntaxError(const QString &format, qsizetype position, const QString &problem)
{
    // Adds one to the position because positions count from zero, while the message counts
    // characters from one.
    return Error{QStringLiteral("Predicate"), 1,
        QStringLiteral("Cannot read the predicate \"%1\": %2 at character %3.")
            .arg(format, problem, QString::number(position + 1)),
        {}};
}
