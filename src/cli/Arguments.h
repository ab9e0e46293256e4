#pragma once

#include "util/Result.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <span>
#include <string_view>

// One option a command accepts: "--rate D" takes a value, "--json" is a flag.
struct OptionSpec {
    QString name; // "--rate"
    QString valueName; // "D"; empty for a flag
    std::string_view helpKey; // localisation key of the one-line description
    QString shortName = {}; // "-o", when there is one
};

// The words after the command's own words, split into operands and options. "--name=value" and
// "--name value" are the same; "--" ends the options; an option given twice is refused.
class Arguments {
public:
    static Result<Arguments> parse(
        const QStringList &words, std::span<const OptionSpec> options, const QString &command);

    const QStringList &operands() const { return operands_; }
    bool has(const QString &option) const { return values_.contains(option); }
    std::optional<QString> value(const QString &option) const;

private:
    QStringList operands_;
    std::map<QString, QString> values_;
};
