/*
 * Runs statements on the named connection, counting each in statementsRun.
 */
#include "loans/LoanContext.h"

#include "base/Sql.h"

QSqlQuery LoanContext::run(const QString& sql, const QVariantList& values) {
    ++statementsRun;
    return RunQuery(NamedConnection(connection), sql, values);
}
