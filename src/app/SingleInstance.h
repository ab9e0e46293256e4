#pragma once

#include "util/Result.h"

#include <QLocalServer>
#include <QString>

#include <functional>
#include <optional>

// One chronell per user. The first to start listens on a local socket in the user's runtime folder;
// a later one hands its URL (or a plain activation) to it and ends. A socket left by a program that
// died is taken over.
//
// On the socket: the newcomer writes one line, "activate" or "url " followed by the URL's text
// (UTF-8), and waits for "ok".
class SingleInstance {
public:
    enum class Role { primary, forwarded };
    using Receiver = std::function<void(const std::optional<QString> &url)>;

    // $XDG_RUNTIME_DIR/chronell.socket; empty when the runtime folder cannot be had.
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Hands the URL to the running chronell, or becomes the running one and listens. An error when
    // there is a running one that does not answer, or the socket cannot be made.
    Result<Role> claim(const std::optional<QString> &url);
    // What arrives from later programs, once this one is the running one. Until there is a receiver
    // the requests wait in the socket, in order, and their senders wait for the answer.
    void setReceiver(Receiver receiver);

private:
    enum class Delivery { delivered, nobodyListens, noAnswer };
    Delivery forward(const std::optional<QString> &url) const;
    Status listen();
    void accept();

    QString socketPath_;
    QLocalServer server_;
    Receiver receiver_;
};
