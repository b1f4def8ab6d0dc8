#pragma once

#include "loans/AccountFacts.h"
#include "loans/LoanContext.h"

#include <QString>
#include <QStringList>

// The account's voucher numbers, joined with ",", "0" without entries. Reading sets
// ctx.state.currentYear to the FYear of each entry in turn, so it ends as the last one's.
QString GetVoucherList(LoanContext& ctx, qint64 account);
// The same numbers as a list, empty without entries.
QStringList VoucherNumbers(LoanContext& ctx, qint64 account);

// The vouchers of a financial year that credit "Interest from Loan A/C", read on first use.
const InterestVoucherYear& InterestVouchersOf(LoanContext& ctx, qint32 year);

// The date of the newest voucher of the current financial year that credits "Interest from Loan
// A/C" and belongs to the loan; sets ctx.state.paidUpto to its PaidUpto ("0000/00/00" when Null).
// Without such a voucher, the PaidUpto of the account's first entry in PaidUpto order serves as
// both; "0000/00/00" without entries; empty (paid-up date "0000/00/00") when that PaidUpto is Null.
QString GetLastInterestDate(LoanContext& ctx, qint64 account);
// The same with the account's facts already read.
QString LastInterestDate(LoanContext& ctx, qint64 account, const AccountFacts& facts);

// Interest on the account's unlocked balance from the paid-up date (else the last loan date) to
// asOf, at the rate over an interest year of ctx.state.settings.lPeriod days; not rounded.
double GetInterestDue(LoanContext& ctx, qint64 account, const QString& asOf, double rate);

// The same computation from values already known.
double InterestDueFrom(double base, QString from, const QString& lastLoanDate, const QString& asOf,
                       double rate, int lPeriod);

// True for an empty date or "0000/00/00".
bool IsNoDate(const QString& date);
