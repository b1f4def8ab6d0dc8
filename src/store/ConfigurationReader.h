#pragma once

#include "base/Configuration.h"

#include <QSqlDatabase>
#include <QString>

// Reloads config from the store's Settings row; a protected password is revealed with the key of
// the data folder, and a password an older store kept in the clear is protected from then on.
// False when there is no row or its login type is Null; a Null where a value is required raises
// "Invalid use of Null".
bool ReadSettings(const QSqlDatabase& store, const QString& dataDir, Configuration& config);

// The port number of the store's PortSetting row, 0 when none is stored; also sets the modem
// application and our port name in config.
qint32 ReadPortSetting(const QSqlDatabase& store, Configuration& config);
