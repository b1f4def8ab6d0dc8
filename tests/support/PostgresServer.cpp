/*
 * Finds the newest installed initdb, makes a temporary folder (handed to the postgres account when
 * running as root), initialises a cluster there with initdb, and starts it with pg_ctl on a Unix
 * socket. start() must come first: it sets binDir_ and runuser_, which command() uses to build
 * every program line, and running_, which stop() checks. A detached shell watcher, started before
 * initdb, stops the server and removes the folder if this process dies. Otherwise the destructor
 * stops the server, and the QTemporaryDir member removes the folder.
 */
#include "support/PostgresServer.h"

#include "base/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVersionNumber>
#include <pwd.h>
#include <unistd.h>

namespace {

// Debian keeps the server's programs per version under /usr/lib/postgresql; take the newest.
QString FindBinDir() {
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QVersionNumber best;
    QString found;
    const QStringList entries = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const QString bin = versions.filePath(entry + QStringLiteral("/bin"));
        // A folder name that does not parse as a version gives a null version, which is never
        // greater than best, so it is skipped; with folders 13 and 15 both holding initdb, 15
        // wins.
        const QVersionNumber version = QVersionNumber::fromString(entry);
        if (QFile::exists(bin + QStringLiteral("/initdb")) && version > best) {
            best = version;
            found = bin;
        }
    }
    // Falls back to the folder of an initdb found on PATH.
    if (found.isEmpty()) {
        const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
        if (!initdb.isEmpty())
            found = QFileInfo(initdb).absolutePath();
    }
    return found;
}

} // namespace

// QTemporaryDir replaces the Xs to make a unique folder.
PostgresServer::PostgresServer() : dir_(QDir::tempPath() + QStringLiteral("/telvora-pg-XXXXXX")) {}

PostgresServer::~PostgresServer() {
    stop();
}

QString PostgresServer::socketDir() const {
    return dir_.filePath(QStringLiteral("sock"));
}

QString PostgresServer::server() const {
    // For example "<folder>/sock:55432", the socket folder and port joined by a colon.
    return socketDir() + u':' + QString::number(port_);
}

bool PostgresServer::prepareFolders() {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    QDir().mkpath(socketDir());
    // Not root: runuser_ stays empty, so command() runs the programs directly as the current user.
    if (geteuid() != 0)
        return true;
    // The server refuses to run as root: it runs as postgres, which must own its folders.
    const passwd* account = getpwnam("postgres");
    runuser_ = QStandardPaths::findExecutable(
        QStringLiteral("runuser"),
        {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
    if (account == nullptr || runuser_.isEmpty()) {
        error_ = QStringLiteral("running as root needs the postgres user and runuser");
        return false;
    }
    // Both the top folder and the socket folder go to postgres; initdb, running as postgres, then
    // creates the data folder inside them.
    for (const QString& path : {dir_.path(), socketDir()})
        if (chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) != 0) {
            error_ = QStringLiteral("cannot hand ") + path + QStringLiteral(" to postgres");
            return false;
        }
    return true;
}

// The program and its arguments, run as postgres when we are root.
QStringList PostgresServer::command(const QString& program, const QStringList& arguments) const {
    // As root, initdb becomes "runuser -u postgres -- <binDir>/initdb <arguments>".
    const QString path = QDir(binDir_).filePath(program);
    if (runuser_.isEmpty())
        return QStringList{path} + arguments;
    return QStringList{runuser_, QStringLiteral("-u"), QStringLiteral("postgres"),
                       QStringLiteral("--"), path} +
           arguments;
}

bool PostgresServer::run(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    // Merged channels let the failure message show everything the program printed, stdout and
    // stderr alike.
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList line = command(program, arguments);
    process.start(line.first(), line.mid(1));
    // Fails on a timeout, a crash or a nonzero exit; the process is then killed and given a second
    // to end, so no child is left running when the QProcess goes.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        error_ = program + QStringLiteral(" failed: ") +
                 QString::fromLocal8Bit(process.readAll()).trimmed() + process.errorString();
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return true;
}

bool PostgresServer::start() {
    binDir_ = FindBinDir();
    if (binDir_.isEmpty()) {
        error_ = QStringLiteral("PostgreSQL's server programs are not installed (package "
                                "postgresql)");
        return false;
    }
    if (!prepareFolders())
        return false;
    // Started before initdb, so a crash during initialisation still gets cleaned up.
    watchOverServer();
    const QString data = dir_.filePath(QStringLiteral("data"));
    // The superuser is named postgres and needs no password (trust), with UTF-8 in the C locale
    // and no syncing to disk; allowed a minute.
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), user(), QStringLiteral("-A"),
              QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             60000))
        return false;
    // An empty listen_addresses turns TCP off; -k puts the socket file in the socket folder and -p
    // sets the port in its name. fsync, synchronous commit and full page writes are off for speed.
    const QString options = QStringLiteral("-c fsync=off -c synchronous_commit=off "
                                           "-c full_page_writes=off -c listen_addresses='' "
                                           "-k ") +
                            socketDir() + QStringLiteral(" -p ") + QString::number(port_);
    // -w makes pg_ctl wait until the server accepts connections, for at most 30 s (-t); the 40 s
    // process limit is longer, so pg_ctl's own timeout is reached first.
    if (!run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), data, QStringLiteral("-l"),
              dir_.filePath(QStringLiteral("server.log")), QStringLiteral("-o"), options,
              QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"),
              QStringLiteral("start")},
             40000))
        return false;
    // Set only once pg_ctl has succeeded, so after a failed start stop() does nothing.
    running_ = true;
    return true;
}

// A test that crashes never reaches the destructor: a small watcher stops the server and removes
// its folder once this process is gone.
void PostgresServer::watchOverServer() const {
    // The same immediate stop as stop(), with every word put in single quotes so that paths with
    // spaces stay whole in the shell line.
    const QStringList stop =
        command(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                 QStringLiteral("immediate"), QStringLiteral("stop")});
    QStringList quoted;
    for (const QString& word : stop)
        quoted.append(u'\'' + word + u'\'');
    // kill -0 only tests whether this process id still exists; the loop checks once a second, then
    // stops the server and deletes the folder.
    const QString script = QStringLiteral("while kill -0 ") + QString::number(getpid()) +
                           QStringLiteral(" 2>/dev/null; do sleep 1; done; ") + quoted.join(u' ') +
                           QStringLiteral("; rm -rf '") + dir_.path() + u'\'';
    QProcess watcher;
    watcher.setProgram(QStringLiteral("/bin/sh"));
    watcher.setArguments({QStringLiteral("-c"), script});
    watcher.setStandardInputFile(QProcess::nullDevice());
    watcher.setStandardOutputFile(QProcess::nullDevice());
    watcher.setStandardErrorFile(QProcess::nullDevice());
    // Detached, so the watcher outlives this process; its streams go to the null device so it
    // holds none of this process's standard streams.
    watcher.startDetached();
}

void PostgresServer::stop() {
    if (!running_)
        return;
    // Cleared first, so a second call does nothing; a failed stop is not reported.
    running_ = false;
    // Immediate mode ends the server without a checkpoint; -w waits until it has gone.
    run(QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-m"),
         QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
        20000);
}

void PostgresServer::createDatabase(const QString& name) const {
    // Uses a separate named connection to the postgres database, which is removed once the
    // statement has run.
    const QString connection = QStringLiteral("postgres-admin");
    QString failure;
    {
        // The inner scope destroys the handle and the query before removeDatabase, which Qt
        // expects to find no handle to the connection still alive.
        const QSqlDatabase admin = open(QStringLiteral("postgres"), connection);
        // The name is the test's own constant; CREATE DATABASE can be neither prepared nor bound.
        QSqlQuery query(admin);
        if (!query.exec(QStringLiteral("create database ") + name))
            failure = query.lastError().text();
    }
    QSqlDatabase::removeDatabase(connection);
    // The error is thrown only after the connection has been removed.
    if (!failure.isEmpty())
        throw AppError(ErrorNumber::Database, failure);
}

QSqlDatabase PostgresServer::open(const QString& database, const QString& connectionName) const {
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(socketDir());
        db.setPort(port_);
        db.setUserName(user());
        db.setDatabaseName(database);
        // On success the connection stays registered under connectionName; removing it is left to
        // the caller.
        if (db.open())
            return db;
        failure = db.lastError().text();
    }
    // On failure the registration is removed before throwing, so the same name can be added again.
    QSqlDatabase::removeDatabase(connectionName);
    throw AppError(ErrorNumber::Database, failure);
}
