#include "accounting/AccountingConnection.h"

#include "accounting/Engine.h"
#include "app/AppError.h"
#include "app/AppState.h"
#include "app/ConfigurationReader.h"

#include <QSqlError>

namespace {

void ReleaseAccountingConnection() {
    if (QSqlDatabase::contains(AccountingConnectionName))
        QSqlDatabase::removeDatabase(AccountingConnectionName);
}

} // namespace

void OpenAccountingConnection() {
    ReleaseAccountingConnection();
    if (!ReadSettings())
        return;
    QSqlDatabase db = AddAccountingDatabase(App().config, AccountingConnectionName);
    if (!db.open())
        throw AppError(ErrorNumber::Database, db.lastError().text());
}

QSqlDatabase AccountingDb() {
    return QSqlDatabase::database(AccountingConnectionName, false);
}
