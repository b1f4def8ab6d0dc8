#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Runs one statement with its values bound in order to the "?" placeholders. The query comes back
// positioned before its first row, forward-only. A failure becomes an AppError.
QSqlQuery RunQuery(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Runs a statement that returns no rows; gives the number of rows it changed.
int RunStatement(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Runs fn inside one transaction, committed when fn returns and rolled back when it throws.
template <typename Fn> void InTransaction(const QSqlDatabase& db, Fn&& fn);

// The description of a database error: the database's own text, else the driver's, else fallback.
QString DescribeSqlError(const QSqlError& error,
                         const QString& fallback = QStringLiteral("Database error"));
[[noreturn]] void RaiseSqlError(const QSqlError& error);
// Raises the error a closed connection gives.
void RequireOpen(const QSqlDatabase& db);

// Values read where a Null is an error ("Invalid use of Null"), as every reader expects.
QString RequireText(const QVariant& value);
double RequireNumber(const QVariant& value);
qint64 RequireInteger(const QVariant& value);
// A Null reads as the fallback.
QString TextOr(const QVariant& value, const QString& fallback);

// The Qt SQL connection of that name as it stands (closed, or invalid, when none is open); asking
// does not open it.
QSqlDatabase NamedConnection(const QString& name);

void BeginTransaction(const QSqlDatabase& db);
void CommitTransaction(const QSqlDatabase& db);
void RollbackTransaction(const QSqlDatabase& db);

template <typename Fn> void InTransaction(const QSqlDatabase& db, Fn&& fn) {
    BeginTransaction(db);
    try {
        fn();
    } catch (...) {
        RollbackTransaction(db);
        throw;
    }
    CommitTransaction(db);
}
