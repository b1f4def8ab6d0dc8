#include "accounting/ConnectionParameters.h"

#include "base/Engine.h"

#include <QStringList>
#include <algorithm>

namespace {

// Seconds a login may take before the open fails; the program must not hang on a dead server.
constexpr int LoginTimeoutSeconds = 5;
// Seconds one statement may run before the server (or the driver) gives it up: a reply reads a
// few rows, a window's report many small statements or one grouped one.
constexpr int StatementTimeoutSeconds = 15;

// Brace-quotes an ODBC attribute value so that ';' or '}' inside it cannot add attributes.
QString OdbcValue(const QString& value) {
    QString escaped = value;
    escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

struct HostAndPort {
    QString host;
    QString port; // empty when none was written
};

// "host", "host:port" or "host,port" (SQL Server's own form); a socket folder may carry ":port".
HostAndPort SplitServer(const QString& server) {
    const qsizetype at = std::max(server.lastIndexOf(u':'), server.lastIndexOf(u','));
    if (at > 0) {
        bool number = false;
        server.mid(at + 1).toInt(&number);
        if (number)
            return {server.left(at), server.mid(at + 1)};
    }
    return {server, QString()};
}

QString OdbcOptions() {
    return QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + QString::number(LoginTimeoutSeconds);
}

ConnectionParameters SqlServer(const Configuration& config) {
    ConnectionParameters p;
    p.driver = QStringLiteral("QODBC");
    p.databaseName = SqlServerConnectionText(config);
    p.options = OdbcOptions();
    return p;
}

ConnectionParameters Access(const Configuration& config) {
    ConnectionParameters p;
    p.driver = QStringLiteral("QODBC");
    p.databaseName = QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=") +
                     OdbcValue(config.StrDatabase) + QStringLiteral(";PWD=") +
                     OdbcValue(config.StrPassword) + u';';
    p.options = OdbcOptions();
    return p;
}

ConnectionParameters SQLite(const Configuration& config) {
    ConnectionParameters p;
    p.driver = QStringLiteral("QSQLITE");
    p.databaseName = config.StrDatabase;
    return p;
}

ConnectionParameters PostgreSQL(const Configuration& config) {
    ConnectionParameters p;
    p.driver = QStringLiteral("QPSQL");
    const HostAndPort server = SplitServer(config.StrServer);
    p.hostName = server.host;
    p.port = server.port.isEmpty() ? -1 : server.port.toInt();
    p.databaseName = config.StrDatabase;
    p.userName = config.StrUserName;
    p.password = config.StrPassword;
    p.options = QStringLiteral("connect_timeout=") + QString::number(LoginTimeoutSeconds) +
                QStringLiteral(";options='-c statement_timeout=") +
                QString::number(StatementTimeoutSeconds * 1000) + u'\'';
    return p;
}

} // namespace

QString SqlServerConnectionText(const Configuration& config) {
    const HostAndPort server = SplitServer(config.StrServer);
#ifdef Q_OS_WIN
    QString text =
        QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};SERVER=") +
        OdbcValue(server.port.isEmpty() ? server.host : server.host + u',' + server.port) + u';';
#else
    QString text = QStringLiteral("DRIVER={FreeTDS};SERVER=") + OdbcValue(server.host) + u';';
    if (!server.port.isEmpty())
        text += QStringLiteral("PORT=") + server.port + u';';
#endif
    text += QStringLiteral("DATABASE=") + OdbcValue(config.StrDatabase) + QStringLiteral(";UID=") +
            OdbcValue(config.StrUserName) + QStringLiteral(";PWD=") +
            OdbcValue(config.StrPassword) + u';';
#ifdef Q_OS_WIN
    text += QStringLiteral("TrustServerCertificate=yes;");
#else
    // Qt turns its Unicode path off for FreeTDS, so the driver must speak UTF-8 itself. Qt sets
    // no query time limit on ODBC statements; FreeTDS takes one for the whole connection here.
    text += QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;Timeout=") +
            QString::number(StatementTimeoutSeconds) + u';';
#endif
    return text;
}

ConnectionParameters ParametersFor(const Configuration& config) {
    switch (EngineFor(config)) {
    case Engine::SqlServer:
        return SqlServer(config);
    case Engine::Access:
        return Access(config);
    case Engine::SQLite:
        return SQLite(config);
    case Engine::PostgreSQL:
        return PostgreSQL(config);
    }
    return SQLite(config);
}

ConnectionParameters ParametersOf(const QSqlDatabase& db) {
    ConnectionParameters p;
    p.driver = db.driverName();
    p.databaseName = db.databaseName();
    p.hostName = db.hostName();
    p.port = db.port();
    p.userName = db.userName();
    p.password = db.password();
    p.options = db.connectOptions();
    return p;
}

QSqlDatabase AddDatabase(const ConnectionParameters& parameters, const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(parameters.driver, name);
    db.setDatabaseName(parameters.databaseName);
    db.setHostName(parameters.hostName);
    db.setPort(parameters.port);
    db.setUserName(parameters.userName);
    db.setPassword(parameters.password);
    db.setConnectOptions(parameters.options);
    // Sums of DECIMAL/NUMERIC columns come back as numbers, not as text, on every engine.
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    return db;
}
