/*
 * Refills ctx.config through the named store connection, passing dataDir as the stored password's
 * key.
 */
#include "autoreply/ReplyContext.h"

#include "base/Sql.h"
#include "store/ConfigurationReader.h"

bool ReloadSettings(const ReplyContext& ctx) {
    return ReadSettings(NamedConnection(ctx.storeConnection), ctx.dataDir, ctx.config);
}
