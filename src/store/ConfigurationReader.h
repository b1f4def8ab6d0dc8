#pragma once

#include <QtGlobal>

// Reloads the configuration values from the local store's Settings row. False when there is no
// row or its login type is Null; a Null where a value is required raises "Invalid use of Null".
bool ReadSettings();

// The port number of the PortSetting row, 0 when none is stored; also sets the modem application
// and our port name.
qint32 ReadPortSetting();
