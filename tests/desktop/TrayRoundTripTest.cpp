// The helper, chronell and the widget end to end, as on a desktop: a private X server and session
// bus, a tray host of the test's own on that bus (StandInTrayHost), and a stand-in for the
// desktop's URL opener on PATH that hands the raw URL to chronell, as chronell's desktop entry
// (Exec=chronell %u) does. The helper and chronell run as the built programs; the widget's window
// is the one chronell-widget shows, made here so that the test can read its rows and press its
// buttons. chronell-cli reads the store afterwards.

#include "shared/SharedSuite.h"
#include "shared/TextTable.h"
#include "shared/UrlOpener.h"
#include "widget/WidgetPresenter.h"
#include "widget/WidgetWindow.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QObject>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;

// A tray host of the test's own on the private bus: the StatusNotifierWatcher a panel would run,
// with a host registered, keeping the items that register with it. It reads an item's menu over
// the menu's D-Bus interface and clicks its entries as a panel does.
struct TrayMenuEntry {
    int id = 0;
    QString label; // empty for a separator
    bool separator = false;
};

class StandInTrayHost : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit StandInTrayHost(QDBusConnection bus)
        : bus_(std::move(bus))
    {
    }

    // Takes the watcher's name and object on the bus; false when the bus refuses either.
    bool appear()
    {
        return bus_.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                       | QDBusConnection::ExportAllSignals)
            && bus_.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }

    QStringList registeredItems() const { return items_; }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

    // The item's menu, top level, in its order.
    QList<TrayMenuEntry> menuOf(const QString &item) const
    {
        const auto [service, menuPath] = menuAddress(item);
        QDBusMessage layout = QDBusMessage::createMethodCall(
            service, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
        layout << 0 << 1 << QStringList{};
        const QDBusMessage reply = bus_.call(layout, QDBus::Block, 10000);
        QList<TrayMenuEntry> entries;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
            return entries;
        const QDBusArgument root = reply.arguments().at(1).value<QDBusArgument>();
        int rootId = 0;
        QVariantMap rootProperties;
        root.beginStructure();
        root >> rootId >> rootProperties;
        root.beginArray();
        while (!root.atEnd()) {
            QDBusVariant child;
            root >> child;
            const QDBusArgument node = child.variant().value<QDBusArgument>();
            TrayMenuEntry entry;
            QVariantMap properties;
            node.beginStructure();
            node >> entry.id >> properties;
            node.endStructure();
            entry.separator
                = properties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
            entry.label = properties.value(QStringLiteral("label")).toString();
            entries.append(entry);
        }
        root.endArray();
        root.endStructure();
        return entries;
    }

    // A click on the entry, as the panel sends it.
    bool click(const QString &item, int entryId) const
    {
        const auto [service, menuPath] = menuAddress(item);
        QDBusMessage event = QDBusMessage::createMethodCall(
            service, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
        event << entryId << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
        return bus_.call(event, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
    }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message)
    {
        // An item names its service, or its path on the caller's own connection.
        items_.append(service.startsWith(QLatin1Char('/')) ? message.service() + service : service);
        Q_EMIT StatusNotifierItemRegistered(items_.constLast());
    }
    void RegisterStatusNotifierHost(const QString &) { }

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &item);
    void StatusNotifierItemUnregistered(const QString &item);
    void StatusNotifierHostRegistered();

private:
    std::pair<QString, QString> menuAddress(const QString &item) const
    {
        QDBusMessage get = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
        const QDBusMessage reply = bus_.call(get, QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {item, QString()};
        const QVariant menu = reply.arguments().constFirst().value<QDBusVariant>().variant();
        return {item, menu.value<QDBusObjectPath>().path()};
    }

    QDBusConnection bus_;
    QStringList items_;
};

const QString programs = QStringLiteral(CHRONELL_PROGRAM_DIR);
const QString cliPath = QStringLiteral(CHRONELL_CLI_PATH);
// Generous for programs built with the sanitizers on a loaded machine; a pass takes far less.
constexpr int patience = 60000;

// A program that runs for the whole test and is ended with it.
struct Running {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    ~Running()
    {
        if (process->state() == QProcess::NotRunning)
            return;
        process->terminate();
        if (!process->waitForFinished(20000)) {
            process->kill();
            process->waitForFinished();
        }
    }
};

// The first line a program writes on its standard output (an address, a display number).
QString firstLine(QProcess &process)
{
    QByteArray out;
    QTest::qWaitFor(
        [&] {
            out += process.readAllStandardOutput();
            return out.contains('\n') || process.state() == QProcess::NotRunning;
        },
        patience);
    return QString::fromUtf8(out.left(out.indexOf('\n'))).trimmed();
}

class TrayRoundTripTest : public testing::Test {
protected:
    QTemporaryDir folder;
    QString urlLog = folder.filePath(QStringLiteral("opened-urls"));
    QString chronellPids = folder.filePath(QStringLiteral("chronell-pids"));
    QString handedOver
        = folder.filePath(QStringLiteral("handed-over")); // the exit codes of the chronells that ended
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    Running xserver, bus;
    std::optional<QDBusConnection> connection;

    void SetUp() override
    {
        for (const char *tool : {"Xvfb", "dbus-daemon", "xwininfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool
                             << " is not installed (scripts/setup installs it); the round trip cannot run";
        ASSERT_TRUE(folder.isValid());

        xserver.process->start(QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp")});
        const QString display = firstLine(*xserver.process);
        ASSERT_FALSE(display.isEmpty()) << "Xvfb told no display";

        // A bus of the test's own, which starts no service by itself (no accessibility bus, no tray).
        const QString busConfig = folder.filePath(QStringLiteral("bus.conf"));
        writeFile(busConfig,
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        bus.process->start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--config-file=") + busConfig, QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1")});
        const QString address = firstLine(*bus.process);
        ASSERT_FALSE(address.isEmpty()) << "dbus-daemon told no address";
        connection = QDBusConnection::connectToBus(address, QStringLiteral("trayRoundTrip"));
        ASSERT_TRUE(connection->isConnected()) << connection->lastError().message().toStdString();

        // The stand-in opener: writes down the URL as it came and hands it to chronell unchanged.
        const QString bin = folder.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        // chronell runs on the X server; the first one started stays and is ended with the test.
        writeFile(bin + QStringLiteral("/xdg-open"),
            QStringLiteral("#!/bin/sh\n"
                           "printf '%s\\n' \"$1\" >> '%1'\n"
                           "QT_QPA_PLATFORM=xcb chronell \"$1\" &\n"
                           "echo $! >> '%2'\n"
                           "wait $!\n"
                           "echo $? >> '%3'\n")
                .arg(urlLog, chronellPids, handedOver)
                .toUtf8());
        QFile::setPermissions(
            bin + QStringLiteral("/xdg-open"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // The desktop names chronell for the scheme (the real xdg-mime reads this).
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        QDir().mkpath(applications);
        QFile::copy(QStringLiteral(CHRONELL_SOURCE_DIR "/resources/desktop/chronell.desktop"),
            applications + QStringLiteral("/chronell.desktop"));
        writeFile(config + QStringLiteral("/mimeapps.list"),
            "[Default Applications]\nx-scheme-handler/orlwenapps-chronell=chronell.desktop\n");
        const QString runtime = folder.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(
            runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Leaks inside the system's X, D-Bus and font libraries, which the programs cannot free.
        const QString leaks = folder.filePath(QStringLiteral("leaks.supp"));
        writeFile(leaks, "leak:libfontconfig\nleak:libdbus\nleak:libxcb\nleak:libX11\nleak:libglib\n");

        // Everything started from here on, the stand-in included, sees this desktop.
        const QList<std::pair<const char *, QString>> desktop = {
            {"DISPLAY", QLatin1Char(':') + display},
            {"DBUS_SESSION_BUS_ADDRESS", address},
            {"XDG_RUNTIME_DIR", runtime},
            {"PATH", bin + QLatin1Char(':') + programs + QLatin1Char(':') + qEnvironmentVariable("PATH")},
            {"LSAN_OPTIONS", QStringLiteral("suppressions=") + leaks},
        };
        for (const auto &[name, value] : desktop)
            qputenv(name, value.toUtf8());
        qunsetenv("XDG_CURRENT_DESKTOP");
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    void start(Running &program, const QString &name, const QStringList &arguments = {})
    {
        program.process->setProcessEnvironment(environment);
        program.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.process->start(programs + QLatin1Char('/') + name, arguments);
        ASSERT_TRUE(program.process->waitForStarted()) << name.toStdString();
    }

    void TearDown() override
    {
        // The chronells the stand-in started: ended as the session's end would (they save and quit).
        for (const QString &pid : lines(chronellPids)) {
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (!command.open(QIODevice::ReadOnly) || !command.readAll().contains("chronell"))
                continue; // ended already
            QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-TERM"), pid});
            QTest::qWaitFor([&pid] { return !QFile::exists(QStringLiteral("/proc/") + pid); }, patience);
        }
    }

    QStringList openedUrls() const { return lines(urlLog); }

    static QStringList lines(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QJsonObject record(const QString &identifier) const
    {
        QProcess cli;
        cli.setProcessEnvironment(environment);
        cli.start(cliPath, {QStringLiteral("show"), identifier, QStringLiteral("--json")});
        EXPECT_TRUE(cli.waitForFinished(patience));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    }

    int recordCount() const
    {
        QProcess cli;
        cli.setProcessEnvironment(environment);
        cli.start(cliPath, {QStringLiteral("list"), QStringLiteral("records"), QStringLiteral("--json")});
        EXPECT_TRUE(cli.waitForFinished(patience));
        return int(QJsonDocument::fromJson(cli.readAllStandardOutput()).array().size());
    }
};

TEST_F(TrayRoundTripTest, HelperStartsARecordTheWidgetStopsItAndOpenAppOnlyRaisesTheWindow)
{
    // The helper starts before the panel, as at a login where it is quicker.
    Running helper;
    start(helper, QStringLiteral("chronell-helper"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return connection->interface()->registeredServiceNames().value().size() > 2; }, patience))
        << "the helper did not connect to the bus";
    StandInTrayHost host(*connection);
    ASSERT_TRUE(host.appear());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.registeredItems().isEmpty(); }, patience))
        << "the helper registered no tray icon once the host was there";
    const QString item = host.registeredItems().constFirst();

    const QList<TrayMenuEntry> menu = host.menuOf(item);
    QStringList labels;
    for (const TrayMenuEntry &entry : menu)
        labels << (entry.separator ? QStringLiteral("—") : entry.label);
    ASSERT_EQ(labels,
        (QStringList{"Add new Client", "Add new Job", "Add new Task", "Add new Record", "—", "Open App", "—",
            "Quit Helper"}));
    const auto entry
        = [&menu, &labels](const char *label) { return menu.at(labels.indexOf(QLatin1String(label))).id; };

    // "Add new Record": chronell starts with the URL and makes a running record, which it publishes.
    ASSERT_TRUE(host.click(item, entry("Add new Record")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openedUrls().isEmpty(); }, patience));
    EXPECT_EQ(openedUrls(), QStringList{"orlwenapps-chronell://startChronell"});

    const TextTable texts{QStringLiteral("en")};
    DesktopUrlOpener desktop;
    WidgetPresenter presenter(desktop, SharedSuite::filePath());
    WidgetWindow widget(presenter, texts, folder.filePath(QStringLiteral("widget.conf")));
    widget.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.rows().size() == 1; }, patience))
        << "no record published: " << SharedSuite::read().value("eintraege").toArray().size();
    QWidget *row = widget.findChild<QWidget *>(QStringLiteral("record0"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("stop"))->text(), "") << "shown running";
    const QString identifier
        = SharedSuite::rows(SharedSuite::read(), SharedSuite::Key::eintraege)->at(0).at(0);
    EXPECT_TRUE(record(identifier).value(QStringLiteral("stopZeit")).isNull()) << "running in the store";

    // The row's stop button: the record ends, and the widget shows it ended.
    auto *button = row->findChild<QPushButton *>(QStringLiteral("startStop"));
    ASSERT_EQ(button->text(), "Stop");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget *shown = widget.findChild<QWidget *>(QStringLiteral("record0"));
            return shown && !shown->findChild<QLabel *>(QStringLiteral("stop"))->text().isEmpty();
        },
        patience))
        << "the widget never showed the record stopped";
    EXPECT_EQ(openedUrls().value(1), QStringLiteral("orlwenapps-chronell://startStop-record?") + identifier)
        << "the identifier's letter case travels unchanged";
    EXPECT_TRUE(record(identifier).value(QStringLiteral("stopZeit")).isString()) << "stopped in the store";

    // "Open App": the running chronell comes forward and nothing is made.
    const QJsonObject before = record(identifier);
    ASSERT_TRUE(host.click(item, entry("Open App")));
    // Each later chronell hands its URL to the first one and ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines(handedOver).size() == 2; }, patience));
    EXPECT_EQ(lines(handedOver), (QStringList{"0", "0"}));
    EXPECT_EQ(openedUrls().value(2), "orlwenapps-chronell://");
    EXPECT_EQ(recordCount(), 1);
    EXPECT_EQ(record(identifier), before);

    // The widget's own program puts its window on the desktop.
    Running widgetProgram;
    start(widgetProgram, QStringLiteral("chronell-widget"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QProcess windows;
            windows.setProcessEnvironment(environment);
            windows.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
            return windows.waitForFinished(patience)
                && windows.readAllStandardOutput().contains("\"Chronell widget\"");
        },
        patience))
        << "chronell-widget showed no window";

    // "Quit Helper" ends the helper, and only it.
    ASSERT_TRUE(host.click(item, entry("Quit Helper")));
    ASSERT_TRUE(helper.process->waitForFinished(patience));
    EXPECT_EQ(helper.process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.process->exitCode(), 0);
}

} // namespace

#include "TrayRoundTripTest.moc"
