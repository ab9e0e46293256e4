/*
 * Streams JSON text to a QTextStream with two-space indentation. It keeps only a flag per open
 * container in hasElement_, plus whether a key was just written. Each key or value first calls
 * beforeValue, which writes the comma, newline and indentation that separate it from the previous
 * element. A value straight after a key skips this, so it stays on the key's line. Callers must
 * pair every begin with its end and put a key before each value inside an object, as the writer
 * does not check either.
 */
#include "cli/JsonWriter.h"

#include "cli/ValueForms.h"

#include <QTextStream>

#include <cmath>

namespace {

QString quoted(const QString &text)
{
    QString result;
    result.reserve(text.size() + 2);
    result += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            result += QStringLiteral("\\\"");
            break;
        case '\\':
            result += QStringLiteral("\\\\");
            break;
        case '\n':
            result += QStringLiteral("\\n");
            break;
        case '\r':
            result += QStringLiteral("\\r");
            break;
        case '\t':
            result += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                result += c;
        }
    }
    result += QLatin1Char('"');
    return result;
}

} // namespace

JsonWriter::JsonWriter(QTextStream &out)
    : out_(out)
{
}

void JsonWriter::newline()
{
    out_ << '\n';
    for (std::size_t i = 0; i < hasElement_.size(); ++i)
        out_ << "  ";
}

// A top-level value, with no container open, gets no separator. For example, in [1,2] the first
// integer marks the array as having an element and starts a new line, while the second writes ","
// first.
void JsonWriter::beforeValue()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (hasElement_.empty())
        return;
    if (hasElement_.back())
        out_ << ',';
    hasElement_.back() = true;
    newline();
}

void JsonWriter::beginObject()
{
    beforeValue();
    out_ << '{';
    hasElement_.push_back(false);
}

// A container with no element closes on the same line, as "[]" or "{}"; otherwise the closing
// bracket goes on its own line at the outer indentation.
void JsonWriter::close(char bracket)
{
    const bool any = hasElement_.back();
    hasElement_.pop_back();
    if (any)
        newline();
    out_ << bracket;
    if (hasElement_.empty())
        out_ << '\n';
}

void JsonWriter::endObject()
{
    close('}');
}

void JsonWriter::beginArray()
{
    beforeValue();
    out_ << '[';
    hasElement_.push_back(false);
}

void JsonWriter::endArray()
{
    close(']');
}

void JsonWriter::key(std::string_view name)
{
    beforeValue();
    out_ << quoted(QString::fromUtf8(name.data(), qsizetype(name.size()))) << ": ";
    afterKey_ = true;
}

void JsonWriter::value(const Value &value)
{
    struct Visitor {
        JsonWriter &writer;
        void operator()(std::monostate) const { writer.null(); }
        void operator()(bool flag) const { writer.boolean(flag); }
        void operator()(std::int64_t integer) const { writer.integer(integer); }
        void operator()(double real) const { writer.number(real); }
        // Decimals and object references are formatted by ValueForms::plain from the whole Value,
        // not the unpacked alternative, which is why the visitor holds the value.
        void operator()(const Decimal &) const { writer.string(ValueForms::plain(value)); }
        void operator()(const QString &text) const { writer.string(text); }
        void operator()(Timestamp t) const { writer.string(ValueForms::isoLocal(t)); }
        void operator()(ManagedObject *) const { writer.string(ValueForms::plain(value)); }
        const Value &value;
    };
    std::visit(Visitor{*this, value}, value);
}

void JsonWriter::string(const QString &text)
{
    beforeValue();
    out_ << quoted(text);
}

void JsonWriter::number(double value)
{
    // Infinity and NaN are handed to null(), which runs beforeValue itself, so the separator is
    // written only once.
    if (!std::isfinite(value))
        return null();
    beforeValue();
    out_ << ValueForms::number(value);
}

void JsonWriter::integer(std::int64_t value)
{
    beforeValue();
    out_ << value;
}

void JsonWriter::boolean(bool value)
{
    beforeValue();
    out_ << (value ? "true" : "false");
}

void JsonWriter::null()
{
    beforeValue();
    out_ << "null";
}
