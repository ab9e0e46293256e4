#include "app/SingleInstance.h"

#include "util/Localization.h"

#include <QDebug>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <utility>

namespace {

constexpr int connectTimeoutMs = 2000;
// A chronell that has just started answers once its store is loaded and its window made.
constexpr int answerTimeoutMs = 30000;
constexpr qint64 longestLine = 64 * 1024;
const QByteArray answer = QByteArrayLiteral("ok\n");
const QByteArray activateLine = QByteArrayLiteral("activate");
const QByteArray urlPrefix = QByteArrayLiteral("url ");

QByteArray requestLine(const std::optional<QString> &url)
{
    return (url ? urlPrefix + url->toUtf8() : activateLine) + '\n';
}

// Nothing for a line that is no request; a request holds a URL or nothing.
std::optional<std::optional<QString>> request(const QByteArray &line)
{
    if (line == activateLine)
        return std::optional<QString>();
    if (line.startsWith(urlPrefix))
        return std::optional<QString>(QString::fromUtf8(line.mid(urlPrefix.size())));
    return std::nullopt;
}

Error socketError(const QString &path, const QString &why)
{
    return Error{QStringLiteral("SingleInstance"), 1, Localization::text("ALERT_TEXT_SINGLE_INSTANCE"),
        path + QStringLiteral(": ") + why};
}

} // namespace

QString SingleInstance::defaultSocketPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/chronell.socket");
}

SingleInstance::SingleInstance(QString socketPath)
    : socketPath_(std::move(socketPath))
{
    QObject::connect(&server_, &QLocalServer::newConnection, [this] { accept(); });
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::setReceiver(Receiver receiver)
{
    receiver_ = std::move(receiver);
    accept();
}

Result<SingleInstance::Role> SingleInstance::claim(const std::optional<QString> &url)
{
    if (socketPath_.isEmpty())
        return socketError(socketPath_, QStringLiteral("no runtime folder"));
    Delivery delivery = forward(url);
    if (delivery == Delivery::nobodyListens) {
        // Two programs started at once must not both take the socket: one decides at a time, and
        // the other asks again once the first listens.
        QLockFile election(socketPath_ + QStringLiteral(".lock"));
        election.setStaleLockTime(0);
        if (!election.tryLock(answerTimeoutMs))
            return socketError(socketPath_, QStringLiteral("another chronell is starting"));
        delivery = forward(url);
        if (delivery == Delivery::nobodyListens) {
            if (Status listening = listen(); !listening)
                return listening.error();
            return Role::primary;
        }
    }
    if (delivery == Delivery::delivered)
        return Role::forwarded;
    return socketError(socketPath_, QStringLiteral("the running chronell does not answer"));
}

SingleInstance::Delivery SingleInstance::forward(const std::optional<QString> &url) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(connectTimeoutMs))
        return Delivery::nobodyListens;
    socket.write(requestLine(url));
    if (!socket.waitForBytesWritten(answerTimeoutMs))
        return Delivery::noAnswer;
    QByteArray received;
    while (!received.contains('\n') && received.size() < answer.size()) {
        if (!socket.waitForReadyRead(answerTimeoutMs))
            return Delivery::noAnswer;
        received += socket.readAll();
    }
    return received == answer ? Delivery::delivered : Delivery::noAnswer;
}

Status SingleInstance::listen()
{
    // Nobody listens, so a socket file there was left by a chronell that died.
    QLocalServer::removeServer(socketPath_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath_))
        return socketError(socketPath_, server_.errorString());
    return success();
}

// Without a receiver the requests wait in the socket, unanswered: the later program hears "ok" only
// once its request has been handed on.
void SingleInstance::accept()
{
    if (!receiver_)
        return;
    while (QLocalSocket *socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto read = [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > longestLine)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(longestLine);
            const std::optional<std::optional<QString>> url
                = line.endsWith('\n') ? request(line.chopped(1)) : std::nullopt;
            if (!url) {
                socket->abort();
                return;
            }
            socket->write(answer);
            socket->disconnectFromServer();
            if (receiver_)
                receiver_(*url);
        };
        QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
        read();
    }
}
