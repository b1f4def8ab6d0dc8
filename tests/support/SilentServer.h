#pragma once

#include <QString>
#include <atomic>
#include <thread>
#include <vector>

// A database server that has stopped answering: a TCP listener on the loopback that accepts every
// connection and never sends a byte, so a client waits for the first answer of its login until its
// own time limit. The connections stay open until the object goes.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    bool listening() const { return port_ > 0; }
    int port() const { return port_; }
    // The server as Settings.Server names it for the engine (as Settings.Engine names it; empty
    // is the cooperative's own, SQL Server): host and port joined by ',' or ':'.
    QString server(const QString& engine) const;
    // How many connections it has taken so far.
    int accepted() const { return accepted_; }

private:
    void serve();

    int fd_ = -1;
    int port_ = 0;
    std::atomic<int> accepted_{0};
    std::atomic<bool> stopping_{false};
    std::vector<int> clients_; // touched by the serving thread only
    std::thread thread_;
};

// Adds the column "engine" to the test's data table with a row for each engine whose login meets
// a silent server: SQL Server through FreeTDS, and PostgreSQL.
void AddSilentServerEngines();
