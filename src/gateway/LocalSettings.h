#pragma once

#include <QString>

// Settings of this installation that are not the office's configuration, kept in telvora.ini in
// the data folder: [Help] SupportNumber, the supplier's number that Help shows.
void ReadLocalSettings(const QString& dataDir);
