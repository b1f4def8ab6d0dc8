/*
 * Maps a configuration to its engine and builds a Qt SQL connection for it that is not yet open.
 * EngineFor matches the Engine setting against a table of names, ignoring case and surrounding
 * spaces, and falls back on IsZek. AddAccountingDatabase then picks the driver and fills in the
 * database, host, user and password for that engine. Its ODBC texts brace-quote each value through
 * OdbcValue.
 */
#include "accounting/Engine.h"

#include "app/AppError.h"

#include <QFile>

namespace {

struct EngineName {
    const char* name;
    Engine engine;
};
// Entries are compared after trimmed().toUpper(), so " sqlite " and "SQLite" both match "SQLITE".
const EngineName EngineNames[] = {
    {"SQL SERVER", Engine::SqlServer},
    {"ACCESS", Engine::Access},
    {"SQLITE", Engine::SQLite},
    {"POSTGRESQL", Engine::PostgreSQL},
};

// Brace-quotes an ODBC attribute value so that ';' or '}' inside it cannot add attributes.
QString OdbcValue(const QString& value) {
    QString escaped = value;
    escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

// The server is split at its last colon: "db.local:5433" gives host db.local and port 5433. A
// value starting with '/', having no colon, or having the colon first is kept whole as the host.
void SetHostAndPort(QSqlDatabase& db, const QString& server) {
    const qsizetype colon = server.lastIndexOf(u':');
    if (colon > 0 && !server.startsWith(u'/')) {
        db.setHostName(server.left(colon));
        db.setPort(server.mid(colon + 1).toInt());
    } else {
        db.setHostName(server);
    }
}

} // namespace

Engine EngineFor(const Configuration& config) {
    const QString wanted = config.StrEngine.trimmed().toUpper();
    for (const EngineName& entry : EngineNames)
        if (wanted == QLatin1String(entry.name))
            return entry.engine;
    // An empty or unrecognised Engine setting falls back on the login type.
    return IsZek(config) ? Engine::SqlServer : Engine::Access;
}

QSqlDatabase AddAccountingDatabase(const Configuration& config, const QString& name) {
    switch (EngineFor(config)) {
    case Engine::SQLite: {
        // The file is checked before the connection is added, so a missing file raises instead of
        // QSQLITE creating an empty one.
        if (!QFile::exists(config.StrDatabase))
            throw AppError(ErrorNumber::Database, QStringLiteral("Could not find file '") +
                                                      config.StrDatabase + QStringLiteral("'."));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(config.StrDatabase);
        return db;
    }
    case Engine::PostgreSQL: {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        SetHostAndPort(db, config.StrServer);
        db.setDatabaseName(config.StrDatabase);
        db.setUserName(config.StrUserName);
        db.setPassword(config.StrPassword);
        return db;
    }
    case Engine::SqlServer: {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
#ifdef Q_OS_WIN
        const QString driver = QStringLiteral("ODBC Driver 18 for SQL Server");
#else
        const QString driver = QStringLiteral("FreeTDS");
#endif
        // The server text goes in whole with no split into host and port, and the user and
        // password are set on the connection rather than in the text.
        db.setDatabaseName(QStringLiteral("DRIVER=") + OdbcValue(driver) +
                           QStringLiteral(";SERVER=") + OdbcValue(config.StrServer) +
                           QStringLiteral(";DATABASE=") + OdbcValue(config.StrDatabase) +
                           QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8;"));
        db.setUserName(config.StrUserName);
        db.setPassword(config.StrPassword);
        return db;
    }
    case Engine::Access: {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(
            QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=") +
            OdbcValue(config.StrDatabase) + QStringLiteral(";PWD=") +
            OdbcValue(config.StrPassword) + u';');
        return db;
    }
    }
    // This is reached only for an Engine value outside the four cases handled above.
    throw AppError(ErrorNumber::Database, QStringLiteral("Unknown database engine"));
}
