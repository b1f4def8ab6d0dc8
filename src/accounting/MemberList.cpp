/*
 * Builds and runs the member list. MemberListStatement and MemberListValues derive the statement
 * and its bound ledger names from the same filter. ReadMemberList runs them and turns each row
 * into seven display columns through MemberRow or MemberRowWithoutTotals until stop returns true.
 * With validMobile set, the statement adds each member's debit and credit sums, and rows without a
 * valid mobile are dropped.
 */
#include "accounting/MemberList.h"

#include "base/Numbers.h"
#include "base/Sql.h"

#include <cmath>

namespace {

const QString ShareLedger = QStringLiteral("Share Capital");
const QString DepositLedger = QStringLiteral("Deposit Ledger");

// This order fixes the order of the placeholders, and MemberListValues calls this function too, so
// the bound names line up with them.
QStringList Ledgers(const MemberListFilter& filter) {
    QStringList ledgers;
    if (filter.share)
        ledgers.append(ShareLedger);
    if (filter.deposit)
        ledgers.append(DepositLedger);
    return ledgers;
}

// Members with an account in one of the ledgers bound.
QString LedgerFilter(qsizetype ledgers) {
    if (ledgers == 0)
        return {};
    // There is one placeholder per ledger, so two ledgers give in(?,?); with none selected, no
    // Where is added and every member is listed.
    QStringList marks(ledgers, QStringLiteral("?"));
    return QStringLiteral(" Where MasterAc.Mcode in(Select Acc.MID from Ledger Inner Join "
                          "SubLedger on Ledger.Lcode=SubLedger.Lcode Inner Join Acc on "
                          "SubLedger.SubCode=Acc.Subcode Where Ledger.Name in(") +
           marks.join(u',') + QStringLiteral("))");
}

// Every member's sums over all the entries of all their accounts, by member.
const QString Totals = QStringLiteral(
    " Left Join (Select Acc.MID,Sum(Master.Debit) as Dr,Sum(Master.Credit) as Cr from Acc "
    "Inner Join Master on Acc.Accode=Master.Code Group by Acc.MID) as Totals on "
    "Totals.MID=MasterAc.Mcode");

} // namespace

QString MemberListStatement(const MemberListFilter& filter) {
    QString sql =
        QStringLiteral("Select MasterAc.Mcode,MasterAc.Name,MasterAc.Mobile,MasterAc.MemID");
    // The totals columns land at indexes 4 to 6 and, together with their Left Join, are added only
    // when validMobile is set.
    if (filter.validMobile)
        sql += QStringLiteral(",Totals.MID,Totals.Dr,Totals.Cr");
    sql += QStringLiteral(" From MasterAc");
    if (filter.validMobile)
        sql += Totals;
    return sql + LedgerFilter(Ledgers(filter).size()) + QStringLiteral(" order by MasterAc.MemID");
}

QVariantList MemberListValues(const MemberListFilter& filter) {
    QVariantList values;
    for (const QString& ledger : Ledgers(filter))
        values.append(ledger);
    return values;
}

QStringList MemberRow(const QString& mcode, const QString& name, const QString& mobile,
                      double debit, double credit) {
    // A debit of 500 and a credit of 200 give the status Dr and a balance of 300; equal sums give
    // Nil.
    const QString status = debit > credit   ? QStringLiteral("Dr")
                           : credit > debit ? QStringLiteral("Cr")
                                            : QStringLiteral("Nil");
    return {mcode, name, mobile, Money(debit), Money(credit), Money(std::abs(debit - credit)),
            status};
}

QStringList MemberRowWithoutTotals(const QString& mcode, const QString& name,
                                   const QString& mobile) {
    const QString zero = Money(0);
    // Without totals, all three sums show as zero and the status column reads Dr/Cr.
    return {mcode, name, mobile, zero, zero, zero, QStringLiteral("Dr/Cr")};
}

void ReadMemberList(const AccountingSession& session, const MemberListFilter& filter,
                    const std::function<bool()>& stop,
                    const std::function<void(QStringList)>& add) {
    QSqlQuery rows = session.run(MemberListStatement(filter), MemberListValues(filter));
    // stop is asked once per row, after next has fetched it, so stopping skips the row already
    // fetched.
    while (rows.next() && !stop()) {
        const QString mcode = rows.value(0).toString();
        const QString name = TextOr(rows.value(1), QString());
        const QString mobile = TextOr(rows.value(2), QString());
        if (!filter.validMobile) {
            add(MemberRowWithoutTotals(mcode, name, mobile));
            continue;
        }
        if (!IsValidMobile(mobile))
            continue;
        // A member without entries has no totals row: both stay zero.
        const bool totalled = !rows.value(4).isNull();
        // RequireNumber reads the Dr and Cr columns only when the join matched; otherwise 0.0 is
        // passed.
        add(MemberRow(mcode, name, mobile, totalled ? RequireNumber(rows.value(5)) : 0.0,
                      totalled ? RequireNumber(rows.value(6)) : 0.0));
    }
}
