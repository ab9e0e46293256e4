/*
 * Renders model objects for the command line in three forms: a JSON object and an aligned key and
 * value listing, both driven by the key list PropertyKeys gives for the object's entity, and a
 * table whose columns come from ListColumns plus a trailing identifier column. Table cells go
 * through cellText, which turns each value alternative into text and escapes it for the terminal;
 * showText escapes its values after ValueForms::plain.
 */
#include "cli/ObjectOutput.h"

#include "cli/CliFailure.h"
#include "cli/EntityResolver.h"
#include "cli/JsonWriter.h"
#include "cli/PropertyKeys.h"
#include "cli/TerminalText.h"
#include "cli/ValueForms.h"
#include "model/ListColumns.h"
#include "model/OLEintrag.h"
#include "model/OLLevelEntity.h"
#include "util/DateTexts.h"
#include "util/DecimalFormatting.h"

#include <QTextStream>

#include <algorithm>
#include <vector>

namespace ObjectOutput {
namespace {

// Every table ends with the identifier, by which a command names an object.
constexpr ListColumn identifier{"CLI_COLUMN_ID", "uniqueIdentifier"};

// A value in the form the application's lists show it.
QString cellText(const Value &value)
{
    // One overload per alternative of Value; an empty value and a null object reference both give
    // an empty cell, and a linked object shows as its resolver path.
    struct Visitor {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(bool flag) const { return CliFailure::text(flag ? "CLI_YES" : "CLI_NO"); }
        QString operator()(std::int64_t integer) const { return QString::number(integer); }
        QString operator()(double real) const { return ValueForms::number(real); }
        QString operator()(const Decimal &decimal) const { return decimalNumberToString(decimal); }
        QString operator()(const QString &text) const { return text; }
        QString operator()(Timestamp t) const { return formattedShortDateAndTimeStringLocalFormat(t); }
        QString operator()(ManagedObject *object) const
        {
            return object ? EntityResolver::path(*object) : QString();
        }
    };
    return TerminalText::escaped(std::visit(Visitor{}, value));
}

} // namespace

// Each output reads the totals of a level once: the duration, revenue and their texts come from one
// walk over its records.

void json(JsonWriter &writer, const ManagedObject &object)
{
    // The snapshot is held for the whole loop, so every key read below falls within its lifetime.
    const OLLevelEntity::TotalsSnapshot totals;
    writer.beginObject();
    for (std::string_view key : PropertyKeys::of(object.entityName())) {
        writer.key(key);
        writer.value(object.valueForKeyPath(key));
    }
    writer.endObject();
}

void showText(QTextStream &out, const ManagedObject &object)
{
    const OLLevelEntity::TotalsSnapshot totals;
    const std::span<const std::string_view> keys = PropertyKeys::of(object.entityName());
    // Names are padded to the longest key plus two: with keys of 4 and 16 characters, every value
    // starts in column 18.
    std::size_t width = 0;
    for (std::string_view key : keys)
        width = std::max(width, key.size());
    for (std::string_view key : keys) {
        const QString name = QString::fromUtf8(key.data(), qsizetype(key.size()));
        out << name.leftJustified(qsizetype(width) + 2)
            << TerminalText::escaped(ValueForms::plain(object.valueForKeyPath(key))) << '\n';
    }
}

void table(QTextStream &out, std::string_view entityName, std::span<ManagedObject *const> objects)
{
    const OLLevelEntity::TotalsSnapshot totals;
    const std::span<const ListColumn> shown = ListColumns::of(entityName);
    std::vector<ListColumn> columns(shown.begin(), shown.end());
    columns.push_back(identifier);
    std::vector<QString> cells;
    // Cells are stored row by row, the title row first, so cell i belongs to column i modulo the
    // column count; the appended identifier column keeps that count at least one.
    cells.reserve((objects.size() + 1) * columns.size());
    for (const ListColumn &column : columns)
        cells.push_back(CliFailure::text(column.titleKey));
    for (const ManagedObject *object : objects)
        for (const ListColumn &column : columns)
            cells.push_back(cellText(object->valueForKeyPath(column.keyPath)));

    std::vector<qsizetype> widths(columns.size(), 0);
    for (std::size_t i = 0; i < cells.size(); ++i)
        widths[i % columns.size()] = std::max(widths[i % columns.size()], cells[i].size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::size_t column = i % columns.size();
        // The last column is not padded and ends the line; with no objects only the title row is
        // printed.
        if (column + 1 == columns.size())
            out << cells[i] << '\n';
        else
            out << cells[i].leftJustified(widths[column] + 2);
    }
}

} // namespace ObjectOutput
