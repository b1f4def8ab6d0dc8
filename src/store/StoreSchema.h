#pragma once

#include "base/AppError.h"

#include <QSqlDatabase>
#include <QString>
#include <chrono>

// How long a statement waits while another program holds the store locked before it fails. The
// interface thread must not freeze behind such a lock; a worker thread may wait.
inline constexpr std::chrono::milliseconds InterfaceStoreWait{30};
inline constexpr std::chrono::milliseconds WorkerStoreWait{5000};

// The local store's file in the data folder.
QString StorePath(const QString& dataDir);

// "Local store cannot be <what> (<path>): <reason>", the error of a store that cannot be opened
// or written, naming its file.
AppError StoreFault(const QString& what, const QString& path, const QString& reason,
                    int number = ErrorNumber::Database);

// Opens SMSData.db in the data folder as the Qt SQL connection named connection (replacing one of
// that name). A missing or empty (0-byte) file is made a new store with every table; a new file
// is readable by its owner only, and the permissions of an existing one are left alone.
// Statements wait at most busyWait for a lock. Raises StoreFault("opened", ...) when the file
// cannot be opened as a store; it is never written over.
void OpenStore(const QString& dataDir, const QString& connection,
               std::chrono::milliseconds busyWait = InterfaceStoreWait);

// Creates the tables of a new store.
void CreateStoreTables(const QSqlDatabase& db);

// Adds what an older store lacks: the App column of PortSetting, the Recharge and KeyPerson
// tables, and our own PortSetting.PortName, Settings.Engine and Send.Pieces columns. Raises
// StoreFault("opened", ...) on failure.
void UpgradeStore(const QSqlDatabase& db);
