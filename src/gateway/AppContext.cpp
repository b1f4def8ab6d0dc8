/*
 * Returns the context's store connection by name and reloads the settings into config, either
 * directly or through a reader made for another connection to call.
 */
#include "gateway/AppContext.h"

#include "base/Sql.h"
#include "store/ConfigurationReader.h"

QSqlDatabase AppContext::store() const {
    return NamedConnection(storeConnection);
}

bool AppContext::readSettings() {
    return ReadSettings(store(), dataDir, config);
}

SettingsReader AppContext::settingsReader() const {
    // The reader captures copies of the connection name and folder, not this context.
    return [store = storeConnection, folder = dataDir](Configuration& filled) {
        return ReadSettings(NamedConnection(store), folder, filled);
    };
}

ReplyContext AppContext::replies() {
    return {storeConnection, dataDir, config, accountingConnection};
}
