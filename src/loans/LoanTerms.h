#pragma once

#include "loans/LoanContext.h"
#include "loans/Schedule.h"

#include <QSqlRecord>
#include <optional>

// A loan's terms: its Amortization row, columns found without regard to case.
std::optional<QSqlRecord> ReadLoanTerms(LoanContext& ctx, qint64 account);
// The same from the context's table of every loan's terms, read on first use.
std::optional<QSqlRecord> LoanTermsOf(LoanContext& ctx, qint64 account);

// The rate the reports apply to a loan: 0 for a plain flat-rate loan ("Flat" without a switch),
// else its Interest.
double LoanRateOf(const QSqlRecord& terms);
// The same for an account; 0 without an Amortization row.
double GetLoanRate(LoanContext& ctx, qint64 account);

// The schedule inputs of a loan at the reports' rate r: at its own rate on Loan when r is not 0;
// else at rate 0 on Loan plus the flat interest when its switch is 1; else at rate 0 on Loan.
// A Null in any column but tFrom and Swith raises "Invalid use of Null".
ScheduleInputs ScheduleInputsFor(const QSqlRecord& terms, double rate, int lPeriod, qint64 account);

// The schedule of a loan row: equal instalments when Fixedby is "Kista", else equal principal.
Schedule ScheduleOf(const QSqlRecord& terms, double rate, int lPeriod, qint64 account);

// The schedule of an account, nullopt without an Amortization row.
std::optional<Schedule> ScheduleForLoan(LoanContext& ctx, qint64 account, double rate);
