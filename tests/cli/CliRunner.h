#pragma once

// Runs the built chronell-cli as a user would: a fresh XDG home of its own, Berlin time unless the
// test asks for another zone, the locale the test asks for, and the store file read back directly
// to prove what a command did not change.

#include "store/StoreLocation.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray bytes; // standard output exactly as written

    // The one line a command prints, without its line feed (an identifier).
    QString line() const { return out.trimmed(); }
    QJsonDocument json() const { return QJsonDocument::fromJson(out.toUtf8()); }
};

inline void PrintTo(const CliResult &result, std::ostream *out)
{
    *out << "exit " << result.exitCode << ", out: " << result.out.toStdString()
         << ", err: " << result.err.toStdString();
}

class CliRunner {
public:
    CliRunner()
    {
        for (const char *folder : {"data", "config", "cache"})
            QDir().mkpath(home_.filePath(QString::fromLatin1(folder)));
    }

    // Locale of the following runs ("en_US.UTF-8", "de_DE.UTF-8").
    void setLanguage(const QString &lang) { lang_ = lang; }
    // The present moment of the following runs, local time "YYYY-MM-DD HH:MM:SS"; none: the real one.
    void setNow(std::optional<QString> now) { now_ = std::move(now); }
    // The time zone of the following runs (a zone name such as "America/Santiago").
    void setTimeZone(const QString &zone) { zone_ = zone; }
    // Where the standard output of the following runs goes (a terminal device, a full disk's
    // "/dev/full"); none: read by the test.
    void setStandardOutputFile(std::optional<QString> path) { outputFile_ = std::move(path); }
    // The largest file the following runs may write, in bytes: beyond it a write fails as it would on
    // a full disk (the part that fits is taken, the rest refused). None: no limit.
    void setFileSizeLimit(std::optional<rlim_t> bytes) { fileSizeLimit_ = bytes; }
    // What the following runs read on standard input, which then ends; none: nothing is written.
    void setStandardInput(std::optional<QByteArray> bytes) { input_ = std::move(bytes); }

    // Starts a program in the surroundings of every run (the built program unless another is named)
    // without waiting for it.
    void start(QProcess &process, const QStringList &arguments,
        const QString &program = QStringLiteral(CHRONELL_CLI_PATH)) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("TZ"), zone_);
        environment.insert(QStringLiteral("LANG"), lang_);
        for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LC_TIME", "LC_NUMERIC", "LC_MONETARY"})
            environment.remove(QString::fromLatin1(variable));
        environment.remove(QStringLiteral("CHRONELL_FIXED_NOW"));
        if (now_)
            environment.insert(QStringLiteral("CHRONELL_FIXED_NOW"), *now_);
        process.setProcessEnvironment(environment);
        if (outputFile_)
            process.setStandardOutputFile(*outputFile_, QIODevice::Append);
        if (fileSizeLimit_)
            process.setChildProcessModifier([limit = *fileSizeLimit_] {
                const rlimit fileSize{limit, limit};
                setrlimit(RLIMIT_FSIZE, &fileSize);
                // The write is to fail, not to end the program.
                signal(SIGXFSZ, SIG_IGN);
            });
        process.start(program, arguments);
    }

    CliResult run(
        const QStringList &arguments, const QString &program = QStringLiteral(CHRONELL_CLI_PATH)) const
    {
        QProcess process;
        start(process, arguments, program);
        if (input_) {
            process.write(*input_);
            process.closeWriteChannel();
        }
        CliResult result;
        if (!process.waitForFinished(120000))
            return result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.bytes = process.readAllStandardOutput();
        result.out = QString::fromUtf8(result.bytes);
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Runs a command that must succeed and gives what it printed.
    CliResult ok(const QStringList &arguments) const
    {
        CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 0)
            << arguments.join(QLatin1Char(' ')).toStdString() << ": " << result.err.toStdString();
        return result;
    }

    QString dataFolder() const
    {
        return home_.filePath(QStringLiteral("data/")) + QLatin1String(StoreLocation::applicationGroup)
            + QLatin1Char('/') + QLatin1String(StoreLocation::databaseDirectoryName);
    }
    QString storeFile() const
    {
        return dataFolder() + QLatin1Char('/') + QLatin1String(StoreLocation::databaseFileName);
    }

    // A fingerprint of the store's bytes; equal fingerprints, unchanged store.
    QByteArray storeFingerprint() const
    {
        QFile file(storeFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    // The user settings file as it is on disk.
    QByteArray settingsContent() const
    {
        QFile file(home_.filePath(QStringLiteral("config/orlwenapps/chronell.conf")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString path(const QString &relative) const { return home_.filePath(relative); }

private:
    QTemporaryDir home_;
    QString lang_ = QStringLiteral("en_US.UTF-8");
    QString zone_ = QStringLiteral("Europe/Berlin");
    std::optional<QString> now_;
    std::optional<QString> outputFile_;
    std::optional<rlim_t> fileSizeLimit_;
    std::optional<QByteArray> input_;
};
