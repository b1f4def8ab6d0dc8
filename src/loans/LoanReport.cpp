/*
 * Builds the loan report: name lookups for groups and accounts, the accounts with a debit balance,
 * each account's row and the reminder text made from a row. Member mobiles are read once per
 * context into ctx.mobiles. With validOnly, a row first checks the mobile number, then ages the
 * loan through AgeLoan, whose figures fill the cells that ReminderText reads back by their
 * LoanReportCell positions.
 */
#include "loans/LoanReport.h"

#include "base/Numbers.h"
#include "loans/Ageing.h"
#include "loans/LoanStatements.h"
#include "loans/Lookups.h"
#include "loans/RecordValues.h"

namespace {

// Ledger name that every account query matches, bound as a value.
const QString LoanLedger = QStringLiteral("Loan Issued Ledger");

QStringList FirstColumn(QSqlQuery query) {
    QStringList texts;
    while (query.next())
        texts.append(query.value(0).toString());
    return texts;
}

// The row of an account listed without computing anything.
QStringList PlainRow(const ReportAccount& account, const QString& mobile) {
    // Matches the nine captions: code, mobile, name, age 0, then five zero amounts.
    QStringList row{QString::number(account.code), mobile, account.name, QStringLiteral("0")};
    for (int amount = 0; amount < 5; ++amount)
        row.append(Money(0));
    return row;
}

QStringList ComputedRow(const ReportAccount& account, const QString& mobile, const LoanAgeing& a) {
    // The rate is appended to the name as " [IR=rate%]"; the five amounts follow in caption order.
    return {QString::number(account.code),
            mobile,
            account.name + QStringLiteral(" [IR=") + ShortestDecimal(a.rate) + QStringLiteral("%]"),
            QString::number(a.ageDays),
            Money(a.lent),
            Money(a.outstanding),
            Money(a.ageingDue),
            Money(a.interestDue),
            Money(a.penalInterest)};
}

// A cell's amount read by its leading digits, written "0.00".
QString Amount(const QStringList& row, int cell) {
    return Money(static_cast<double>(LeadingDigits(row.value(cell))));
}

} // namespace

QStringList LoanReportCaptions() {
    return {
        QStringLiteral("SN"),         QStringLiteral("MobileNo"),     QStringLiteral("Name"),
        QStringLiteral("ADays"),      QStringLiteral("Loan Issued"),  QStringLiteral("Loan Due"),
        QStringLiteral("Ageing Due"), QStringLiteral("Interest Rs."), QStringLiteral("Penal Rs.")};
}

QStringList LoanGroupNames(LoanContext& ctx, const QString& text) {
    // Appending % turns the typed text into a prefix pattern, bound as a value.
    return FirstColumn(ctx.run(LocalGroupNamesStatement(ctx.dialect), {text + u'%'}));
}

QStringList LoanAccountNames(LoanContext& ctx, const QString& text, qint32 group) {
    // Values follow the placeholders' order: ledger name, name pattern, then the group only when
    // the statement holds its filter.
    QVariantList values{LoanLedger, text + u'%'};
    if (group != 0)
        values.append(group);
    return FirstColumn(ctx.run(LoanAccountNamesStatement(ctx.dialect, group != 0), values));
}

std::vector<ReportAccount> ChooseLoanAccounts(LoanContext& ctx, qint32 group, qint64 account) {
    // Placeholders in statement order: group, account, then ledger name; each filter is present
    // only when its value is non-zero.
    QVariantList values;
    if (group != 0)
        values.append(group);
    if (account != 0)
        values.append(account);
    values.append(LoanLedger);
    QSqlQuery query =
        ctx.run(LoanReportAccountsStatement(ctx.dialect, group != 0, account != 0), values);
    std::vector<ReportAccount> accounts;
    while (query.next())
        accounts.push_back(
            {query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toLongLong()});
    return accounts;
}

QString MemberMobile(LoanContext& ctx, qint64 member) {
    // The first call reads every member; later calls, for any account, only look up the hash.
    if (!ctx.mobiles) {
        QHash<qint64, QString> mobiles;
        QSqlQuery query = ctx.run(MemberMobilesStatement());
        while (query.next()) {
            const qint64 code = query.value(0).toLongLong();
            const QVariant mobile = query.value(1);
            // The first row of a code, as a look-up by the code finds it.
            if (!mobiles.contains(code))
                mobiles.insert(code, mobile.isNull() ? QStringLiteral(" ") : TextOfValue(mobile));
        }
        ctx.mobiles = std::move(mobiles);
    }
    // Member 0 returns empty without a lookup; an unknown code gets QHash's default, an empty
    // string.
    return member == 0 ? QString() : ctx.mobiles->value(member);
}

std::optional<QStringList> LoanReportRow(LoanContext& ctx, const ReportAccount& account,
                                         const QString& asOf, bool validOnly) {
    const QString mobile = MemberMobile(ctx, account.member);
    // No mobile check and no ageing, so every account gets a row.
    if (!validOnly)
        return PlainRow(account, mobile);
    // Checked before AgeLoan, so an account that fails it runs no ageing statements.
    if (!IsValidMobile(mobile))
        return std::nullopt;
    const std::optional<LoanAgeing> ageing = AgeLoan(ctx, account.code, asOf);
    if (!ageing)
        return std::nullopt;
    return ComputedRow(account, mobile, *ageing);
}

QString ReminderText(const QString& asOf, const QStringList& row) {
    const QString lineBreak = QStringLiteral("\r\n");
    // asOf.right(8) drops the century digits of a yyyy/mm/dd date; the name, code and mobile
    // number stay out of the text.
    return QStringLiteral("Loan Details: ") + asOf.right(8) + lineBreak + QStringLiteral("Loan: ") +
           Amount(row, LoanReportCell::LoanDue) + lineBreak + QStringLiteral("PBL: ") +
           Amount(row, LoanReportCell::AgeingDue) + lineBreak + QStringLiteral("INT: ") +
           Amount(row, LoanReportCell::Interest) + lineBreak + QStringLiteral("Penal: ") +
           Amount(row, LoanReportCell::Penal) + lineBreak + QStringLiteral("Plz Clear in time.");
}
