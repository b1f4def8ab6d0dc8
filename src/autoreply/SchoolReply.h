#pragma once

#include "base/Configuration.h"

#include <QString>

// The school commands FD, PF and RD for a student id (rounded to a whole number, halves to even);
// results are withheld from a student who owes fees. Empty text for any other command or login
// type.
QString SchoolReply(const Configuration& config, const QString& command, double studentId);

// The answer to PF and RD while fees are owed.
QString WithheldResult();
