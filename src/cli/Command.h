#pragma once

#include "cli/Arguments.h"
#include "util/Result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>
#include <vector>

class QIODevice;
class QTextStream;

// What a command works with: its parsed words and where its output goes. Texts go to `out`; bytes
// (a CSV export on standard output) to `outDevice` once `out` is flushed; notes that are no failure
// to `err`.
struct Invocation {
    const Arguments &arguments;
    QTextStream &out;
    QIODevice &outDevice;
    QTextStream &err;

    bool json() const { return arguments.has(QStringLiteral("--json")); }
};

// One command of the program: the words that name it ("client add"), its operands and options for
// the help and the parser, and the handler.
struct Command {
    QStringList words;
    QString operandsUsage; // "NAME", "[ID]", ""
    std::string_view summaryKey;
    std::vector<OptionSpec> options;
    int minOperands = 0;
    int maxOperands = 0;
    std::function<Status(Invocation &)> run;
    // Drawing (PDF reports) needs a QGuiApplication; every other command runs without one.
    bool needsGui = false;
};
