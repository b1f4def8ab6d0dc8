#include "accounting/MemberServices.h"

#include "base/Sql.h"

namespace {

QList<MemberName> Names(QSqlQuery rows) {
    QList<MemberName> members;
    while (rows.next())
        members.append({rows.value(0).toLongLong(), TextOr(rows.value(1), QString())});
    return members;
}

bool Flag(const QVariant& value) {
    return !value.isNull() && value.toInt() != 0;
}

double AmountOrZero(const QVariant& value) {
    return value.isNull() ? 0.0 : value.toDouble();
}

} // namespace

QList<MemberName> FindMembersByNumber(const AccountingSession& session, const QString& text) {
    return Names(session.run(QStringLiteral("Select Mcode,Name from MasterAc Where ") +
                                 session.dialect.likeNoCase(QStringLiteral("Name")) +
                                 QStringLiteral(" order by MemID,Name"),
                             {text + u'%'}));
}

QList<MemberName> ReadMemberNames(const AccountingSession& session) {
    return Names(session.run(
        QStringLiteral("Select MasterAc.Mcode,MasterAc.Name from MasterAc order by MemID,Name")));
}

MemberServices ReadMemberServices(const AccountingSession& session, qint64 mcode) {
    MemberServices member;
    QSqlQuery accounts = session.run(
        QStringLiteral("Select Acc.Accode,SubLedger.Name from Ledger Inner Join SubLedger on "
                       "Ledger.Lcode=SubLedger.LCode Inner Join Acc on "
                       "SubLedger.SubCode=Acc.Subcode Where Acc.Active=") +
            session.dialect.trueValue() + QStringLiteral(" and Acc.MID=? and Ledger.Name in(?,?)"),
        {mcode, QStringLiteral("Deposit Ledger"), QStringLiteral("Loan Issued Ledger")});
    while (accounts.next()) {
        const QString code = accounts.value(0).toString();
        member.accounts.append(
            QStringLiteral("%1").arg(accounts.value(0).toLongLong(), 5, 10, QLatin1Char('0')) +
            QStringLiteral("   ") + TextOr(accounts.value(1), QString()));
        member.accountCodes.append(code);
    }
    QSqlQuery row = session.run(QStringLiteral("Select SMS,Mobile,SMSBal,SMSMini,SMSAc,PerSMS,"
                                               "ASMS from MasterAc Where Mcode=?"),
                                {mcode});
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
    const auto bit = [](bool on) { return on ? 1 : 0; };
    session.run(QStringLiteral("Update MasterAc set Mobile=?, sms=?,SMSBal=?,SMSMini=?,SMSAc=?,"
                               "PerSMS=?,ASMS=? Where Mcode=?"),
                {choice.mobile, bit(choice.use), bit(choice.balance), bit(choice.statement),
                 bit(choice.transfer), choice.perSms, choice.annual, choice.mcode});
}
