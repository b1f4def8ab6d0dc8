/*
 * Builds and runs the statements behind the member picker and the SMS service registration. Name
 * lookups turn their rows into MemberName lists through Names. ReadMemberServices reads the
 * member's active deposit and loan accounts first, then the service columns of their MasterAc row.
 * UpdateMemberServices writes a ServiceChoice back into those columns in the same order.
 * PickerStatements gathers every statement text under a fixed name, including all eight
 * member-list filter combinations.
 */
#include "accounting/MemberServices.h"

#include "accounting/MemberList.h"
#include "accounting/StudentList.h"
#include "base/Sql.h"

namespace {

// Column 0 is read as the member code and column 1 as the name, with a Null name read as empty.
// The rows come in the statement's own order.
QList<MemberName> Names(QSqlQuery rows) {
    QList<MemberName> members;
    while (rows.next())
        members.append({rows.value(0).toLongLong(), TextOr(rows.value(1), QString())});
    return members;
}

// Null and 0 read as false. Any other integer, such as 1 or -1, reads as true, so both common
// encodings of a true bit are accepted.
bool Flag(const QVariant& value) {
    return !value.isNull() && value.toInt() != 0;
}

double AmountOrZero(const QVariant& value) {
    return value.isNull() ? 0.0 : value.toDouble();
}

} // namespace

// The only placeholder comes from the dialect's LIKE expression on Name. FindMembersByNumber binds
// the typed text with "%" after it, so typing "12" matches every name beginning "12".
QString MembersByNumberStatement(const Dialect& dialect) {
    return QStringLiteral("Select Mcode,Name from MasterAc Where ") +
           dialect.likeNoCase(QStringLiteral("Name")) + QStringLiteral(" order by MemID,Name");
}

QString MemberNamesStatement() {
    return QStringLiteral("Select MasterAc.Mcode,MasterAc.Name from MasterAc order by MemID,Name");
}

// The active flag is written as the dialect's true literal rather than bound. The placeholders
// stay in order: member code, then the two ledger names.
QString MemberAccountsStatement(const Dialect& dialect) {
    return QStringLiteral("Select Acc.Accode,SubLedger.Name from Ledger Inner Join SubLedger on "
                          "Ledger.Lcode=SubLedger.LCode Inner Join Acc on "
                          "SubLedger.SubCode=Acc.Subcode Where Acc.Active=") +
           dialect.trueValue() + QStringLiteral(" and Acc.MID=? and Ledger.Name in(?,?)");
}

QString MemberServicesStatement() {
    return QStringLiteral(
        "Select SMS,Mobile,SMSBal,SMSMini,SMSAc,PerSMS,ASMS from MasterAc Where Mcode=?");
}

QString UpdateServicesStatement() {
    return QStringLiteral("Update MasterAc set Mobile=?, sms=?,SMSBal=?,SMSMini=?,SMSAc=?,"
                          "PerSMS=?,ASMS=? Where Mcode=?");
}

QList<MemberName> FindMembersByNumber(const AccountingSession& session, const QString& text) {
    return Names(session.run(MembersByNumberStatement(session.dialect), {text + u'%'}));
}

QList<MemberName> ReadMemberNames(const AccountingSession& session) {
    return Names(session.run(MemberNamesStatement()));
}

// If the member has no MasterAc row, the service fields keep their defaults. In that case mobile
// stays empty rather than becoming "0".
MemberServices ReadMemberServices(const AccountingSession& session, qint64 mcode) {
    MemberServices member;
    QSqlQuery accounts = session.run(
        MemberAccountsStatement(session.dialect),
        {mcode, QStringLiteral("Deposit Ledger"), QStringLiteral("Loan Issued Ledger")});
    while (accounts.next()) {
        // The displayed code is padded to five digits, so code 101 with sub-ledger "Saving
        // Deposit" becomes "00101   Saving Deposit". accountCodes keeps the unpadded text, and
        // both lists stay index-aligned.
        const QString code = accounts.value(0).toString();
        member.accounts.append(
            QStringLiteral("%1").arg(accounts.value(0).toLongLong(), 5, 10, QLatin1Char('0')) +
            QStringLiteral("   ") + TextOr(accounts.value(1), QString()));
        member.accountCodes.append(code);
    }
    QSqlQuery row = session.run(MemberServicesStatement(), {mcode});
    if (row.next()) {
        member.use = Flag(row.value(0));
        member.mobile = TextOr(row.value(1), QStringLiteral("0"));
        member.balance = Flag(row.value(2));
        member.statement = Flag(row.value(3));
        member.transfer = Flag(row.value(4));
        member.perSms = AmountOrZero(row.value(5));
        member.annual = AmountOrZero(row.value(6));
    }
    return member;
}

void UpdateMemberServices(const AccountingSession& session, const ServiceChoice& choice) {
    // Flags are bound as 1 or 0, so the bit or smallint columns get integers on every engine. The
    // values follow UpdateServicesStatement's placeholders, with mobile first and mcode last, so
    // Recharge is never touched.
    const auto bit = [](bool on) { return on ? 1 : 0; };
    session.run(UpdateServicesStatement(),
                {choice.mobile, bit(choice.use), bit(choice.balance), bit(choice.statement),
                 bit(choice.transfer), choice.perSms, choice.annual, choice.mcode});
}

std::vector<NamedStatement> PickerStatements(const Dialect& dialect) {
    std::vector<NamedStatement> statements;
    const auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // Each name ends in three digits for share, deposit and validMobile. For example, share on,
    // deposit off and validMobile on gives "members 101". The student statement is built for two
    // classes as a representative count.
    for (const bool share : {false, true})
        for (const bool deposit : {false, true})
            for (const bool valid : {false, true})
                statements.push_back(
                    {QStringLiteral("members ") + bit(share) + bit(deposit) + bit(valid),
                     MemberListStatement({share, deposit, valid})});
    statements.push_back({QStringLiteral("classes"), ClassesStatement()});
    statements.push_back({QStringLiteral("students"), StudentsStatement(dialect, 2)});
    statements.push_back({QStringLiteral("members by number"), MembersByNumberStatement(dialect)});
    statements.push_back({QStringLiteral("member names"), MemberNamesStatement()});
    statements.push_back({QStringLiteral("member accounts"), MemberAccountsStatement(dialect)});
    statements.push_back({QStringLiteral("member services"), MemberServicesStatement()});
    statements.push_back({QStringLiteral("services update"), UpdateServicesStatement()});
    return statements;
}
