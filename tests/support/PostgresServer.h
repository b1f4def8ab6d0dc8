#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// A throwaway PostgreSQL server for one test executable: its own folder, socket folder and port,
// no TCP, fsync off, trust authentication for the superuser "postgres". As root it runs the
// server as the postgres user (runuser); as anyone else, as that user. Starts in about a second.
class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Initialises and starts the server; false with error() telling why.
    bool start();
    bool running() const { return running_; }
    const QString& error() const { return error_; }

    QString socketDir() const;
    int port() const { return port_; }
    QString user() const { return QStringLiteral("postgres"); }
    // The server as Settings.Server names it: the socket folder and the port.
    QString server() const;

    // Creates an empty database; raises AppError on failure.
    void createDatabase(const QString& name) const;
    // Adds and opens a Qt SQL connection to the database; raises AppError on failure.
    QSqlDatabase open(const QString& database, const QString& connectionName) const;

private:
    bool prepareFolders();
    bool run(const QString& program, const QStringList& arguments, int timeoutMs);
    QStringList command(const QString& program, const QStringList& arguments) const;
    void watchOverServer() const;
    void stop();

    QTemporaryDir dir_;
    QString binDir_;
    QString runuser_; // empty when the server runs as the current user
    int port_ = 55432;
    bool running_ = false;
    QString error_;
};
