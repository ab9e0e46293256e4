/*
 * Tests CommandUrl's three parts. parse turns raw URL text into a Parsed value with an optional
 * argument, command maps that value to a Command by its host text, and the sender functions build
 * texts that must parse back to the same command.
 */
#include "shared/CommandUrl.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

using CommandUrl::Command;

TEST(CommandUrl, ParsesTheRawTextKeepingLetterCaseAndEncoding)
{
    struct Case {
        const char *text;
        std::optional<Command> command; // nothing: no command of the table
        std::optional<QString> argument;
    };
    // parse works on the raw text. Host matching is case-sensitive, the argument is everything
    // after '?' up to any '#', percent escapes stay as they are, a path after the host is ignored,
    // and an empty query gives an empty argument rather than none.
    const Case cases[] = {
        {"orlwenapps-chronell://startChronell", Command::startChronell, std::nullopt},
        {"orlwenapps-chronell://addNewTask", Command::addNewTask, std::nullopt},
        {"orlwenapps-chronell://startStop-record?AbC-12", Command::startStopRecord, "AbC-12"},
        {"orlwenapps-chronell://startStop-record?a%20b#later", Command::startStopRecord, "a%20b"},
        {"orlwenapps-chronell://startStop-record/ignored?x", Command::startStopRecord, "x"},
        {"orlwenapps-chronell://startStop-record?", Command::startStopRecord, ""},
        {"orlwenapps-chronell://startstop-record?x", std::nullopt, "x"},
        {"orlwenapps-chronell://STARTCHRONELL", std::nullopt, std::nullopt},
        {"orlwenapps-chronell://", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<CommandUrl::Parsed> url = CommandUrl::parse(QString::fromLatin1(c.text));
        // Every case has the right scheme, so parse must succeed even when the host names no known
        // command; command() then gives nothing while the argument is still read.
        ASSERT_TRUE(url);
        EXPECT_EQ(CommandUrl::command(*url), c.command);
        EXPECT_EQ(url->argument, c.argument);
    }
}

TEST(CommandUrl, RefusesTextsOfOtherSchemes)
{
    // The scheme must stand at the very start and be followed by '//', so a missing slash pair or
    // a leading blank makes parse return nothing.
    for (const char *text : {"", "https://example.org", "orlwenapps-invoice://startChronell",
             "orlwenapps-chronell:startChronell", " orlwenapps-chronell://startChronell"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(CommandUrl::parse(QString::fromLatin1(text)));
    }
}

TEST(CommandUrl, SendersFormsReadBackAsTheirCommand)
{
    for (Command command : {Command::startChronell, Command::addNewClient, Command::addNewJob,
             Command::addNewTask, Command::startStopRecord}) {
        // Each command's text must parse back to that same command.
        const std::optional<CommandUrl::Parsed> url = CommandUrl::parse(CommandUrl::text(command));
        ASSERT_TRUE(url);
        EXPECT_EQ(CommandUrl::command(*url), command);
    }
    EXPECT_EQ(CommandUrl::text(Command::startChronell), "orlwenapps-chronell://startChronell");
    const QString identifier = QStringLiteral("3C42F139-7D89-4AFE-936E-5140E6C5EF4E");
    EXPECT_EQ(
        CommandUrl::startStopRecord(identifier), "orlwenapps-chronell://startStop-record?" + identifier);
    EXPECT_EQ(CommandUrl::parse(CommandUrl::startStopRecord(identifier))->argument, identifier);
}

} // namespace
