/*
 * Turns a predicate format text into a tree of PredicateNode objects by recursive descent over the
 * lexer's tokens. disjunction calls conjunction, which calls negation, which calls comparison, and
 * comparison reads the operands, so OR binds loosest and NOT and parentheses bind tightest. All
 * levels share one token vector, one read position and one count of consumed %@ arguments. Only
 * the first error is recorded; each level then returns null, the failure unwinds to run(), and
 * run() reports it or else checks that every argument was used.
 */
#include "store/predicate/PredicateParser.h"

#include "store/predicate/PredicateLexer.h"

#include <array>
#include <utility>

namespace {

using Kind = PredicateToken::Kind;

// A symbol token matches only an entry with exactly its whole text, so "<" and "<=" are separate
// entries and their order here does not matter.
constexpr std::array<std::pair<QStringView, ComparisonOperator>, 10> comparisonSymbols = {{
    {u"==", ComparisonOperator::Equal},
    {u"=", ComparisonOperator::Equal},
    {u"!=", ComparisonOperator::NotEqual},
    {u"<>", ComparisonOperator::NotEqual},
    {u"<", ComparisonOperator::Less},
    {u"<=", ComparisonOperator::LessOrEqual},
    {u"=<", ComparisonOperator::LessOrEqual},
    {u">", ComparisonOperator::Greater},
    {u">=", ComparisonOperator::GreaterOrEqual},
    {u"=>", ComparisonOperator::GreaterOrEqual},
}};

// These words are refused as bare key paths, so "a == AND" fails as a missing operand instead of
// comparing with a key named AND.
constexpr std::array<QStringView, 4> reservedWords = {u"AND", u"OR", u"NOT", u"CONTAINS"};

class Parser {
public:
    // format_ and arguments_ are held by reference, so a Parser must not outlive the values it was
    // built from.
    Parser(const QString &format, std::vector<PredicateToken> tokens, const std::vector<Value> &arguments)
        : format_(format)
        , tokens_(std::move(tokens))
        , arguments_(arguments)
    {
    }

    Result<ParsedPredicate> run()
    {
        // With only the End token there is nothing to parse, and the error is placed at position
        // 0.
        if (current().kind == Kind::End)
            return predicateSyntaxError(format_, 0, QStringLiteral("the predicate is empty"));
        PredicateNodePointer root = disjunction();
        // disjunction stops at the first token that cannot continue it. Anything other than End
        // left over is stray: "a == 1 b" stops at 'b', and "a == 1)" reports the unmatched ')'.
        if (!error_ && current().kind != Kind::End) {
            if (current().kind == Kind::RightParen)
                fail(QStringLiteral("a ')' without its '('"));
            else
                fail(QStringLiteral("unexpected %1 where AND, OR or the end belongs")
                         .arg(describe(current())));
        }
        if (error_)
            return *std::move(error_);
        // More arguments than %@ placeholders is also an error: "a == %@" with two arguments
        // reports that 1 of the 2 is used.
        if (nextArgument_ < arguments_.size()) {
            return Error{QStringLiteral("Predicate"), 2,
                QStringLiteral("The predicate \"%1\" uses %2 of the %3 arguments given.")
                    .arg(format_, QString::number(nextArgument_), QString::number(arguments_.size())),
                {}};
        }
        return ParsedPredicate{std::move(root), topLevelDisjunction_};
    }

private:
    const PredicateToken &current() const { return tokens_[position_]; }
    // The position stops on the last token, so advancing past the end keeps returning that token
    // and current() stays within the vector.
    void advance() { position_ = std::min(position_ + 1, tokens_.size() - 1); }

    // The comparison ignores case, so "and", "And" and "AND" all match AND, and "yes" matches YES.
    bool isWord(QStringView keyword) const
    {
        return current().kind == Kind::Word && current().text.compare(keyword, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(QStringView symbol) const
    {
        return current().kind == Kind::Symbol && current().text == symbol;
    }

    static QString describe(const PredicateToken &token)
    {
        return token.kind == Kind::End ? QStringLiteral("the end") : QStringLiteral("'%1'").arg(token.text);
    }

    void fail(const QString &problem) { failAt(current().position, problem); }
    void failAt(qsizetype position, const QString &problem)
    {
        // A later failure while unwinding from an earlier one is dropped, so the message points at
        // the first problem found.
        if (!error_)
            error_ = predicateSyntaxError(format_, position, problem);
    }

    PredicateNodePointer disjunction()
    {
        std::vector<PredicateNodePointer> operands = separatedBy(&Parser::conjunction, u"OR", u"||");
        // A single operand is returned unwrapped, so "a == 1" yields the comparison node itself,
        // not a one-operand disjunction.
        if (operands.size() <= 1)
            return operands.empty() ? nullptr : std::move(operands.front());
        // depth_ is 0 only outside parentheses: "a OR b AND c" sets the flag, while "(a OR b) AND
        // c" does not.
        if (depth_ == 0)
            topLevelDisjunction_ = true;
        return makeDisjunction(std::move(operands));
    }

    PredicateNodePointer conjunction()
    {
        std::vector<PredicateNodePointer> operands = separatedBy(&Parser::negation, u"AND", u"&&");
        if (operands.size() <= 1)
            return operands.empty() ? nullptr : std::move(operands.front());
        return makeConjunction(std::move(operands));
    }

    // One or more operands between the keyword or its symbol; none after an error.
    std::vector<PredicateNodePointer> separatedBy(
        PredicateNodePointer (Parser::*operand)(), QStringView keyword, QStringView symbol)
    {
        std::vector<PredicateNodePointer> operands;
        do {
            // The first pass reads an operand directly; each later pass first skips the separator
            // that the loop condition just matched. Either spelling continues the list, so "a AND
            // b && c" is one conjunction of three.
            if (!operands.empty())
                advance();
            PredicateNodePointer next = (this->*operand)();
            // One failed operand empties the whole list, which the caller turns into null.
            if (!next)
                return {};
            operands.push_back(std::move(next));
        } while (isWord(keyword) || isSymbol(symbol));
        return operands;
    }

    PredicateNodePointer negation()
    {
        // NOT recurses into negation, so "NOT NOT a" gives two NotNodes, and "NOT a AND b" negates
        // only a.
        if (isWord(u"NOT") || isSymbol(u"!")) {
            advance();
            PredicateNodePointer operand = negation();
            return operand ? std::make_shared<NotNode>(std::move(operand)) : nullptr;
        }
        if (current().kind == Kind::LeftParen) {
            // The '(' position is kept so that an unclosed parenthesis is reported where it opens,
            // not at the End where the gap is noticed.
            const qsizetype open = current().position;
            advance();
            // Raising depth_ keeps an OR inside the parentheses from marking the predicate as a
            // top-level disjunction.
            ++depth_;
            PredicateNodePointer inner = disjunction();
            --depth_;
            // The inner failure is already recorded; checking for ')' would only add a second
            // error.
            if (!inner)
                return nullptr;
            if (current().kind != Kind::RightParen) {
                failAt(open, QStringLiteral("a '(' without its ')'"));
                return nullptr;
            }
            advance();
            return inner;
        }
        return comparison();
    }

    PredicateNodePointer comparison()
    {
        std::optional<Operand> left = operand();
        if (!left)
            return nullptr;
        // CONTAINS is a Word token, not a Symbol, so it must be checked before comparisonOperator,
        // which would reject it as an unknown operator.
        if (isWord(u"CONTAINS")) {
            advance();
            // Without a modifier this yields default options with both flags false; null means
            // only an unknown modifier letter.
            std::optional<FoldOptions> options = modifier();
            if (!options)
                return nullptr;
            std::optional<Operand> right = operand();
            return right ? std::make_shared<ContainsNode>(std::move(*left), std::move(*right), *options)
                         : nullptr;
        }
        std::optional<ComparisonOperator> op = comparisonOperator();
        if (!op)
            return nullptr;
        // comparisonOperator has already consumed the operator, so a Modifier token here directly
        // follows it, as in "a ==[c] b".
        if (current().kind == Kind::Modifier)
            return foldedEquality(std::move(*left), *op);
        std::optional<Operand> right = operand();
        return right ? std::make_shared<ComparisonNode>(std::move(*left), *op, std::move(*right)) : nullptr;
    }

    // "==[cd]": texts equal once folded; no other comparison takes a modifier.
    PredicateNodePointer foldedEquality(Operand left, ComparisonOperator op)
    {
        // "a <[c] b" and "a !=[c] b" fail here, with the message naming the modifier token.
        if (op != ComparisonOperator::Equal) {
            fail(QStringLiteral("the modifier %1 follows only CONTAINS or ==").arg(describe(current())));
            return nullptr;
        }
        std::optional<FoldOptions> options = modifier();
        if (!options)
            return nullptr;
        std::optional<Operand> right = operand();
        return right ? std::make_shared<FoldedEqualityNode>(std::move(left), std::move(*right), *options)
                     : nullptr;
    }

    std::optional<ComparisonOperator> comparisonOperator()
    {
        if (current().kind == Kind::Symbol) {
            for (const auto &[symbol, op] : comparisonSymbols) {
                if (current().text == symbol) {
                    advance();
                    return op;
                }
            }
        }
        // An End token means the operator is missing. Any other token, such as the word in "name
        // LIKE x", is reported as unknown.
        if (current().kind == Kind::End)
            fail(QStringLiteral("a comparison operator is missing"));
        else
            fail(QStringLiteral("unknown operator %1").arg(describe(current())));
        return std::nullopt;
    }

    std::optional<FoldOptions> modifier()
    {
        FoldOptions options;
        if (current().kind != Kind::Modifier)
            return options;
        // Letters are compared case-sensitively, so "[C]" is refused; a repeated letter just sets
        // its flag again.
        for (QChar letter : current().literal) {
            if (letter == u'c')
                options.caseInsensitive = true;
            else if (letter == u'd')
                options.diacriticInsensitive = true;
            else {
                fail(QStringLiteral("unknown modifier %1 (known are c and d)").arg(describe(current())));
                return std::nullopt;
            }
        }
        // Advancing only after every letter is accepted keeps an error position on the modifier
        // token itself.
        advance();
        return options;
    }

    std::optional<Operand> operand()
    {
        const PredicateToken &token = current();
        switch (token.kind) {
        case Kind::Argument:
            // Arguments are consumed left to right. The message counts from 1, so a second %@ with
            // one argument reports "%@ number 2 has no argument (1 given)".
            if (nextArgument_ >= arguments_.size()) {
                fail(QStringLiteral("%@ number %1 has no argument (%2 given)")
                         .arg(QString::number(nextArgument_ + 1), QString::number(arguments_.size())));
                return std::nullopt;
            }
            advance();
            // The argument becomes a constant value, so its content is never lexed as predicate
            // text.
            return Operand::constant(arguments_[nextArgument_++]);
        case Kind::Text: {
            // A text constant is the token's literal, whereas a number is read from the token's
            // raw text.
            Operand text = Operand::constant(token.literal);
            advance();
            return text;
        }
        case Kind::Number: {
            Operand number = numberOperand(token.text);
            advance();
            return number;
        }
        case Kind::Word:
            return wordOperand();
        // Operators, parentheses, modifiers and End land here, as in "a == )".
        default:
            fail(QStringLiteral("a key path or a value is missing before %1").arg(describe(token)));
            return std::nullopt;
        }
    }

    static Operand numberOperand(QStringView text)
    {
        bool isInteger = false;
        // toLongLong fails on fractions, exponents and integers beyond int64. So "3" becomes the
        // integer 3, "3.5" the double 3.5, and "9223372036854775808" a double.
        const qlonglong integer = text.toLongLong(&isInteger);
        if (isInteger)
            return Operand::constant(std::int64_t(integer));
        return Operand::constant(text.toDouble());
    }

    std::optional<Operand> wordOperand()
    {
        // These words are checked before self and the reserved words, and without regard to case,
        // so no bare word spelled like one of them can name a key.
        static const std::array<std::pair<QStringView, Value>, 6> literals = {{
            {u"nil", std::monostate{}},
            {u"NULL", std::monostate{}},
            {u"YES", true},
            {u"TRUE", true},
            {u"NO", false},
            {u"FALSE", false},
        }};
        for (const auto &[word, value] : literals) {
            if (isWord(word)) {
                advance();
                return Operand::constant(value);
            }
        }
        if (isWord(u"self")) {
            advance();
            return Operand::self();
        }
        for (QStringView reserved : reservedWords) {
            if (isWord(reserved)) {
                fail(QStringLiteral("a key path or a value is missing before %1").arg(describe(current())));
                return std::nullopt;
            }
        }
        // Any other word is a key path built from the token's text.
        Operand path = Operand::keyPath(current().text);
        advance();
        return path;
    }

    const QString &format_;
    std::vector<PredicateToken> tokens_;
    const std::vector<Value> &arguments_;
    std::size_t position_ = 0;
    std::size_t nextArgument_ = 0;
    // The number of parentheses open around the current position.
    int depth_ = 0;
    bool topLevelDisjunction_ = false;
    std::optional<Error> error_;
};

} // namespace

Result<ParsedPredicate> parsePredicateFormat(const QString &format, const std::vector<Value> &arguments)
{
    Result<std::vector<PredicateToken>> tokens = tokenizePredicate(format);
    // Lexer errors are returned unchanged; parsing starts only on a complete token list.
    if (!tokens)
        return tokens.error();
    // The Parser is a temporary, so its references to format and arguments remain valid for its
    // whole life.
    return Parser(format, std::move(tokens).value(), arguments).run();
}
