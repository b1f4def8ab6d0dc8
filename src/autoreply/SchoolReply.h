#pragma once

#include "autoreply/ReplyContext.h"

#include <QString>

// The school commands FD, PF and RD for a student id (rounded to a whole number, halves to even),
// read on the accounting connection with the configuration as ctx holds it; results are withheld
// from a student who owes fees. Empty text for any other command or login type.
QString SchoolReply(const ReplyContext& ctx, const QString& command, double studentId);

// The answer to PF and RD while fees are owed.
QString WithheldResult();
