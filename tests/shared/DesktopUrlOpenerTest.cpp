/*
 * Tests DesktopUrlOpener::hasApplicationForScheme with a shell script named xdg-mime placed first
 * on PATH. The script records the arguments it gets and then answers as each case says, so the
 * test checks both the query that was sent and how each answer is judged.
 */
#include "shared/UrlOpener.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The desktop's answer comes from xdg-mime; a stand-in on PATH plays its possible answers.
TEST(DesktopUrlOpener, AsksXdgMimeForTheSchemeAndGivesUpOnSilence)
{
    QTemporaryDir bin;
    const QString script = bin.filePath(QStringLiteral("xdg-mime"));
    const QString argumentsFile = bin.filePath(QStringLiteral("arguments"));
    const QByteArray savedPath = qgetenv("PATH");
    // The temporary directory comes first, so its script is found before any system xdg-mime; the
    // system directories stay so that the script's own commands still run.
    qputenv("PATH", bin.path().toLocal8Bit() + ":/usr/bin:/bin");

    struct Case {
        const char *name;
        QByteArray body;
        bool expected;
    };
    const Case cases[] = {
        {"names an application", "echo invoice.desktop", true},
        {"empty answer", "echo", false},
        {"fails", "echo invoice.desktop; exit 3", false},
        {"silent beyond the time limit", "exec sleep 5", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Each case truncates the script and writes it again, with the line that records the
        // arguments placed before the case's answer.
        file.write("#!/bin/sh\necho \"$@\" > '" + argumentsFile.toLocal8Bit() + "'\n" + c.body + "\n");
        file.close();
        // Without the execute bit the script could not start, and every case would read as having
        // no handler.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // Built with 1000; the sleeping case expects false, so a five-second silence must outlast
        // the limit this value sets.
        DesktopUrlOpener desktop(1000);
        EXPECT_EQ(desktop.hasApplicationForScheme(QStringLiteral("orlwenapps-invoice")), c.expected);
        QFile arguments(argumentsFile);
        ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
        // The query is checked in the failing cases too, so a false answer can't come from never
        // asking.
        EXPECT_EQ(arguments.readAll(), "query default x-scheme-handler/orlwenapps-invoice\n");
        arguments.remove();
    }

    DesktopUrlOpener noTool;
    qputenv("PATH", bin.path().toLocal8Bit() + "/missing");
    // PATH now names a directory that does not exist, so no xdg-mime can be found and the answer
    // must be false.
    EXPECT_FALSE(noTool.hasApplicationForScheme(QStringLiteral("orlwenapps-invoice")));
    qputenv("PATH", savedPath);
}

} // namespace
