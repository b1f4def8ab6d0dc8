/*
 * Maps a configuration to its database engine by matching the configured name against a fixed name
 * table, and maps an engine back to its name in that same table.
 */
#include "base/Engine.h"

namespace {

struct EngineEntry {
    const char* name;
    Engine engine;
};
const EngineEntry Engines[] = {
    {"SQL Server", Engine::SqlServer},
    {"Access", Engine::Access},
    {"SQLite", Engine::SQLite},
    {"PostgreSQL", Engine::PostgreSQL},
};

} // namespace

Engine EngineFor(const Configuration& config) {
    // Both sides are trimmed and upper-cased before comparing, so " sqlite " matches "SQLite". An
    // empty or unknown name matches no entry and falls through to the default.
    const QString wanted = config.StrEngine.trimmed().toUpper();
    for (const EngineEntry& entry : Engines)
        if (wanted == QString::fromLatin1(entry.name).toUpper())
            return entry.engine;
    return IsZek(config) ? Engine::SqlServer : Engine::Access;
}

QString EngineName(Engine engine) {
    for (const EngineEntry& entry : Engines)
        if (entry.engine == engine)
            return QString::fromLatin1(entry.name);
    return {};
}
