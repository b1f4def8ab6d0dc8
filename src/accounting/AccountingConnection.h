#pragma once

#include "accounting/AccountingSession.h"
#include "accounting/Dialect.h"
#include "base/AppError.h"
#include "base/Configuration.h"

#include <QString>
#include <functional>

// The accounting connection, a Qt SQL connection of the name its caller gives. An open connection
// is kept while the stored configuration still describes the same database and user; a changed
// configuration (saved in the settings window) replaces it at the next use, so the reply builders,
// which reload the configuration for every reply, need not reconnect for every message.

// Reloads the configuration from where it is stored; false when none is.
using SettingsReader = std::function<bool(Configuration&)>;

// Reloads config with readSettings and makes the connection match it. Without a configuration the
// connection is released and nothing is raised; a failing read or open raises and leaves the
// connection closed until the next attempt.
void OpenAccountingConnection(const SettingsReader& readSettings, Configuration& config,
                              const QString& connection);

// Makes the connection match the configuration, opening it when needed, and gives the dialect of
// its engine. Raises when the open fails.
Dialect ConnectAccounting(const Configuration& config, const QString& connection);

// Closes and forgets the connection; the next use opens a new one.
void ReleaseAccountingConnection(const QString& connection);

// Runs a table definition (create, alter) on the connection as it is, unprepared: PostgreSQL
// prepares only queries and changes of rows. For the program's own constant statements only;
// values never go into them. Raises on failure.
void RunAccountingDefinition(const QString& connection, const QString& sql);

// Runs fn(session) with the connection open for the configuration. A database failure releases
// the connection, so that the next request reconnects instead of reusing a broken one; the error
// goes on to the caller.
template <typename Fn>
auto WithAccounting(const Configuration& config, const QString& connection, Fn&& fn) {
    const AccountingSession session{connection, ConnectAccounting(config, connection)};
    try {
        return fn(session);
    } catch (const AppError& error) {
        if (error.number() == ErrorNumber::Database)
            ReleaseAccountingConnection(connection);
        throw;
    }
}
