#pragma once

#include "cli/Command.h"

#include <QString>
#include <QStringList>

#include <vector>

class QIODevice;
class QTextStream;

// Finds the command that the words name, answers --help on every level (the program, a group such
// as "client", a command) and runs the command. Every failure becomes one line on standard error.
class CommandLine {
public:
    CommandLine(QString version, std::vector<Command> commands);

    // The exit status: 0 done, else the code of the failure (CliFailure::Code); output that could
    // not be written is a failure.
    int run(const QStringList &words, QIODevice &out, QIODevice &err) const;

    // Whether the command the words name draws, so that the program needs a QGuiApplication.
    bool needsGui(const QStringList &words) const;

private:
    int carryOut(const QStringList &words, QTextStream &out, QIODevice &outDevice, QTextStream &err) const;
    const Command *commandNamedBy(const QStringList &words) const;
    // How many leading words name a group or command that exists.
    qsizetype knownPrefixLength(const QStringList &words) const;
    QString programHelp() const;
    QString groupHelp(const QStringList &group) const;
    QString commandHelp(const Command &command) const;
    QString commandList(const QStringList &group) const;

    QString version_;
    std::vector<Command> commands_;
};
