/*
 * Runs each statement through RunQuery on the connection looked up again by its name.
 */
#include "accounting/AccountingSession.h"

#include "base/Sql.h"

QSqlQuery AccountingSession::run(const QString& sql, const QVariantList& values) const {
    return RunQuery(NamedConnection(connection), sql, values);
}
