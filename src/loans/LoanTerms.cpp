/*
 * Reads a loan's Amortization row and turns it into a repayment schedule. ReadLoanTerms,
 * GetLoanRate and ScheduleForLoan query one account each time; LoanTermsOf fills ctx.loanTerms
 * with every row on its first call and answers later calls from that table. ScheduleInputsFor
 * turns the row's columns into ScheduleInputs, folding the flat interest into the loan amount when
 * the rate is 0 and Swith is 1. ScheduleOf then picks the equal-instalment or the equal-principal
 * builder from Fixedby.
 */
#include "loans/LoanTerms.h"

#include "base/Numbers.h"
#include "base/Sql.h"
#include "loans/LoanStatements.h"
#include "loans/RecordValues.h"

namespace {

QVariant At(const QSqlRecord& terms, const char* column) {
    return Column(terms, QString::fromLatin1(column));
}

double NumberAt(const QSqlRecord& terms, const char* column) {
    return RequireNumber(At(terms, column));
}

// A Null Swith counts as 0, so a Flat loan with no switch value gets rate 0 in LoanRateOf.
double SwitchOf(const QSqlRecord& terms) {
    const QVariant value = At(terms, "Swith");
    return value.isNull() ? 0 : value.toDouble();
}

// Flat interest over the whole term, in whole rupees.
double FlatInterest(const QSqlRecord& terms, FrequencyKind kind, int lPeriod) {
    // Period is read as text through NumericValue, not as a number. Example: Loan 10000 and
    // Interest 12, with TermInYears giving 2, makes 10000 * 2 * 12 / 100 = 2400.
    const double period = NumericValue(RequireText(At(terms, "Period")));
    return RoundHalfEven(NumberAt(terms, "Loan") * TermInYears(kind, period, lPeriod) *
                         NumberAt(terms, "Interest") / 100);
}

} // namespace

std::optional<QSqlRecord> ReadLoanTerms(LoanContext& ctx, qint64 account) {
    QSqlQuery query = ctx.run(LoanTermsStatement(), {account});
    if (!query.next())
        return std::nullopt;
    return query.record();
}

std::optional<QSqlRecord> LoanTermsOf(LoanContext& ctx, qint64 account) {
    // The table is built on the first call only. Later calls, even for accounts missing from it,
    // do not query again, so rows written after that are not seen through this context.
    if (!ctx.loanTerms) {
        LoanTermsTable table;
        QSqlQuery query = ctx.run(AllLoanTermsStatement());
        while (query.next())
            table.add(query.record());
        ctx.loanTerms = std::move(table);
    }
    return ctx.loanTerms->find(account);
}

double LoanRateOf(const QSqlRecord& terms) {
    const bool flat = TextOr(At(terms, "Calc"), QString()) == QStringLiteral("Flat");
    if (flat && SwitchOf(terms) == 0)
        return 0;
    return NumberAt(terms, "Interest");
}

double GetLoanRate(LoanContext& ctx, qint64 account) {
    QSqlQuery query = ctx.run(LoanRateStatement(), {account});
    // An account with no row gets rate 0, the same as a plain flat loan.
    return query.next() ? LoanRateOf(query.record()) : 0;
}

ScheduleInputs ScheduleInputsFor(const QSqlRecord& terms, double rate, int lPeriod,
                                 qint64 account) {
    ScheduleInputs in;
    in.kind = FrequencyOf(RequireText(At(terms, "LoanType")));
    // Computed before the branch, so a Null in Period, Loan or Interest raises even when the flat
    // interest goes unused.
    const double flat = FlatInterest(terms, in.kind, lPeriod);
    const double loan = NumberAt(terms, "Loan");
    in.nop = Int16Of(At(terms, "Nop"), QStringLiteral("Nop"));
    in.period = Int16Of(At(terms, "Period"), QStringLiteral("Period"));
    in.startDate = RequireText(At(terms, "Tdate"));
    in.firstDate = TextOr(At(terms, "tFrom"), in.startDate);
    in.payment = NumberAt(terms, "Payment");
    in.lPeriod = lPeriod;
    in.account = account;
    in.loan = loan;
    // The rate argument only selects the case; the rate stored is the row's own Interest. With
    // rate 0, in.rate stays 0, so no period interest is charged, and with Swith 1 the flat
    // interest is repaid as principal.
    if (rate != 0)
        in.rate = NumberAt(terms, "Interest");
    else if (SwitchOf(terms) == 1)
        in.loan = loan + flat;
    return in;
}

Schedule ScheduleOf(const QSqlRecord& terms, double rate, int lPeriod, qint64 account) {
    const ScheduleInputs in = ScheduleInputsFor(terms, rate, lPeriod, account);
    // Any Fixedby other than "Kista" gives equal principal.
    if (RequireText(At(terms, "Fixedby")) == QStringLiteral("Kista"))
        return FixedInstallmentSchedule(in);
    return FixedPrincipalSchedule(in);
}

std::optional<Schedule> ScheduleForLoan(LoanContext& ctx, qint64 account, double rate) {
    const std::optional<QSqlRecord> terms = ReadLoanTerms(ctx, account);
    if (!terms)
        return std::nullopt;
    // This reads the row with its own query, not from the context's cached table.
    return ScheduleOf(*terms, rate, ctx.state.settings.lPeriod, account);
}
