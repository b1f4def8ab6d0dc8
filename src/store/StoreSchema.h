#pragma once

#include <QSqlDatabase>
#include <QString>
#include <chrono>

// How long a statement waits while another program holds the store locked before it fails. The
// interface thread must not freeze behind such a lock; a worker thread may wait.
inline constexpr std::chrono::milliseconds InterfaceStoreWait{30};
inline constexpr std::chrono::milliseconds WorkerStoreWait{5000};

// Opens SMSData.db in the data folder as the Qt SQL connection named connection (replacing one of
// that name), creating the file with every table when it is new. The file is readable by its
// owner only. Statements wait at most busyWait for a lock.
void OpenStore(const QString& dataDir, const QString& connection,
               std::chrono::milliseconds busyWait = InterfaceStoreWait);

// Creates the tables of a new store.
void CreateStoreTables(const QSqlDatabase& db);

// Adds what an older store lacks: the App column of PortSetting, the Recharge and KeyPerson
// tables, and our own PortSetting.PortName and Settings.Engine columns.
void UpgradeStore(const QSqlDatabase& db);
