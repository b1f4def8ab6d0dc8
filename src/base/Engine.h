#pragma once

#include "base/Configuration.h"

#include <QString>

// The database engines an accounting database may live in.
enum class Engine { SqlServer, Access, SQLite, PostgreSQL };

// The engine of the configuration: Settings.Engine when set, else the login type's own
// (ZEK: SQL Server; the others: an Access file).
Engine EngineFor(const Configuration& config);

// The name Settings.Engine holds for an engine ("SQL Server", "Access", "SQLite", "PostgreSQL").
QString EngineName(Engine engine);
