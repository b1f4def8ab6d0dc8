/*
 * Computes one loan account's ageing row: reference date, principal due from the amortization
 * schedule, interest due and penal interest, each rounded half-even. AgeLoan reads the account's
 * facts once and hands the sums to DuePrincipalOf through ctx.state. DuePrincipalOf builds the
 * schedule and sets the penal interest there. GetDuePrincipal takes the same path but reads the
 * terms and sums itself.
 */
#include "loans/Ageing.h"

#include "base/Numbers.h"
#include "base/Sql.h"
#include "calendar/cdnDate.h"
#include "loans/AccountFacts.h"
#include "loans/DueList.h"
#include "loans/InterestDates.h"
#include "loans/LoanTerms.h"
#include "loans/PenalInterest.h"
#include "loans/RecordValues.h"

#include <algorithm>

namespace {

double ScheduledPrincipal(const Schedule& schedule, const QString& asOf) {
    double sum = 0;
    for (const ScheduleRow& row : schedule)
        if (row.tDate <= asOf)
            sum += row.Principal;
    return sum;
}

bool ScheduleMatchesLending(const QSqlRecord& terms, double lent) {
    return LoanMatchesLending(RequireNumber(Column(terms, QStringLiteral("Loan"))), lent);
}

// The ageing due from terms and sums already read; builds the schedule once and leaves the penal
// interest from it.
double DuePrincipalOf(LoanContext& ctx, qint64 account, const std::optional<QSqlRecord>& terms,
                      const QString& asOf, double rate) {
    // Reset first so an account without a matching schedule shows no penal interest left from the
    // previous account.
    ctx.state.penalInterest = 0;
    if (!terms || !ScheduleMatchesLending(*terms, ctx.state.lent))
        return 0;
    const Schedule schedule = ScheduleOf(*terms, rate, ctx.state.settings.lPeriod, account);
    // Scheduled 3000 with 1200 paid gives 1800; with 3500 paid it gives 0, not -500.
    const double due = std::max(ScheduledPrincipal(schedule, asOf) - ctx.state.paid, 0.0);
    GetPenalInterest(ctx, schedule, ctx.state.lent, ctx.state.paid, asOf);
    return due;
}

QString ReferenceDate(const QString& lastInterestDate, const QString& lastLoanDate) {
    // Without an interest date, the age counts from the last loan date.
    return IsNoDate(lastInterestDate) ? lastLoanDate : lastInterestDate;
}

} // namespace

bool LoanMatchesLending(double loan, double lent) {
    return Money(loan) == Money(lent);
}

void GetPenalInterest(LoanContext& ctx, const Schedule& schedule, double lent, double paid,
                      const QString& asOf) {
    const DueList due = BuildDueList(schedule, lent, paid, asOf);
    ctx.state.penalInterest =
        PenalInterestOf(due, asOf, ctx.state.referenceDate, ctx.state.settings);
}

double GetDuePrincipal(LoanContext& ctx, qint64 account, const QString& asOf, double rate) {
    ctx.state.penalInterest = 0;
    const std::optional<QSqlRecord> terms = ReadLoanTerms(ctx, account);
    if (!terms)
        return 0;
    GetLoanSums(ctx, account);
    return DuePrincipalOf(ctx, account, terms, asOf, rate);
}

std::optional<LoanAgeing> AgeLoan(LoanContext& ctx, qint64 account, const QString& asOf) {
    LoanState& s = ctx.state;
    s.accountUnderComputation = account;
    const AccountFacts facts = ReadAccountFacts(ctx, account);
    const QString lastLoanDate = LastLoanDateOf(facts, ctx.StrToday);
    // Set before DuePrincipalOf, since the penal days count from ctx.state.referenceDate.
    s.referenceDate = ReferenceDate(LastInterestDate(ctx, account, facts), lastLoanDate);
    // A reference date equal to asOf leaves no age, so the account is not listed.
    if (!(asOf > s.referenceDate))
        return std::nullopt;

    const std::optional<QSqlRecord> terms = LoanTermsOf(ctx, account);
    LoanAgeing row;
    row.referenceDate = s.referenceDate;
    row.rate = terms ? LoanRateOf(*terms) : 0;
    // Taken from the facts already read, so GetLoanSums costs no second statement; DuePrincipalOf
    // reads them from ctx.state.
    s.lent = facts.lent;
    s.paid = facts.paid;
    row.ageingDue = RoundHalfEven(DuePrincipalOf(ctx, account, terms, asOf, row.rate));
    row.interestDue = RoundHalfEven(InterestDueFrom(facts.interestBase, s.paidUpto, lastLoanDate,
                                                    asOf, row.rate, s.settings.lPeriod));
    row.ageDays = cdnDate::DaysBetween(s.referenceDate, asOf);
    // A due that rounds to 0, such as 0.4, keeps the account off the report.
    if (!(row.ageingDue > 0))
        return std::nullopt;
    row.lent = RoundHalfEven(s.lent);
    // Computed from the unrounded sums and rounded once.
    row.outstanding = RoundHalfEven(s.lent - s.paid);
    row.penalInterest = RoundHalfEven(s.penalInterest);
    return row;
}
