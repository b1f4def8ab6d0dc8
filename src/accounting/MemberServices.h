#pragma once

#include "accounting/AccountingSession.h"
#include "accounting/ReplyStatements.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// A cooperative member's enrolment in the auto-reply services, in MasterAc's columns of ours.

struct MemberName {
    qint64 mcode = 0;
    QString name;
};

// Members whose name begins with the text (a member number typed), by MemID and name.
QList<MemberName> FindMembersByNumber(const AccountingSession& session, const QString& text);
// Every member, by MemID and name.
QList<MemberName> ReadMemberNames(const AccountingSession& session);

struct MemberServices {
    QStringList accounts;     // active deposit and loan accounts: "00101   Saving Deposit"
    QStringList accountCodes; // their codes as the books give them
    bool use = false;         // SMS
    bool balance = false;     // SMSBal
    bool statement = false;   // SMSMini
    bool transfer = false;    // SMSAc
    QString mobile;           // "0" when Null
    double perSms = 0;        // Null as 0
    double annual = 0;
};

// The member's accounts and service columns; flags that are Null read as false.
MemberServices ReadMemberServices(const AccountingSession& session, qint64 mcode);

struct ServiceChoice {
    qint64 mcode = 0;
    QString mobile; // stored as typed
    bool use = false;
    bool balance = false;
    bool statement = false;
    bool transfer = false;
    double perSms = 0;
    double annual = 0;
};

// Writes the choice into the member's row; the recharge flag is left as it is.
void UpdateMemberServices(const AccountingSession& session, const ServiceChoice& choice);

// The statements above as one engine receives them. Binds: the typed text with "%" after it; none;
// member code, two ledger names; member code; the choice's eight values in their order.
QString MembersByNumberStatement(const Dialect& dialect);
QString MemberNamesStatement();
QString MemberAccountsStatement(const Dialect& dialect);
QString MemberServicesStatement();
QString UpdateServicesStatement();

// Every statement of the pickers and the registration, for checks that go over all of them.
std::vector<NamedStatement> PickerStatements(const Dialect& dialect);
