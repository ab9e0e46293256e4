#include "app/SingleInstance.h"
#include "model/Entities.h"
#include "model/OLAuftrag.h"
#include "model/OLEintrag.h"
#include "model/OLMCoreDataFacade.h"
#include "store/StoreLocation.h"
#include "store/StoreOpening.h"
#include "support/QtPrinting.h"
#include "util/Clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the shell's stand-in program as a user's desktop would: a home of its own (data, settings,
// runtime folder), started with or without a URL.
class SingleInstanceTest : public testing::Test {
protected:
    SingleInstanceTest()
    {
        for (const char *folder : {"data", "config", "cache", "runtime"})
            QDir().mkpath(home.filePath(QString::fromLatin1(folder)));
        QFile::setPermissions(
            home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~SingleInstanceTest() override
    {
        for (const std::unique_ptr<QProcess> &process : running) {
            process->kill();
            process->waitForFinished();
        }
    }

    QString dataFolder() const
    {
        return home.filePath(QStringLiteral("data/")) + QLatin1String(StoreLocation::applicationGroup)
            + QLatin1Char('/') + QLatin1String(StoreLocation::databaseDirectoryName);
    }
    QString socket() const { return home.filePath(QStringLiteral("runtime/chronell.socket")); }

    std::unique_ptr<QProcess> process(const QStringList &arguments) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(CHRONELL_SHELL_PROBE_PATH), arguments);
        return process;
    }

    // The first program: it runs until the test ends it; its lines are read as they come.
    QProcess &startFirst()
    {
        running.push_back(process({}));
        QProcess &first = *running.back();
        EXPECT_TRUE(waitForLine(first, "ready"));
        return first;
    }

    // Waits until the process has printed the line (again: `count` times in all).
    bool waitForLine(QProcess &process, const QByteArray &line, int count = 1)
    {
        QByteArray &seen = output[&process];
        while (seen.count(line + '\n') < count) {
            if (!process.waitForReadyRead(60000))
                return false;
            seen += process.readAllStandardOutput();
        }
        return true;
    }

    // A later program: its exit code once it has ended.
    int runSecond(const QStringList &arguments) const
    {
        std::unique_ptr<QProcess> second = process(arguments);
        if (!second->waitForFinished(60000))
            return -1;
        EXPECT_EQ(second->readAllStandardOutput(), "") << "a second program shows no window";
        return second->exitStatus() == QProcess::NormalExit ? second->exitCode() : -1;
    }

    QTemporaryDir home;
    std::vector<std::unique_ptr<QProcess>> running;
    std::map<QProcess *, QByteArray> output;
};

TEST_F(SingleInstanceTest, ASecondProgramHandsItsUrlToTheRunningOneAndEndsWell)
{
    // A record that has run for an hour, in a store the running program then holds.
    QString identifier;
    {
        Result<std::unique_ptr<ObjectContext>> context
            = StoreOpening::openContext(chronellEntities(), PersistentStore::Access::ReadWrite, dataFolder());
        ASSERT_TRUE(context);
        auto *record = static_cast<OLEintrag *>(context.value()->insertNewObject(OLEintrag::entityName));
        record->setStartZeit(Timestamp::fromSecondsSinceEpoch(Clock::now().secondsSinceEpoch() - 3600));
        identifier = record->uniqueIdentifier();
        ASSERT_TRUE(context.value()->save());
    }
    QProcess &first = startFirst();

    // The command keeps its capital letters on the way: in lower case it would name no command.
    EXPECT_EQ(runSecond({"orlwenapps-chronell://startStop-record?" + identifier}), 0);
    ASSERT_TRUE(waitForLine(first, "bringToFront"));
    Result<std::unique_ptr<ObjectContext>> reader
        = StoreOpening::openContext(chronellEntities(), PersistentStore::Access::ReadOnly, dataFolder());
    ASSERT_TRUE(reader);
    const OLEintrag *stopped = OLMCoreDataFacade::eintragMitUUID(identifier, *reader.value());
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(stopped->stopZeit());

    EXPECT_EQ(runSecond({"orlwenapps-chronell://addNewClient"}), 0);
    EXPECT_TRUE(waitForLine(first, "addNewClient"));
    EXPECT_EQ(runSecond({}), 0);
    EXPECT_TRUE(waitForLine(first, "bringToFront", 3));

    first.write("quit\n");
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(socket()));
}

// While the running program has no receiver yet (its store is still loading), a request waits in the
// socket unanswered; once there is one, the request reaches it and only then does its sender hear "ok".
TEST_F(SingleInstanceTest, ARequestBeforeTheReceiverWaitsInTheSocket)
{
    SingleInstance running(socket());
    const Result<SingleInstance::Role> role = running.claim(std::nullopt);
    ASSERT_TRUE(role.ok());
    ASSERT_EQ(role.value(), SingleInstance::Role::primary);

    QLocalSocket later;
    later.connectToServer(socket());
    ASSERT_TRUE(later.waitForConnected(5000));
    later.write("url orlwenapps-chronell://addNewJob\n");
    ASSERT_TRUE(later.waitForBytesWritten(5000));
    const QDeadlineTimer moment(300);
    while (!moment.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(later.bytesAvailable(), 0) << "no answer before the request has been handed on";

    QList<std::optional<QString>> received;
    running.setReceiver([&](const std::optional<QString> &url) { received << url; });
    const QDeadlineTimer answer(10000);
    while (later.bytesAvailable() < 3 && !answer.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(later.readAll(), "ok\n");
    EXPECT_EQ(received, QList<std::optional<QString>>{QStringLiteral("orlwenapps-chronell://addNewJob")});
}

TEST_F(SingleInstanceTest, TheSocketOfAProgramThatDiedIsTakenOver)
{
    QProcess &died = startFirst();
    died.kill();
    ASSERT_TRUE(died.waitForFinished(60000));
    ASSERT_TRUE(QFile::exists(socket()));

    QProcess &next = startFirst();
    EXPECT_EQ(runSecond({"orlwenapps-chronell://addNewTask"}), 0);
    EXPECT_TRUE(waitForLine(next, "addNewTask"));
}

} // namespace
