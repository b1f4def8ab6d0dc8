#pragma once

#include "app/Configuration.h"

#include <QSqlDatabase>
#include <QString>

// The database engines an accounting database may live in.
enum class Engine { SqlServer, Access, SQLite, PostgreSQL };

// The engine of the configuration: Settings.Engine when set, else the login type's own
// (ZEK: SQL Server; the others: an Access file).
Engine EngineFor(const Configuration& config);

// Adds (does not open) a Qt SQL connection named name for the configuration's database.
QSqlDatabase AddAccountingDatabase(const Configuration& config, const QString& name);
