#pragma once

#include "accounting/Dialect.h"

#include <QString>
#include <vector>

// The statements the loan computations run on the accounting database, as one engine receives
// them. Each names the values it binds, in order; table and column names are the program's own.

// The loan settings row.
QString LoanSettingsStatement();
// The financial year in use.
QString CurrentYearStatement(const Dialect& d);

// An account's Amortization row (every column). Binds: account code.
QString LoanTermsStatement();
// Every account's Amortization row, for a whole report.
QString AllLoanTermsStatement();
// The columns that decide the reports' rate. Binds: account code.
QString LoanRateStatement();

// One row about an account's entries, each value as its own sub-query:
// Paid (credits), Lent (debits of loans and opening balances), LastLoanDate (latest date of those),
// InterestBase (debits less credits of unlocked entries), EntryCount, and FirstPaidUpto (PaidUpto
// of the first entry in the engine's ascending order, where an engine that sorts Null first gives
// Null). Binds: account code, six times.
QString AccountFactsStatement(const Dialect& d);

// Voucher numbers and financial years of an account's entries, in the engine's order.
// Binds: account code.
QString VoucherListStatement();

// The vouchers of a financial year that credit the interest account, by number, date and paid-up
// date. Binds: interest account code, financial year.
QString InterestVoucherStatement(const Dialect& d);

// Whether the engine sorts Null above every value (last ascending, first descending).
bool NullsSortHigh(const Dialect& d);

// The id of a row by name, or by name, separator and alias together. Binds: (separator,) name.
QString IdByNameStatement(const Dialect& d, const QString& table, const QString& idColumn,
                          bool withAlias);

// One column of the row with a key. Binds: key value.
QString FieldValueStatement(const QString& table, const QString& column, const QString& keyColumn);

// Every member's code and mobile number, for a whole report.
QString MemberMobilesStatement();

// Names of local groups beginning with a text, any case, in name order. Binds: text + "%".
QString LocalGroupNamesStatement(const Dialect& d);

// "name ƒ alias" (AcName) of the open accounts of the "Loan Issued Ledger" whose name begins with
// a text, any case, in name order; inGroup narrows them to one local group.
// Binds: ledger name, text + "%" (, group id).
QString LoanAccountNamesStatement(const Dialect& d, bool inGroup);

// The accounts of the "Loan Issued Ledger" whose debits exceed their credits: Accode, AcName
// ("name ƒ alias"), MID, GroupID, Dr, Cr, in AcName order; byGroup and byAccount narrow them.
// Binds: (group id,) (account code,) ledger name.
QString LoanReportAccountsStatement(const Dialect& d, bool byGroup, bool byAccount);

struct LoanStatement {
    QString name;
    QString text;
};

// Every statement above with sample names, for checks that go over all of them.
std::vector<LoanStatement> LoanStatements(const Dialect& d);
