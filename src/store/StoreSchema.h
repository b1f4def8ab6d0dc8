#pragma once

#include <QSqlDatabase>
#include <QString>

// Opens SMSData.db in the data folder as the Qt SQL connection named connection (replacing one of
// that name), creating the file with every table when it is new. The file is readable by its
// owner only.
void OpenStore(const QString& dataDir, const QString& connection);

// Creates the tables of a new store.
void CreateStoreTables(const QSqlDatabase& db);

// Adds what an older store lacks: the App column of PortSetting, the Recharge and KeyPerson
// tables, and our own PortSetting.PortName and Settings.Engine columns.
void UpgradeStore(const QSqlDatabase& db);
