/*
 * Builds the SQL text of every loan query. The Dialect supplies quoted names, the true value, row
 * limits, concatenation and case-insensitive matching, so one builder serves each engine. Caller
 * values go through ? placeholders, and each builder fixes the order its callers must bind them
 * in. LoanStatements lists the texts under names, including filtered and unfiltered forms of the
 * account queries.
 */
#include "loans/LoanStatements.h"

namespace {

// Entries that count as lending: loan vouchers or opening balances.
const QString LoanEntry = QStringLiteral("(Status='Loan' or Vtype='Opening Balance')");

// A correlated subquery on Master for one account; each use adds a Code=? placeholder. Example:
// Scalar("Select Sum(Credit)", "", "Paid") gives "(Select Sum(Credit) from Master where Code=?) as
// Paid".
QString Scalar(const QString& select, const QString& filter, const QString& as) {
    return u'(' + select + QStringLiteral(" from Master where Code=?") + filter +
           QStringLiteral(") as ") + as;
}

QString FirstPaidUpto(const Dialect& d) {
    // top and limit come from the dialect, so the first PaidUpto in ascending order is taken with
    // whichever syntax the engine accepts; where Nulls fall in that order depends on the engine.
    return QStringLiteral("(Select ") + d.top(1) +
           QStringLiteral("PaidUpto from Master where Code=? order by PaidUpto asc") + d.limit(1) +
           QStringLiteral(") as FirstPaidUpto");
}

// An account's name and alias as the loan lists show them: "name ƒ alias".
QString AccountNameAndAlias(const Dialect& d) {
    // The ƒ separator is a quoted literal between the two columns; the report-account query
    // selects, groups and orders by this expression.
    return d.concat({QStringLiteral("Acc.") + d.name(QStringLiteral("Name")),
                     QStringLiteral("' \u0192 '"),
                     QStringLiteral("Acc.") + d.name(QStringLiteral("Alias"))});
}

// Links a ledger through its sub-ledgers to the Acc rows under it; callers filter by the ledger's
// name.
const QString LoanLedgerJoin =
    QStringLiteral(" from Ledger inner join SubLedger on Ledger.Lcode=SubLedger.Lcode inner join "
                   "Acc on SubLedger.SubCode=Acc.SubCode");

} // namespace

QString LoanSettingsStatement() {
    return QStringLiteral("Select * from OtherSetting");
}

QString CurrentYearStatement(const Dialect& d) {
    // Compared with the dialect's true value so the boolean column matches on each engine.
    return QStringLiteral("Select Sn,Fyear,Dfrom,Dto from YearSetting Where ") +
           d.name(QStringLiteral("Using")) + u'=' + d.trueValue();
}

QString LoanTermsStatement() {
    return QStringLiteral("Select * from Amortization where Accode=?");
}

QString AllLoanTermsStatement() {
    return QStringLiteral("Select * from Amortization");
}

QString LoanRateStatement() {
    return QStringLiteral("Select Interest,Calc,Swith from Amortization where Accode=?");
}

QString AccountFactsStatement(const Dialect& d) {
    const QString date = d.name(QStringLiteral("Date"));
    const QString unlocked =
        QStringLiteral(" and ") + d.name(QStringLiteral("lock")) + QStringLiteral("=0");
    // Binds Code six times, one per subquery, in the order Paid, Lent, LastLoanDate, InterestBase,
    // EntryCount, FirstPaidUpto. Paid counts every credit, Lent and LastLoanDate only loan or
    // opening entries, and InterestBase only unlocked lines' debits minus credits.
    return QStringLiteral("Select ") +
           Scalar(QStringLiteral("Select Sum(Credit)"), QString(), QStringLiteral("Paid")) + u',' +
           Scalar(QStringLiteral("Select Sum(Debit)"), QStringLiteral(" and ") + LoanEntry,
                  QStringLiteral("Lent")) +
           u',' +
           Scalar(QStringLiteral("Select Max(") + date + u')', QStringLiteral(" and ") + LoanEntry,
                  QStringLiteral("LastLoanDate")) +
           u',' +
           Scalar(QStringLiteral("Select Sum(Debit)-Sum(Credit)"), unlocked,
                  QStringLiteral("InterestBase")) +
           u',' +
           Scalar(QStringLiteral("Select Count(*)"), QString(), QStringLiteral("EntryCount")) +
           u',' + FirstPaidUpto(d);
}

QString VoucherListStatement() {
    // One row per Master line of the account, so a voucher number can repeat.
    return QStringLiteral("Select Voucher_No,FYear from Master Where Code=?");
}

QString InterestVoucherStatement(const Dialect& d) {
    const QString date = d.name(QStringLiteral("Date"));
    // Binds the interest account, then the financial year. Grouping by number, date and PaidUpto
    // and dropping zero-credit groups gives one row per distinct date and paid-up date of each
    // voucher that credits the account.
    return QStringLiteral("Select Voucher_No,") + date +
           QStringLiteral(",PaidUpto,Sum(Credit) from Master where Code=? and Fyear=? Group by "
                          "Voucher_No,") +
           date + QStringLiteral(",PaidUpto Having Sum(Credit)<>0");
}

bool NullsSortHigh(const Dialect& d) {
    // Only PostgreSQL is treated as putting Nulls first in a descending sort.
    return d.engine() == Engine::PostgreSQL;
}

QString IdByNameStatement(const Dialect& d, const QString& table, const QString& idColumn,
                          bool withAlias) {
    const QString name = d.name(QStringLiteral("Name"));
    // With an alias the key is name, a bound middle piece and alias joined, so callers bind that
    // piece first, then the full text to compare, such as " ƒ " and "A ƒ B".
    const QString key =
        withAlias
            ? u'(' + d.concat({name, QStringLiteral("?"), d.name(QStringLiteral("Alias"))}) + u')'
            : name;
    return QStringLiteral("Select ") + idColumn + QStringLiteral(" from ") + d.name(table) +
           QStringLiteral(" Where ") + key + QStringLiteral("=?");
}

QString FieldValueStatement(const QString& table, const QString& column, const QString& keyColumn) {
    // Column, table and key column are pasted into the text, so they must be fixed names; only the
    // key value is bound.
    return QStringLiteral("Select ") + column + QStringLiteral(" from ") + table +
           QStringLiteral(" Where ") + keyColumn + QStringLiteral(" =?");
}

QString MemberMobilesStatement() {
    return QStringLiteral("Select Mcode,Mobile from MasterAc");
}

QString LocalGroupNamesStatement(const Dialect& d) {
    const QString name = d.name(QStringLiteral("Name"));
    return QStringLiteral("Select ") + name + QStringLiteral(" from LocalGroup where ") +
           d.likeNoCase(name) + QStringLiteral(" order by ") + name + QStringLiteral(" asc");
}

QString LoanAccountNamesStatement(const Dialect& d, bool inGroup) {
    // Placeholders: ledger name, name pattern, then the group when inGroup; only active accounts
    // are listed.
    return QStringLiteral("Select ") + AccountNameAndAlias(d) + QStringLiteral(" as AcName") +
           LoanLedgerJoin + QStringLiteral(" where Ledger.") + d.name(QStringLiteral("Name")) +
           QStringLiteral("=? and ") +
           d.likeNoCase(QStringLiteral("Acc.") + d.name(QStringLiteral("Name"))) +
           (inGroup ? QStringLiteral(" and Acc.GroupID=?") : QString()) +
           QStringLiteral(" and Acc.Active=") + d.trueValue() + QStringLiteral(" order by Acc.") +
           d.name(QStringLiteral("Name"));
}

QString LoanReportAccountsStatement(const Dialect& d, bool byGroup, bool byAccount) {
    const QString acName = AccountNameAndAlias(d);
    QString filter;
    if (byGroup)
        filter += QStringLiteral("Acc.GroupID=? and ");
    if (byAccount)
        filter += QStringLiteral("Acc.Accode=? and ");
    // Placeholders in order: group when byGroup, account when byAccount, then ledger name.
    // Grouping by the name expression as well lets it be selected and ordered on engines that need
    // grouped columns.
    return QStringLiteral("Select Acc.Accode,") + acName +
           QStringLiteral(
               " as AcName,Acc.MID,Acc.GroupID,Sum(Master.Debit) as Dr,Sum(Master.Credit) "
               "as Cr") +
           LoanLedgerJoin + QStringLiteral(" inner join Master on Acc.Accode=Master.Code where ") +
           filter + QStringLiteral("Ledger.") + d.name(QStringLiteral("Name")) +
           QStringLiteral("=? Group By Acc.Accode,") + acName +
           QStringLiteral(",Acc.MID,Acc.GroupID Having (Sum(Master.Debit)-Sum(Master.Credit))>0 "
                          "order by ") +
           acName;
}

std::vector<LoanStatement> LoanStatements(const Dialect& d) {
    // The report-account filters appear here only both off or both on, never one alone.
    return {
        {QStringLiteral("loan settings"), LoanSettingsStatement()},
        {QStringLiteral("current year"), CurrentYearStatement(d)},
        {QStringLiteral("loan terms"), LoanTermsStatement()},
        {QStringLiteral("all loan terms"), AllLoanTermsStatement()},
        {QStringLiteral("loan rate"), LoanRateStatement()},
        {QStringLiteral("account facts"), AccountFactsStatement(d)},
        {QStringLiteral("voucher list"), VoucherListStatement()},
        {QStringLiteral("interest voucher"), InterestVoucherStatement(d)},
        {QStringLiteral("id by name"),
         IdByNameStatement(d, QStringLiteral("Acc"), QStringLiteral("Accode"), false)},
        {QStringLiteral("id by name and alias"),
         IdByNameStatement(d, QStringLiteral("Acc"), QStringLiteral("Accode"), true)},
        {QStringLiteral("field value"),
         FieldValueStatement(QStringLiteral("MasterAc"), QStringLiteral("Mobile"),
                             QStringLiteral("Mcode"))},
        {QStringLiteral("member mobiles"), MemberMobilesStatement()},
        {QStringLiteral("local group names"), LocalGroupNamesStatement(d)},
        {QStringLiteral("loan account names"), LoanAccountNamesStatement(d, false)},
        {QStringLiteral("loan account names in a group"), LoanAccountNamesStatement(d, true)},
        {QStringLiteral("report accounts"), LoanReportAccountsStatement(d, false, false)},
        {QStringLiteral("report accounts of a group and account"),
         LoanReportAccountsStatement(d, true, true)},
    };
}
