#pragma once

#include "base/Configuration.h"

#include <QString>

// What building a reply works with: the local store (the configuration is reloaded from it for
// every reply, and the key persons are looked up in it), the configuration it fills, and the
// accounting connection the answers are read on. Connections are held by name.
struct ReplyContext {
    QString storeConnection;
    QString dataDir; // the key of the stored password
    Configuration& config;
    QString accountingConnection;
};

// Reloads ctx.config from the store's Settings row; false when none is stored.
bool ReloadSettings(const ReplyContext& ctx);
