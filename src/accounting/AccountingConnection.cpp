#include "accounting/AccountingConnection.h"

#include "accounting/ConnectionParameters.h"
#include "base/Engine.h"
#include "base/Sql.h"
#include "gateway/AppState.h"
#include "store/ConfigurationReader.h"

#include <QFile>
#include <QSqlError>

namespace {

bool IsOpenWith(const ConnectionParameters& wanted) {
    if (!QSqlDatabase::contains(AccountingConnectionName))
        return false;
    const QSqlDatabase db = QSqlDatabase::database(AccountingConnectionName, false);
    return db.isOpen() && ParametersOf(db) == wanted;
}

// QSQLITE would quietly create an empty database where the file is missing.
void RequireFile(const Configuration& config) {
    if (EngineFor(config) == Engine::SQLite && !QFile::exists(config.StrDatabase))
        throw AppError(ErrorNumber::Database, QStringLiteral("Could not find file '") +
                                                  config.StrDatabase + QStringLiteral("'."));
}

} // namespace

void OpenAccountingConnection() {
    bool configured = false;
    try {
        configured = ReadSettings();
    } catch (const AppError&) {
        ReleaseAccountingConnection();
        throw;
    }
    if (!configured) {
        ReleaseAccountingConnection();
        return;
    }
    ConnectAccounting(App().config);
}

Dialect ConnectAccounting(const Configuration& config) {
    const Dialect dialect(EngineFor(config));
    const ConnectionParameters wanted = ParametersFor(config);
    if (IsOpenWith(wanted))
        return dialect;
    ReleaseAccountingConnection();
    RequireFile(config);
    QString failure;
    {
        QSqlDatabase db = AddDatabase(wanted, AccountingConnectionName);
        if (!db.open())
            failure = DescribeSqlError(db.lastError(),
                                       QStringLiteral("Cannot open the accounting database"));
    }
    if (!failure.isEmpty())
        throw AppError(ErrorNumber::Database, failure);
    return dialect;
}

QSqlDatabase AccountingDb() {
    return QSqlDatabase::database(AccountingConnectionName, false);
}

void ReleaseAccountingConnection() {
    if (QSqlDatabase::contains(AccountingConnectionName))
        QSqlDatabase::removeDatabase(AccountingConnectionName);
}

QSqlQuery RunAccountingQuery(const QString& sql, const QVariantList& values) {
    return RunQuery(AccountingDb(), sql, values);
}

void RunAccountingDefinition(const QString& sql) {
    QSqlError failure;
    {
        const QSqlDatabase db = AccountingDb();
        RequireOpen(db);
        QSqlQuery query(db);
        if (!query.exec(sql))
            failure = query.lastError();
    }
    if (failure.isValid())
        RaiseSqlError(failure);
}
