#pragma once

#include <QSqlDatabase>
#include <QString>

// Opens SMSData.db in the data folder as the application-wide store connection, creating the file
// with every table when it is new. The file is readable by its owner only.
void OpenStore(const QString& dataDir);

// Creates the tables of a new store.
void CreateStoreTables(const QSqlDatabase& db);

// Adds what an older store lacks: the App column of PortSetting, the Recharge and KeyPerson
// tables, and our own PortSetting.PortName and Settings.Engine columns.
void UpgradeStore(const QSqlDatabase& db);
