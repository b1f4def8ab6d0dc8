#pragma once

#include "base/Clock.h"
#include "base/Configuration.h"

#include <QString>
#include <memory>

// The application-wide values, all in one place.
struct AppState {
    Configuration config;
    QString StrToday; // today's Nepali date, computed once at start
    QString dataDir;  // holds SMSData.db, the key and the lock file
    QString supportNumber = QStringLiteral("01-4100000"); // shown by Help
    std::shared_ptr<const Clock> clock = std::make_shared<Clock>();
};

AppState& App();

// The current date and time from the application's clock.
QDateTime Now();

// Qt SQL connection names of the two application-wide connections.
inline const QString StoreConnectionName = QStringLiteral("store");
inline const QString AccountingConnectionName = QStringLiteral("accounting");
