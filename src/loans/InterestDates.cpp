/*
 * Finds when interest was last charged on a loan account and the date it is paid up to, then the
 * interest accrued since. The account's voucher numbers come first and also set
 * ctx.state.currentYear. That year's interest vouchers are read once into ctx.interestVouchers and
 * searched for the newest among those numbers; without one, the account facts supply a fallback.
 * GetInterestDue depends on LastInterestDate leaving ctx.state.paidUpto set.
 */
#include "loans/InterestDates.h"

#include "base/Sql.h"
#include "calendar/cdnDate.h"
#include "loans/LoanStatements.h"
#include "loans/Lookups.h"
#include "loans/RecordValues.h"

#include <QStringList>

namespace {

// Without an interest voucher, the PaidUpto of the account's first entry in the engine's PaidUpto
// order serves as both dates.
QString FallbackInterestDate(const AccountFacts& facts, QString& paidUpto) {
    // Reset first so every return leaves the paid-up date defined; only the last path replaces it.
    paidUpto = NoDate;
    if (facts.entries == 0)
        return NoDate;
    // An empty date counts as no date for IsNoDate, while paidUpto stays "0000/00/00".
    if (facts.firstPaidUpto.isNull())
        return QString();
    paidUpto = facts.firstPaidUpto.toString();
    return paidUpto;
}

} // namespace

bool IsNoDate(const QString& date) {
    return date.isEmpty() || date == NoDate;
}

QStringList VoucherNumbers(LoanContext& ctx, qint64 account) {
    QSqlQuery query = ctx.run(VoucherListStatement(), {account});
    QStringList numbers;
    while (query.next()) {
        numbers.append(TextOfValue(query.value(0)));
        // Each row overwrites the year, so the last row read decides which year's interest
        // vouchers are searched.
        ctx.state.currentYear = Int32Of(query.value(1), QStringLiteral("FYear"));
    }
    return numbers;
}

QString GetVoucherList(LoanContext& ctx, qint64 account) {
    const QStringList numbers = VoucherNumbers(ctx, account);
    return numbers.isEmpty() ? QStringLiteral("0") : numbers.join(u',');
}

const InterestVoucherYear& InterestVouchersOf(LoanContext& ctx, qint32 year) {
    // The reference returned stays valid across later years' inserts because std::map nodes do not
    // move.
    const auto known = ctx.interestVouchers.find(year);
    if (known != ctx.interestVouchers.end())
        return known->second;
    InterestVoucherYear vouchers;
    QSqlQuery query = ctx.run(InterestVoucherStatement(ctx.dialect), {InterestAccount(ctx), year});
    // Rows with a Null voucher number are skipped; one number may add several vouchers, one per
    // date and PaidUpto group.
    while (query.next())
        if (!query.value(0).isNull())
            vouchers.add(TextOfValue(query.value(0)), {query.value(1), query.value(2)});
    return ctx.interestVouchers.emplace(year, std::move(vouchers)).first->second;
}

// The loan's vouchers are matched by their numbers as values, never written into a statement.
QString LastInterestDate(LoanContext& ctx, qint64 account, const AccountFacts& facts) {
    const QStringList numbers = VoucherNumbers(ctx, account);
    // Reset before the lookup so an account without an interest voucher does not keep the previous
    // account's paid-up date.
    ctx.state.paidUpto = NoDate;
    QString date;
    if (!numbers.isEmpty()) {
        // nullsHigh follows the engine so a Null date ranks where the engine's descending sort
        // would put it.
        const std::optional<InterestVoucher> newest =
            InterestVouchersOf(ctx, ctx.state.currentYear)
                .newest(numbers, NullsSortHigh(ctx.dialect));
        if (newest) {
            date = RequireText(newest->date);
            ctx.state.paidUpto = TextOr(newest->paidUpto, NoDate);
        }
    }
    // Reached when no interest voucher matched, and the fallback then also replaces paidUpto.
    if (date.isEmpty())
        date = FallbackInterestDate(facts, ctx.state.paidUpto);
    return date;
}

QString GetLastInterestDate(LoanContext& ctx, qint64 account) {
    return LastInterestDate(ctx, account, ReadAccountFacts(ctx, account));
}

double InterestDueFrom(double base, QString from, const QString& lastLoanDate, const QString& asOf,
                       double rate, int lPeriod) {
    // The paid-up date wins; the last loan date serves only when it is empty or "0000/00/00".
    if (IsNoDate(from))
        from = lastLoanDate;
    // yyyy/mm/dd text sorts as dates do; a start on or after asOf gives no interest.
    if (IsNoDate(from) || !(from < asOf))
        return 0;
    // Example: base 10000 at 12% for 30 days of a 360-day year gives 10000 * 12 / 100 * 30 / 360 =
    // 100.
    return base * rate / 100 * cdnDate::DaysBetween(from, asOf) / lPeriod;
}

double GetInterestDue(LoanContext& ctx, qint64 account, const QString& asOf, double rate) {
    const AccountFacts facts = ReadAccountFacts(ctx, account);
    // Called for its effect on ctx.state.paidUpto, the start date used next; the date it returns
    // is discarded.
    LastInterestDate(ctx, account, facts);
    return InterestDueFrom(facts.interestBase, ctx.state.paidUpto,
                           LastLoanDateOf(facts, ctx.StrToday), asOf, rate,
                           ctx.state.settings.lPeriod);
}
