/*
 * Checks the helper's menu against a table of expected items in both languages. Each action is
 * triggered, and a RecordingUrlOpener behind a CommandSender records the URL it sends. Further
 * tests check that CommandSender sends nothing and logs one line when no program handles the
 * scheme. They also check that TextTable falls back from the language to English and then to the
 * key itself.
 */
#include "helper/HelperMenu.h"
#include "helper/CommandSender.h"
#include "shared/TextTable.h"
#include "support/LogCapture.h"
#include "support/RecordingUrlOpener.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <string_view>

namespace {

// What the menu shows and sends, item by item, in its order: English, German, the raw URL.
struct Row {
    // An empty English text marks a separator, in both the expected table and the test's check.
    const char *english;
    const char *german;
    const char *url; // nothing sent: a separator or "Quit Helper"
};
// The order is compared index by index with menu.actions(), so adding or moving an item means
// changing this table. A URL may differ from its title: the record item sends a start command.
const Row expectedMenu[] = {
    {"Add new Client", "Neuer Auftraggeber", "orlwenapps-chronell://addNewClient"},
    {"Add new Job", "Neuer Auftrag", "orlwenapps-chronell://addNewJob"},
    {"Add new Task", "Neue Aufgabe", "orlwenapps-chronell://addNewTask"},
    {"Add new Record", "Neuer Eintrag", "orlwenapps-chronell://startChronell"},
    {"", "", nullptr},
    {"Open App", "Chronell öffnen", "orlwenapps-chronell://"},
    {"", "", nullptr},
    {"Quit Helper", "Helfer beenden", nullptr},
};

TEST(HelperMenu, ShowsItsItemsInOrderInBothLanguagesAndSendsEachRawUrl)
{
    for (const char *language : {"en", "de"}) {
        SCOPED_TRACE(language);
        const TextTable texts{QString::fromLatin1(language)};
        RecordingUrlOpener desktop;
        CommandSender sender(desktop);
        int quits = 0;
        QMenu menu;
        HelperMenu::fill(
            menu, texts, [&sender](const QString &url) { static_cast<void>(sender.send(url)); },
            [&quits] { ++quits; });
        const QList<QAction *> actions = menu.actions();
        ASSERT_EQ(actions.size(), qsizetype(std::size(expectedMenu)));
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const Row &row = expectedMenu[i];
            SCOPED_TRACE(row.english);
            // A separator is recognised by the first character of its English text being the
            // terminating zero.
            const bool separator = *row.english == '\0';
            EXPECT_EQ(actions[i]->isSeparator(), separator);
            if (separator)
                continue;
            EXPECT_EQ(actions[i]->text(),
                QString::fromUtf8(std::string_view(language) == "en" ? row.english : row.german));
            EXPECT_TRUE(actions[i]->shortcut().isEmpty());
            // Cleared before each trigger so that only this action's URL is compared.
            desktop.opened.clear();
            actions[i]->trigger();
            if (row.url)
                EXPECT_EQ(desktop.opened, QByteArrayList{row.url});
            else
                EXPECT_TRUE(desktop.opened.isEmpty());
        }
        // Counted over the whole loop, so exactly one item, the quit item, may call the quit
        // callback, and only once.
        EXPECT_EQ(quits, 1);
    }
}

TEST(HelperMenu, KeysOfTheTableAreTheirEnglishTexts)
{
    const TextTable english{QStringLiteral("en")};
    const TextTable german{QStringLiteral("de")};
    for (const HelperMenu::Item &item : HelperMenu::items()) {
        if (item.kind == HelperMenu::Kind::separator)
            continue;
        SCOPED_TRACE(item.titleKey.toStdString());
        EXPECT_EQ(english.text(item.titleKey), item.titleKey);
        // The German text must differ from the key. Otherwise the fallback to English and then to
        // the key would return the English title and pass unnoticed.
        EXPECT_NE(german.text(item.titleKey), item.titleKey) << "no German title";
    }
}

TEST(CommandSender, WithoutAProgramForTheSchemeOpensNothingAndSaysTheAutostartEntryShouldGo)
{
    RecordingUrlOpener desktop;
    // This makes the fake report that no program is registered for the scheme.
    desktop.handlerInstalled = false;
    CommandSender sender(desktop);
    LogCapture log;
    EXPECT_FALSE(sender.send(QStringLiteral("orlwenapps-chronell://startChronell")));
    EXPECT_TRUE(desktop.opened.isEmpty());
    // Exactly one log line: the refusal must not log twice or add other lines.
    ASSERT_EQ(LogCapture::lines().size(), 1);
    EXPECT_TRUE(LogCapture::lines().constFirst().startsWith(QStringLiteral(
        "No program responds to orlwenapps-chronell://startChronell, the helper's autostart entry")));
}

TEST(TextTable, TakesTheLanguageThenEnglishThenTheKey)
{
    const TextTable german{QStringLiteral("de")};
    const TextTable unknown{QStringLiteral("xx")};
    EXPECT_EQ(german.text(QStringLiteral("WIDGET_NEW_RECORD")), "Neuer Eintrag");
    // An unknown language has no table, so the English text is used.
    EXPECT_EQ(unknown.text(QStringLiteral("WIDGET_NEW_RECORD")), "New record");
    // A key that is in no table comes back as itself.
    EXPECT_EQ(german.text(QStringLiteral("NO_SUCH_KEY")), "NO_SUCH_KEY");
}

} // namespace
