#include "presentation/AutostartEntry.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The entry chronell writes for the helper is one the desktop accepts, wherever the helper lies.
TEST(AutostartEntry, IsAValidDesktopEntryForEveryPlaceOfTheHelper)
{
    for (const char *helper : {"chronell-helper", "/usr/local/bin/chronell-helper",
             "/home/a b/bin/chronell-helper", "/opt/it's \"$HOME\"/back\\slash/chronell-helper"}) {
        SCOPED_TRACE(helper);
        QTemporaryDir folder;
        AutostartEntry entry(QString::fromUtf8(helper), folder.path());
        ASSERT_TRUE(entry.setEnabled(true));
        QProcess validate;
        validate.start(QStringLiteral(CHRONELL_DESKTOP_FILE_VALIDATE), {entry.filePath()});
        ASSERT_TRUE(validate.waitForFinished(30000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    }
}

} // namespace
