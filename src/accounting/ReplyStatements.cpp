/*
 * Assembles the reply builders' SQL from fixed text plus the pieces that differ by engine, which
 * the Dialect supplies: true and false literals, the numeric placeholder, name quoting and row
 * limits. The balance and mini-statement queries share one join and filter and differ only in
 * which service flag must be set. ReplyStatements collects every text under a fixed name so checks
 * can run over all of them.
 */
#include "accounting/ReplyStatements.h"

namespace {

// The member's account, joined to its owner and its entries, as BAL and MST both read it.
QString EnrolledAccountJoin(const Dialect& d, const char* commandFlag) {
    // A row passes only when the member is enrolled (SMS true), the command's own flag is true,
    // the account is active and the bound mobile equals the member's stored number. This restricts
    // a reply to the owner's registered phone. commandFlag is pasted in as text, not bound. The
    // binds are the account code, then the mobile.
    return QStringLiteral(
               " from MasterAc Inner Join Acc on MasterAc.Mcode=Acc.MID Inner Join Master "
               "on Acc.Accode=Master.Code Where Acc.Accode=") +
           d.number() + QStringLiteral(" and MasterAc.SMS=") + d.trueValue() +
           QStringLiteral(" and ") + QString::fromLatin1(commandFlag) + u'=' + d.trueValue() +
           QStringLiteral(" and Acc.Active=") + d.trueValue() +
           QStringLiteral(" and MasterAc.Mobile=?");
}

// The Date column goes through the dialect's name handling, so each engine receives the form of
// that name it accepts.
QString EntryDate(const Dialect& d) {
    return QStringLiteral("Master.") + d.name(QStringLiteral("Date"));
}

} // namespace

// Grouping by member and account gives one row per account, with TDate the date of its latest
// entry. When nothing matches, no row comes back.
QString BalanceStatement(const Dialect& d) {
    return QStringLiteral("Select MasterAc.Mcode,Acc.Accode,Max(") + EntryDate(d) +
           QStringLiteral(") as TDate,Sum(Master.Debit) as Dr,Sum(Master.Credit) as cr") +
           EnrolledAccountJoin(d, "SMSBal") + QStringLiteral(" Group by MasterAc.Mcode,Acc.Accode");
}

// The dialect provides both a leading top(3) and a trailing limit(3), covering engines that cap
// rows either way. Ordering by entry date descending makes those rows the newest three.
QString MiniStatementStatement(const Dialect& d) {
    return QStringLiteral("Select ") + d.top(3) + QStringLiteral("MasterAc.Mcode,Acc.Accode,") +
           EntryDate(d) + QStringLiteral(",Master.Debit as Dr,Master.Credit as Cr") +
           EnrolledAccountJoin(d, "SMSMini") + QStringLiteral(" Order by ") + EntryDate(d) +
           QStringLiteral(" Desc") + d.limit(3);
}

// OnDay compares the entry date with "=", giving that day's movement. UpToDay uses "<=", giving
// cumulative totals through the day. With no matching entries the sums come back Null.
QString LedgerTotalsStatement(const Dialect& d, LedgerPeriod period) {
    return QStringLiteral(
               "Select Sum(Master.Debit) as Dr,Sum(Master.Credit) as cr from Ledger Inner "
               "Join SubLedger on Ledger.Lcode=SubLedger.Lcode Inner Join Acc on "
               "SubLedger.SubCode=Acc.SubCode Inner Join Master on Acc.Accode=Master.Code "
               "Where Ledger.Name=? and ") +
           EntryDate(d) +
           (period == LedgerPeriod::OnDay ? QStringLiteral("=?") : QStringLiteral("<=?"));
}

// Grouping by SID and phone yields one row per student, with the phone alongside the four billing
// sums.
QString FeeTotalsStatement(const Dialect& d) {
    return QStringLiteral(
               "Select Details.SID,Details.phone, Sum(Billings.Gtotal) as "
               "Bill,Sum(Billings.Paid) as AmtPaid,Sum(Billings.Scholar) as "
               "Scholarship,Sum(Billings.Penal) as Penal From Details Inner Join Billings "
               "on Details.SID=Billings.SID Where Details.Sid=") +
           d.number() + QStringLiteral(" Group By Details.SID, Details.Phone");
}

QString ExaminationStatement(const Dialect& d) {
    return QStringLiteral("Select * from Examination Where SID=") + d.number() +
           QStringLiteral(" and ExamID=?");
}

// Only the class is bound. The graded choice is inlined as the dialect's true or false literal.
QString SubjectsStatement(const Dialect& d, bool graded) {
    return QStringLiteral("Select SN,SubJect,Sno From Subjects Where Class=? and Grading=") +
           (graded ? d.trueValue() : d.falseValue()) + QStringLiteral(" order by Sno");
}

std::vector<NamedStatement> ReplyStatements(const Dialect& d) {
    return {
        {QStringLiteral("balance"), BalanceStatement(d)},
        {QStringLiteral("mini statement"), MiniStatementStatement(d)},
        {QStringLiteral("ledger on day"), LedgerTotalsStatement(d, LedgerPeriod::OnDay)},
        {QStringLiteral("ledger up to day"), LedgerTotalsStatement(d, LedgerPeriod::UpToDay)},
        {QStringLiteral("fee totals"), FeeTotalsStatement(d)},
        {QStringLiteral("examination"), ExaminationStatement(d)},
        {QStringLiteral("ungraded subjects"), SubjectsStatement(d, false)},
        {QStringLiteral("graded subjects"), SubjectsStatement(d, true)},
    };
}
