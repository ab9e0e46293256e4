#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <variant>

// One HTTPS request over libcurl: the server's certificate and name are checked, redirects are not
// followed (one could lead to plain HTTP), and the credentials travel in the Authorization header,
// never in the URL. A failure to reach the server is an Error; any answer, whatever its status, is a
// Response.
class HttpExchange {
public:
    struct Options {
        QString user;
        QString password;
        // An extra certificate authority to trust (a self-hosted server's own); empty: the system's.
        QString certificateAuthorityFile;
        // Connecting and the TLS handshake, and any stretch without a byte moving, may take this long.
        std::chrono::milliseconds stallTimeout{20'000};
        // Asked while a request waits (about once a second at the least): true ends it at once, as a
        // failure that is not worth another try. For work on a thread that must be able to stop.
        std::function<bool()> abandoned;
    };
    struct Request {
        QByteArray method;
        QString url;
        QList<QByteArray> headers;
        QByteArray body;
        // An answer's body longer than this is not taken in: the transfer stops there (-1: no bound).
        qint64 maxBody = -1;
    };
    struct Response {
        long status = 0;
        QByteArray etag;
        QByteArray body;
        // The body was longer than the request's maxBody; `body` holds what came before the stop.
        bool bodyCut = false;
    };
    // How the request failed without an answer, for the caller to tell what is worth another try.
    enum class Failure { unreachable, timedOut, untrusted, other };
    struct Unanswered {
        Failure failure = Failure::other;
        QString message;
    };

    explicit HttpExchange(Options options);
    ~HttpExchange();
    HttpExchange(const HttpExchange &) = delete;
    HttpExchange &operator=(const HttpExchange &) = delete;

    // The answer, or why there is none.
    std::variant<Response, Unanswered> perform(const Request &request);

private:
    Options options_;
    void *handle_ = nullptr;
};
