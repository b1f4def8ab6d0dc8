/*
 * Runs a TCP listener on the loopback that accepts connections and never writes to them. The
 * constructor binds to port zero so the system picks a free port, reads that port back, and starts
 * a thread that polls and accepts. The accepted sockets are closed only when that thread ends. The
 * destructor sets stopping_, joins the thread and then closes the listener.
 */
#include "support/SilentServer.h"

#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SilentServer::SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // When socket, bind, listen or getsockname fails, port_ stays 0 and no thread starts, so
    // listening() reports false and the destructor has nothing to join.
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(fd_, 16) != 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length))
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

SilentServer::~SilentServer() {
    // The flag must be set before the join, because serve checks it only between polls, at most 50
    // ms apart.
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    if (fd_ >= 0)
        close(fd_);
}

// Polls in short steps so that the destructor's stop is seen at once.
void SilentServer::serve() {
    while (!stopping_) {
        pollfd waiting{fd_, POLLIN, 0};
        if (poll(&waiting, 1, 50) <= 0)
            continue;
        const int client = accept(fd_, nullptr, nullptr);
        if (client < 0)
            continue;
        clients_.push_back(client);
        ++accepted_;
    }
    // The clients are closed only here, after the loop ends, so every connection stays open and
    // silent until the object is destroyed.
    for (const int client : clients_)
        close(client);
}

QString SilentServer::server(const QString& engine) const {
    const QChar separator = engine == QStringLiteral("PostgreSQL") ? u':' : u',';
    return QStringLiteral("127.0.0.1") + separator + QString::number(port_);
}

void AddSilentServerEngines() {
    QTest::addColumn<QString>("engine");
    QTest::newRow("SQL Server through FreeTDS") << QString();
    QTest::newRow("PostgreSQL") << QStringLiteral("PostgreSQL");
}
