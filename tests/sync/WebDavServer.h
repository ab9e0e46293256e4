#pragma once

// A real WebDAV server for the tests: lighttpd with mod_webdav on 127.0.0.1, a port of its own,
// HTTPS with the test certificate of tests/data/webdav (issued for 127.0.0.1 by a test authority
// that no system trusts), basic authentication, and its own configuration and root in a temporary
// folder. It serves the folder "chronell/" for the sync files.

#include "NetworkFaults.h"

#include "sync/WebDavTransport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

class WebDavServer {
public:
    static inline const QString user = QStringLiteral("alice");
    static inline const QString password = QStringLiteral("correct horse battery staple");

    enum class Kind {
        webdav,
        // Every request is passed to a backend on `backendPort` (one that fails them all).
        proxy,
    };
    struct Options {
        Kind kind = Kind::webdav;
        quint16 backendPort = 0;
        // The served root on a tmpfs of this size in a mount namespace of the server's own ("256k");
        // empty: on the ordinary disk.
        QString diskSize;
    };

    static QString certificateAuthority()
    {
        return QStringLiteral(CHRONELL_TESTS_SOURCE_DIR "/data/webdav/ca.pem");
    }

    // Whether a tmpfs can be mounted in a mount namespace of our own here.
    static bool canMountSmallDisks()
    {
        QProcess probe;
        probe.start(QStringLiteral("unshare"),
            {"-rm", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs \"$0\"", QDir::tempPath()});
        return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit
            && probe.exitCode() == 0;
    }

    WebDavServer()
        : WebDavServer(Options())
    {
    }
    explicit WebDavServer(Options options)
        : port_(ListeningSocket::freePort())
    {
        QDir(folder_.path()).mkpath(QStringLiteral("root/chronell"));
        QDir(folder_.path()).mkpath(QStringLiteral("uploads"));
        writeFile(QStringLiteral("users"), (user + u':' + password + u'\n').toUtf8());
        writeFile(QStringLiteral("lighttpd.conf"), configuration(options).toUtf8());
        const QString configPath = folder_.filePath(QStringLiteral("lighttpd.conf"));
        process_.setProcessChannelMode(QProcess::MergedChannels);
        if (options.diskSize.isEmpty()) {
            process_.start(QStringLiteral(CHRONELL_LIGHTTPD_PATH), {"-D", "-f", configPath});
        } else {
            // The mount is seen only by the server, which is all the test needs.
            process_.start(QStringLiteral("unshare"),
                {"-rm", "sh", "-c",
                    "mount -t tmpfs -o size=\"$1\" tmpfs \"$0/chronell\" && exec \"$2\" -D -f \"$3\"", root(),
                    options.diskSize, QStringLiteral(CHRONELL_LIGHTTPD_PATH), configPath});
        }
        for (int waited = 0; waited < 100; waited += 1) {
            if (const int probe = connectTo(port_); probe >= 0) {
                ::close(probe);
                return;
            }
            if (process_.state() == QProcess::NotRunning)
                break;
            QThread::msleep(50);
        }
        ADD_FAILURE() << "lighttpd did not start: " << process_.readAll().toStdString()
                      << errorLog().toStdString();
    }

    ~WebDavServer()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }

    quint16 port() const { return port_; }
    // The folder of the sync files, through `port` (a relay's) or directly.
    QUrl folderUrl(quint16 port = 0) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1/chronell/").arg(port ? port : port_));
    }
    QString root() const { return folder_.filePath(QStringLiteral("root")); }
    QByteArray errorLog() const
    {
        QFile log(folder_.filePath(QStringLiteral("error.log")));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

private:
    QString configuration(const Options &options) const
    {
        QString text
            = QStringLiteral(R"(server.document-root = "%1"
server.bind = "127.0.0.1"
server.port = %2
server.errorlog = "%3/error.log"
server.upload-dirs = ("%3/uploads")
ssl.engine = "enable"
ssl.pemfile = "%4"
)")
                  .arg(root())
                  .arg(port_)
                  .arg(folder_.path(), QStringLiteral(CHRONELL_TESTS_SOURCE_DIR "/data/webdav/server.pem"));
        if (options.kind == Kind::proxy)
            return text
                + QStringLiteral(R"(server.modules = ("mod_proxy", "mod_openssl")
proxy.server = ("" => (("host" => "127.0.0.1", "port" => %1)))
)")
                      .arg(options.backendPort);
        return text
            + QStringLiteral(R"(server.modules = ("mod_auth", "mod_authn_file", "mod_webdav", "mod_openssl")
auth.backend = "plain"
auth.backend.plain.userfile = "%1/users"
auth.require = ("/" => ("method" => "basic", "realm" => "chronell", "require" => "valid-user"))
webdav.activate = "enable"
webdav.is-readonly = "disable"
)")
                  .arg(folder_.path());
    }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder_;
    quint16 port_;
    QProcess process_;
};

// A transport to `folder` as the tests use it: the test server's user and authority, a short wait
// for a silent server, and pauses between tries that take no time.
inline WebDavTransport::Settings testTransportSettings(const QUrl &folder)
{
    WebDavTransport::Settings settings;
    settings.folder = folder;
    settings.user = WebDavServer::user;
    settings.password = WebDavServer::password;
    settings.certificateAuthorityFile = WebDavServer::certificateAuthority();
    settings.stallTimeout = std::chrono::milliseconds(1000);
    settings.pause = [](std::chrono::milliseconds) {};
    return settings;
}

inline std::unique_ptr<WebDavTransport> testTransport(const WebDavTransport::Settings &settings)
{
    Result<std::unique_ptr<WebDavTransport>> made = WebDavTransport::create(settings);
    EXPECT_TRUE(made.ok()) << (made.ok() ? "" : made.error().message.toStdString());
    return made.ok() ? std::move(made).value() : nullptr;
}
