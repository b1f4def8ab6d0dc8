#pragma once

#include "accounting/AccountingSession.h"

#include <QString>

// The size of one RD message.
inline constexpr qsizetype ResultDetailsPieceSize = 150;

// The RD answer: "SID=" and the id, then each subject with its marks or grade, the total, the
// division and the percent. A student without a row of the examination still gets the frame with
// total and percent 0. A longer answer is cut into as many pieces of 150 characters as it needs,
// joined by the part separator.
QString FunctResultDetails(const AccountingSession& books, double studentId, qint32 exam);
