/*
 * Reads one account's sums, last loan date, entry count and first PaidUpto in one statement, and
 * derives the loan sums and last loan date from them.
 */
#include "loans/AccountFacts.h"

#include "base/Sql.h"
#include "loans/LoanStatements.h"

namespace {

double NumberOr0(const QVariant& value) {
    // A sum over no matching entries comes back null and counts as 0.
    return value.isNull() ? 0 : value.toDouble();
}

} // namespace

AccountFacts ReadAccountFacts(LoanContext& ctx, qint64 account) {
    // Six copies of the account code are passed as the statement's bound values.
    const QVariantList codes(6, account);
    QSqlQuery query = ctx.run(AccountFactsStatement(ctx.dialect), codes);
    AccountFacts facts;
    // No row leaves every fact at its default: zero sums, empty date, no entries, null PaidUpto.
    if (!query.next())
        return facts;
    facts.paid = NumberOr0(query.value(0));
    facts.lent = NumberOr0(query.value(1));
    facts.lastLoanDate = TextOr(query.value(2), QString());
    facts.interestBase = NumberOr0(query.value(3));
    facts.entries = query.value(4).toLongLong();
    facts.firstPaidUpto = query.value(5);
    return facts;
}

QString LastLoanDateOf(const AccountFacts& facts, const QString& today) {
    return facts.lastLoanDate.isEmpty() ? today : facts.lastLoanDate;
}

void GetLoanSums(LoanContext& ctx, qint64 account) {
    const AccountFacts facts = ReadAccountFacts(ctx, account);
    ctx.state.lent = facts.lent;
    ctx.state.paid = facts.paid;
}

QString GetLastLoanDate(LoanContext& ctx, qint64 account) {
    return LastLoanDateOf(ReadAccountFacts(ctx, account), ctx.StrToday);
}
