#pragma once

#include "accounting/AccountingSession.h"

#include <QStringList>
#include <functional>

// The cooperative's members as the member picker lists them: MCode, Name, Mobile, Debit, Credit,
// Balance and Status of each, in MemID order.
struct MemberListFilter {
    bool share = false;      // only members with an account in the share capital ledger
    bool deposit = false;    // only members with an account in the deposit ledger
    bool validMobile = true; // only members with a usable number, with their totals
};

// The statement for the filter. Without validMobile it reads the members alone; with it, each
// member's debit and credit sums over every account of theirs and all its entries, in one grouped
// query for the whole list. Binds the ledger names the filter names, in order.
QString MemberListStatement(const MemberListFilter& filter);
QVariantList MemberListValues(const MemberListFilter& filter);

// A listed member's row: debit, credit, their difference without sign (each "0.00"), and "Dr",
// "Cr" or "Nil" as the larger side is.
QStringList MemberRow(const QString& mcode, const QString& name, const QString& mobile,
                      double debit, double credit);
// A member listed without totals: "0.00" three times and "Dr/Cr".
QStringList MemberRowWithoutTotals(const QString& mcode, const QString& name,
                                   const QString& mobile);

// Reads the list, handing each row to add in order until stop() says so. A Null in a member's
// sums (entries without amounts) raises "Invalid use of Null" after the rows before it.
void ReadMemberList(const AccountingSession& session, const MemberListFilter& filter,
                    const std::function<bool()>& stop, const std::function<void(QStringList)>& add);
