#pragma once

#include <QSqlDatabase>

// Replaces the application's accounting connection with a new one opened from the stored
// configuration. Without a configuration the new connection stays closed and nothing is raised;
// a failing open raises, leaving a closed connection until the next open.
void OpenAccountingConnection();

// The application's accounting connection (possibly closed).
QSqlDatabase AccountingDb();
