#pragma once

#include "accounting/AccountingSession.h"

#include <QString>

// The BAL answer for an enrolled member's active account: "Dear Sir/Mam" and the balance line,
// or "0.00 N" when debits equal credits; empty when the request is refused or finds no entries.
// Needs the accounting connection open.
QString BalanceReply(const AccountingSession& books, double accountCode, const QString& mobile);
