/*
 * Turns Qt SQL calls into AppError exceptions. RunQuery is the one path for statements: it refuses
 * a closed connection, then prepares the statement, binds the values in order and runs it
 * forward-only. RunStatement reduces that to an affected-row count. The Require helpers refuse
 * null column values. Transactions are begun, committed or rolled back through a copy of the
 * connection handle.
 */
#include "store/Sql.h"

#include "app/AppError.h"
#include "app/AppState.h"

#include <QSqlError>

namespace {

// Picks the most specific message: the database's own text, else the driver's, else a generic one.
// The AppError therefore never carries an empty description.
[[noreturn]] void Raise(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Database error");
    throw AppError(ErrorNumber::Database, text);
}

// Shared by the Require helpers, so a null column raises InvalidUseOfNull instead of becoming an
// empty string or zero.
[[noreturn]] void RaiseNull() {
    throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
}

} // namespace

QSqlQuery RunQuery(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    if (!db.isOpen())
        throw AppError(ErrorNumber::Database,
                       QStringLiteral("Operation is not allowed when the object is closed"));
    QSqlQuery query(db);
    // A forward-only query can only be stepped forward with next().
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        Raise(query.lastError());
    // The values fill the statement's positional placeholders in list order.
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        Raise(query.lastError());
    return query;
}

int RunStatement(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    // The count is what the driver reports, which is -1 when it cannot tell.
    return RunQuery(db, sql, values).numRowsAffected();
}

QString RequireText(const QVariant& value) {
    if (value.isNull())
        RaiseNull();
    return value.toString();
}

double RequireNumber(const QVariant& value) {
    if (value.isNull())
        RaiseNull();
    return value.toDouble();
}

qint64 RequireInteger(const QVariant& value) {
    if (value.isNull())
        RaiseNull();
    return value.toLongLong();
}

QString TextOr(const QVariant& value, const QString& fallback) {
    // Unlike the Require helpers, a null value gives the fallback instead of raising.
    return value.isNull() ? fallback : value.toString();
}

QSqlDatabase StoreDb() {
    // Looks up the named connection without opening it (open=false). If it was never opened,
    // RunQuery raises on the handle it returns.
    return QSqlDatabase::database(StoreConnectionName, false);
}

// QSqlDatabase is a handle: a copy drives the same connection.
void BeginTransaction(const QSqlDatabase& db) {
    QSqlDatabase handle = db;
    if (!handle.transaction())
        Raise(handle.lastError());
}

void CommitTransaction(const QSqlDatabase& db) {
    QSqlDatabase handle = db;
    if (!handle.commit())
        Raise(handle.lastError());
}

void RollbackTransaction(const QSqlDatabase& db) {
    QSqlDatabase handle = db;
    // A failed rollback is not raised, so this can be called while an earlier error is on its way
    // out without replacing it.
    handle.rollback();
}
