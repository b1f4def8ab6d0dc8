#pragma once

#include "accounting/AccountingSession.h"

#include <QString>

// The MST answer: "A/C: " and the account code, then the newest three entries, one a line
// ("68.05.01 C 5000.00"); empty when the request is refused or the account has no entries.
// Needs the accounting connection open.
QString MiniStatementReply(const AccountingSession& books, double accountCode,
                           const QString& mobile);
