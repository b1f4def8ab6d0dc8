#pragma once

#include "loans/LoanContext.h"

#include <QString>
#include <QVariant>

// What the loan reports read from one account's entries (Master rows), in one statement.
struct AccountFacts {
    double paid = 0;         // credits; 0 without entries
    double lent = 0;         // debits of loans and opening balances; 0 without any
    QString lastLoanDate;    // latest date of those, empty without any
    double interestBase = 0; // debits less credits of unlocked entries; 0 without any
    qint64 entries = 0;
    QVariant firstPaidUpto; // PaidUpto of the first entry by PaidUpto, in the engine's order
};

AccountFacts ReadAccountFacts(LoanContext& ctx, qint64 account);

// The last loan date of the facts, or today (yyyy/mm/dd) when the account has none.
QString LastLoanDateOf(const AccountFacts& facts, const QString& today);

// Sets ctx.state.lent and ctx.state.paid of the account.
void GetLoanSums(LoanContext& ctx, qint64 account);

// The date of the account's latest loan or opening balance entry; today's date without one.
QString GetLastLoanDate(LoanContext& ctx, qint64 account);
