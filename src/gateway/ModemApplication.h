#pragma once

#include <QString>

// Starts the modem vendor's application and forgets it: no wait, no report, whatever happens.
void StartModemApplication(const QString& path);
