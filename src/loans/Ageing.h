#pragma once

#include "loans/LoanContext.h"
#include "loans/Schedule.h"

#include <QString>
#include <optional>

// One account's row of the loan report; amounts in whole rupees.
struct LoanAgeing {
    QString referenceDate; // last interest date, else last loan date
    double rate = 0;       // the reports' rate, percent a year
    int ageDays = 0;       // days from the reference date to the as-of date
    double lent = 0;
    double outstanding = 0;
    double ageingDue = 0; // scheduled principal up to the as-of date not yet paid
    double interestDue = 0;
    double penalInterest = 0;
};

// The ageing of one loan account as of asOf, or nullopt when it is not listed: its reference date
// is not before asOf, or nothing of its principal is overdue. The account is recorded in
// ctx.state.accountUnderComputation first, so an error can be reported against it. Each account
// costs two statements (its entries' sums and dates, its voucher numbers); the interest vouchers
// of a financial year and every loan's terms are read once per context; the schedule is built
// once and serves both the ageing due and the penal interest.
std::optional<LoanAgeing> AgeLoan(LoanContext& ctx, qint64 account, const QString& asOf);

// Whether a schedule of `loan` describes the amount lent: both read the same written with two
// decimals (50000 and 50000.004 do, 50000 and 49999 do not).
bool LoanMatchesLending(double loan, double lent);

// The scheduled principal up to asOf less what was paid, never below 0; 0 without an Amortization
// row or when its Loan, written with two decimals, differs from the amount lent. Sets the amounts
// lent and paid and the penal interest in ctx.state.
double GetDuePrincipal(LoanContext& ctx, qint64 account, const QString& asOf, double rate);

// Sets ctx.state.penalInterest from the schedule's overdue instalments, counting penal days from
// ctx.state.referenceDate at the earliest.
void GetPenalInterest(LoanContext& ctx, const Schedule& schedule, double lent, double paid,
                      const QString& asOf);
