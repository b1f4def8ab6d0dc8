/*
 * Keeps a named Qt SQL connection matched to the stored configuration. OpenAccountingConnection
 * reloads the settings and hands over to ConnectAccounting. ConnectAccounting reuses the open
 * connection when its parameters equal those the configuration now gives; otherwise it removes the
 * connection, then adds and opens a new one. Failures raise AppError with ErrorNumber::Database.
 * RunAccountingDefinition runs one unprepared statement on a connection that must already be open.
 */
#include "accounting/AccountingConnection.h"

#include "accounting/ConnectionParameters.h"
#include "base/Engine.h"
#include "base/Sql.h"

#include <QFile>
#include <QSqlError>

namespace {

// Reuse needs the connection to exist, to be open and to have equal parameters, so a closed or
// differently configured connection of the same name is replaced.
bool IsOpenWith(const QString& connection, const ConnectionParameters& wanted) {
    if (!QSqlDatabase::contains(connection))
        return false;
    const QSqlDatabase db = NamedConnection(connection);
    return db.isOpen() && ParametersOf(db) == wanted;
}

// QSQLITE would quietly create an empty database where the file is missing.
void RequireFile(const Configuration& config) {
    if (EngineFor(config) == Engine::SQLite && !QFile::exists(config.StrDatabase))
        throw AppError(ErrorNumber::Database, QStringLiteral("Could not find file '") +
                                                  config.StrDatabase + QStringLiteral("'."));
}

} // namespace

void OpenAccountingConnection(const SettingsReader& readSettings, Configuration& config,
                              const QString& connection) {
    bool configured = false;
    try {
        configured = readSettings(config);
    } catch (const AppError&) {
        // A read that raises drops the earlier connection first, so a database of the old
        // configuration does not stay in use.
        ReleaseAccountingConnection(connection);
        throw;
    }
    if (!configured) {
        ReleaseAccountingConnection(connection);
        return;
    }
    ConnectAccounting(config, connection);
}

Dialect ConnectAccounting(const Configuration& config, const QString& connection) {
    const Dialect dialect(EngineFor(config));
    const ConnectionParameters wanted = ParametersFor(config);
    if (IsOpenWith(connection, wanted))
        return dialect;
    // Any earlier connection of the name is dropped before RequireFile, so a missing SQLite file
    // also leaves none open.
    ReleaseAccountingConnection(connection);
    RequireFile(config);
    QString failure;
    {
        // The block ends db's scope before the raise, so no QSqlDatabase handle of the failed
        // connection is held while the error travels.
        QSqlDatabase db = AddDatabase(wanted, connection);
        if (!db.open())
            failure = DescribeSqlError(db.lastError(),
                                       QStringLiteral("Cannot open the accounting database"));
    }
    if (!failure.isEmpty())
        throw AppError(ErrorNumber::Database, failure);
    return dialect;
}

void ReleaseAccountingConnection(const QString& connection) {
    if (QSqlDatabase::contains(connection))
        QSqlDatabase::removeDatabase(connection);
}

void RunAccountingDefinition(const QString& connection, const QString& sql) {
    QSqlError failure;
    {
        // The query and the handle are scoped to this block and gone before RaiseSqlError, the
        // same order ConnectAccounting keeps.
        const QSqlDatabase db = NamedConnection(connection);
        RequireOpen(db);
        QSqlQuery query(db);
        if (!query.exec(sql))
            failure = query.lastError();
    }
    if (failure.isValid())
        RaiseSqlError(failure);
}
