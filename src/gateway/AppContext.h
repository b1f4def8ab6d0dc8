#pragma once

#include "accounting/AccountingConnection.h"
#include "autoreply/ReplyContext.h"
#include "base/Clock.h"
#include "base/Configuration.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <chrono>
#include <memory>

// The values one running office works with, created by main and handed down by reference to the
// gateway, its windows and the headless run. Nothing else holds them, so two offices (two data
// folders, two gateways) can live side by side in one process as long as their connection names
// differ.
struct AppContext {
    Configuration config; // as the store last gave it
    QString StrToday;     // today's Nepali date, computed once at start
    QString dataDir;      // holds SMSData.db, the key and the lock file
    QString supportNumber = QStringLiteral("01-4100000"); // shown by Help
    // How often the modem's storage is listed while it is idle, for what no announcement named.
    std::chrono::milliseconds storageListing{std::chrono::minutes(1)};
    std::shared_ptr<const Clock> clock = std::make_shared<Clock>();
    // Qt SQL connection names of the local store and of the accounting database.
    QString storeConnection = QStringLiteral("store");
    QString accountingConnection = QStringLiteral("accounting");

    QDateTime now() const { return clock->now(); }
    QSqlDatabase store() const;
    // Reloads config from the store's Settings row; false when none is stored.
    bool readSettings();
    // The same reload, for the accounting connection to call.
    SettingsReader settingsReader() const;
    // What the reply builders work with.
    ReplyContext replies();
};
