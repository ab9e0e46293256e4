// The desktop's keyring through libsecret, which is opened at run time: a password kept is found
// for its server and user only, replaced when kept again, and gone once forgotten. The test runs
// against a private session bus with a gnome-keyring of its own (scripts/setup installs both),
// unlocked with a throwaway password, never against the user's keyring.
#include "sync/LibsecretStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

class PrivateKeyring {
public:
    PrivateKeyring()
    {
        QDir().mkpath(home_.filePath(QStringLiteral("runtime")));
        QFile::setPermissions(home_.filePath(QStringLiteral("runtime")),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home_.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.filePath(QStringLiteral("runtime")));

        bus_.setProcessEnvironment(environment);
        bus_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        if (!bus_.waitForReadyRead(10000))
            return;
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        // libsecret reaches the bus named here once it is first used, after this.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());

        keyring_.setProcessEnvironment(environment);
        keyring_.start(
            QStringLiteral("gnome-keyring-daemon"), {"--foreground", "--unlock", "--components=secrets"});
        if (!keyring_.waitForStarted(10000))
            return;
        // The unlock password on standard input, then its end (no event loop runs here to send it).
        keyring_.write("throwaway");
        keyring_.waitForBytesWritten(5000);
        keyring_.closeWriteChannel();
        ready_ = waitForSecretService(environment);
    }

    ~PrivateKeyring()
    {
        for (QProcess *process : {&keyring_, &bus_}) {
            process->kill();
            process->waitForFinished();
        }
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    bool ready() const { return ready_; }
    // What the keyring said, for a failed start.
    QString why()
    {
        return QStringLiteral("bus at %1; keyring (state %2, exit %3) said: %4")
            .arg(address_)
            .arg(int(keyring_.state()))
            .arg(keyring_.exitCode())
            .arg(QString::fromUtf8(keyring_.readAllStandardError() + keyring_.readAllStandardOutput()));
    }

private:
    // The keyring answers once it owns the secret service's name on the bus.
    bool waitForSecretService(const QProcessEnvironment &environment)
    {
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QProcess ask;
            ask.setProcessEnvironment(environment);
            ask.start(QStringLiteral("dbus-send"),
                {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                    "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"});
            if (ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("boolean true"))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir home_;
    QProcess bus_;
    QProcess keyring_;
    QString address_;
    bool ready_ = false;
};

TEST(LibsecretStoreTest, KeepsFindsReplacesAndForgetsAPasswordPerServerAndUser)
{
    PrivateKeyring keyring;
    ASSERT_TRUE(keyring.ready()) << keyring.why().toStdString();
    LibsecretStore store;
    const QString server = QStringLiteral("https://dav.example.org/chronell/");
    const QString me = QStringLiteral("me");

    const auto password = [&](const QString &at, const QString &user) -> std::optional<QString> {
        Result<std::optional<QString>> found = store.password(at, user);
        EXPECT_TRUE(found.ok()) << (found.ok() ? std::string() : found.error().message.toStdString());
        return found.ok() ? found.value() : std::nullopt;
    };
    EXPECT_EQ(password(server, me), std::nullopt);
    ASSERT_TRUE(store.keep(server, me, QStringLiteral("first")).ok());
    ASSERT_TRUE(store.keep(server, me, QStringLiteral("correct horse")).ok());
    EXPECT_EQ(password(server, me), QStringLiteral("correct horse"));
    EXPECT_EQ(password(server, QStringLiteral("you")), std::nullopt);
    EXPECT_EQ(password(QStringLiteral("https://other.example.org/chronell/"), me), std::nullopt);

    EXPECT_TRUE(store.forget(server, me).ok());
    EXPECT_EQ(password(server, me), std::nullopt);
    EXPECT_TRUE(store.forget(server, me).ok()) << "a password not kept is no failure";
}

} // namespace
