/*
 * Lists a server's databases by opening an OwnConnection to the engine's own database and reading
 * the first column of that engine's statement. Engines with no entry in Lists give an empty list.
 */
#include "accounting/DatabaseList.h"

#include "accounting/OwnConnection.h"
#include "base/Engine.h"

namespace {

struct ServerList {
    Engine engine;
    const char* ownDatabase;
    const char* statement;
};
const ServerList Lists[] = {
    {Engine::SqlServer, "Master", "Select * from SysDatabases Where left(Name,7)='ZekData'"},
    {Engine::PostgreSQL, "postgres",
     "Select datname from pg_database Where datallowconn and not datistemplate order by datname"},
};

} // namespace

QStringList ListDatabases(const Configuration& server) {
    const Engine engine = EngineFor(server);
    for (const ServerList& list : Lists) {
        if (list.engine != engine)
            continue;
        // This is a copy with only the database changed, so the server, user and password stay the
        // caller's.
        Configuration own = server;
        own.StrDatabase = QString::fromLatin1(list.ownDatabase);
        const OwnConnection connection(own);
        QSqlQuery rows = connection.session().run(QString::fromLatin1(list.statement));
        QStringList names;
        while (rows.next())
            names.append(rows.value(0).toString());
        return names;
    }
    return {};
}
