#pragma once

#include "accounting/Dialect.h"
#include "base/AppError.h"
#include "base/Configuration.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

// The application's one accounting connection. An open connection is kept while the stored
// configuration still describes the same database and user; a changed configuration (saved in the
// settings window) replaces it at the next use, so the reply builders, which reload the
// configuration for every reply, need not reconnect for every message.

// Reloads the configuration and makes the accounting connection match it. Without a configuration
// the connection is released and nothing is raised; a failing open raises and leaves the
// connection closed until the next attempt.
void OpenAccountingConnection();

// Makes the accounting connection match the configuration, opening it when needed, and gives the
// dialect of its engine. Raises when the open fails.
Dialect ConnectAccounting(const Configuration& config);

// The application's accounting connection (closed, or invalid, when none is open).
QSqlDatabase AccountingDb();

// Closes and forgets the accounting connection; the next use opens a new one.
void ReleaseAccountingConnection();

// A statement on the accounting connection with its values bound in order.
QSqlQuery RunAccountingQuery(const QString& sql, const QVariantList& values = {});

// Runs a table definition (create, alter) on the accounting connection as it is, unprepared:
// PostgreSQL prepares only queries and changes of rows. For the program's own constant
// statements only; values never go into them. Raises on failure.
void RunAccountingDefinition(const QString& sql);

// Runs fn(dialect) with the accounting connection open for the configuration. A database failure
// releases the connection, so that the next request reconnects instead of reusing a broken one;
// the error goes on to the caller.
template <typename Fn> auto WithAccounting(const Configuration& config, Fn&& fn) {
    const Dialect dialect = ConnectAccounting(config);
    try {
        return fn(dialect);
    } catch (const AppError& error) {
        if (error.number() == ErrorNumber::Database)
            ReleaseAccountingConnection();
        throw;
    }
}
