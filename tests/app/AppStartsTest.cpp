/*
 * Checks the launch counter and the first-start-after-an-update step against a real settings file.
 * Each case writes a stored version and count, counts one launch, runs the activation step, and
 * then reopens the file the way the next launch would. This shows what is saved at once, what
 * stays only in memory, and what the next count starts from.
 */
#include "app/AppStarts.h"

#include "settings/OLBenutzerEinstellungen.h"
#include "support/QtPrinting.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Launch counts, activation checks the version mark; each step is read back from the file the way
// the next launch reads it.
TEST(AppStarts, CounterAndFirstStartAfterAnUpdate)
{
    // Worked rows: "after an update" counts 4 to 5, the version differs from "1.7" so the counter
    // drops to 0, and the next launch makes it 1. "same version" keeps 5, leaves the colour at 43
    // and counts on to 6. A counter of -1 counts to 0 and is treated like an update.
    const struct {
        const char *name;
        const char *storedVersion;
        int storedStarts;
        int startsAfterActivation;
        int colourInMemory;
        int startsAtNextLaunch;
    } cases[] = {
        {"after an update", "3.2", 4, 0, 2, 1},
        {"same version", "1.7", 4, 5, 43, 6},
        {"same version, counter reset by hand", "1.7", -1, 0, 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("chronell.conf"));
        {
            OLBenutzerEinstellungen stored(file);
            stored.setAppVersion(QString::fromLatin1(c.storedVersion));
            stored.setAnzahlAppStarts(c.storedStarts);
            // The writer lives in its own scope, so it is gone before the launch below reads the
            // same file.
            ASSERT_TRUE(stored.sichereBenutzerEinstellungen());
        }
        OLBenutzerEinstellungen settings(file);
        AppStarts::zaehleStart(settings);
        // A fresh object reads the file, which proves the count was written at once rather than
        // held in memory.
        EXPECT_EQ(OLBenutzerEinstellungen(file).anzahlAppStarts(), c.storedStarts + 1);

        AppStarts::beiErstmaligemStartNachUpdateAusfuehren(settings);
        EXPECT_EQ(settings.backgroundColor(), c.colourInMemory);
        const OLBenutzerEinstellungen afterActivation(file);
        // In every case the activation leaves the file marked with "1.7", whatever version was
        // stored.
        EXPECT_EQ(afterActivation.appVersion(), "1.7");
        EXPECT_EQ(afterActivation.anzahlAppStarts(), c.startsAfterActivation);
        EXPECT_EQ(afterActivation.backgroundColor(), 43) << "the colour waits for the next save";

        // A new object over the file stands for the next launch, which starts from what activation
        // saved.
        OLBenutzerEinstellungen nextLaunch(file);
        AppStarts::zaehleStart(nextLaunch);
        EXPECT_EQ(nextLaunch.anzahlAppStarts(), c.startsAtNextLaunch);
    }
}

} // namespace
