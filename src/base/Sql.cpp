/*
 * Wraps Qt SQL calls so that failures surface as AppError: a closed connection, a statement that
 * fails to prepare or run, a failed begin or commit, and a Null read where a value is required.
 * RunQuery is the one path for statements, and RunStatement builds on it. RollbackTransaction
 * discards the result of its rollback, so it raises nothing of its own when called from the catch
 * in InTransaction.
 */
#include "base/Sql.h"

#include "base/AppError.h"

#include <QSqlError>

namespace {

[[noreturn]] void RaiseNull() {
    throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
}

} // namespace

QString DescribeSqlError(const QSqlError& error, const QString& fallback) {
    // Trimming makes text that is only whitespace count as empty, so the next source is tried.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text.isEmpty() ? fallback : text;
}

void RaiseSqlError(const QSqlError& error) {
    throw AppError(ErrorNumber::Database, DescribeSqlError(error));
}

void RequireOpen(const QSqlDatabase& db) {
    if (!db.isOpen())
        throw AppError(ErrorNumber::Database,
                       QStringLiteral("Operation is not allowed when the object is closed"));
}

QSqlQuery RunQuery(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    RequireOpen(db);
    QSqlQuery query(db);
    // With forward-only set, rows can only be read in order with next(). A caller cannot seek back
    // or ask for the row count before reading.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        RaiseSqlError(query.lastError());
    // Values bind by position, so their order must follow the "?" placeholders in sql.
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        RaiseSqlError(query.lastError());
    return query;
}

int RunStatement(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    // Qt gives -1 here when the driver cannot tell how many rows changed.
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
    return value.isNull() ? fallback : value.toString();
}

QSqlDatabase NamedConnection(const QString& name) {
    return QSqlDatabase::database(name, false);
}

// QSqlDatabase is a handle: a copy drives the same connection.
void BeginTransaction(const QSqlDatabase& db) {
    // transaction() is not const, hence the copy of the handle.
    QSqlDatabase handle = db;
    if (!handle.transaction())
        RaiseSqlError(handle.lastError());
}

void CommitTransaction(const QSqlDatabase& db) {
    QSqlDatabase handle = db;
    if (!handle.commit())
        RaiseSqlError(handle.lastError());
}

void RollbackTransaction(const QSqlDatabase& db) {
    QSqlDatabase handle = db;
    // The rollback result is discarded.
    handle.rollback();
}
