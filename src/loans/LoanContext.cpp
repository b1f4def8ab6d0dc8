#include "loans/LoanContext.h"

#include "base/Sql.h"

#include <QSqlDatabase>

QSqlQuery LoanContext::run(const QString& sql, const QVariantList& values) {
    ++statementsRun;
    return RunQuery(QSqlDatabase::database(connection, false), sql, values);
}
