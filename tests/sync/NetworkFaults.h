#pragma once

// Servers that misbehave on purpose, on 127.0.0.1: a relay in front of a real server that can stop
// answering, and a plain HTTP server that answers every request with 500. Each runs on threads of
// its own, since the transport under test blocks the test's thread while it waits.

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ListeningSocket {
public:
    ListeningSocket()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(fd_, 64);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~ListeningSocket() { ::close(fd_); }
    ListeningSocket(const ListeningSocket &) = delete;
    ListeningSocket &operator=(const ListeningSocket &) = delete;

    // A connection waiting within the time, or -1.
    int accept(int waitMs) const
    {
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, waitMs) <= 0)
            return -1;
        return ::accept(fd_, nullptr, nullptr);
    }
    quint16 port() const { return port_; }

    // A port nothing listens on now, for a server the test starts.
    static quint16 freePort()
    {
        ListeningSocket probe;
        return probe.port();
    }

private:
    int fd_ = -1;
    quint16 port_ = 0;
};

inline int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Accepts connections on a thread of its own and hands each to `serve` on another; stops at the end.
class ThreadedServer {
public:
    explicit ThreadedServer(std::function<void(int fd, const std::atomic<bool> &stopping)> serve)
        : serve_(std::move(serve))
        , acceptor_([this] { acceptLoop(); })
    {
    }
    ~ThreadedServer()
    {
        stopping_ = true;
        acceptor_.join();
        for (std::thread &worker : workers_)
            worker.join();
    }
    quint16 port() const { return socket_.port(); }
    int connections() const { return connections_; }

private:
    void acceptLoop()
    {
        while (!stopping_) {
            const int fd = socket_.accept(50);
            if (fd < 0)
                continue;
            ++connections_;
            workers_.emplace_back([this, fd] {
                serve_(fd, stopping_);
                ::close(fd);
            });
        }
    }

    ListeningSocket socket_;
    std::function<void(int, const std::atomic<bool> &)> serve_;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> connections_ = 0;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

// Passes the bytes of every connection on to the target port (TLS stays end to end, so the
// transport still checks the real server's certificate), or, when silent, takes the connection and
// never answers: a server that does not answer in time.
class FaultRelay {
public:
    explicit FaultRelay(quint16 target)
        : target_(target)
        , server_([this](int fd, const std::atomic<bool> &stopping) { relay(fd, stopping); })
    {
    }
    quint16 port() const { return server_.port(); }
    int connections() const { return server_.connections(); }
    void setSilent(bool silent) { silent_ = silent; }

private:
    void relay(int client, const std::atomic<bool> &stopping)
    {
        if (silent_) {
            while (!stopping)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return;
        }
        const int server = connectTo(target_);
        if (server < 0)
            return;
        pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        char buffer[16384];
        while (!stopping) {
            if (::poll(ends, 2, 50) <= 0)
                continue;
            for (int from = 0; from < 2; ++from) {
                if (!(ends[from].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t got = ::read(ends[from].fd, buffer, sizeof buffer);
                if (got <= 0 || ::write(ends[1 - from].fd, buffer, std::size_t(got)) != got) {
                    ::close(server);
                    return;
                }
            }
        }
        ::close(server);
    }

    quint16 target_;
    std::atomic<bool> silent_ = false;
    ThreadedServer server_;
};

// Plain HTTP that fails every request with 500 (behind a TLS server's proxy), counting them.
class FailingBackend {
public:
    FailingBackend()
        : server_([this](int fd, const std::atomic<bool> &) { answer(fd); })
    {
    }
    quint16 port() const { return server_.port(); }
    int requests() const { return requests_; }

private:
    void answer(int fd)
    {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0)
                return;
            head.append(buffer, std::size_t(got));
        }
        ++requests_;
        const char reply[]
            = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        [[maybe_unused]] const ssize_t sent = ::write(fd, reply, sizeof reply - 1);
    }

    std::atomic<int> requests_ = 0;
    ThreadedServer server_;
};
