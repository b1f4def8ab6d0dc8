#pragma once

#include "accounting/Dialect.h"
#include "loans/InterestVouchers.h"
#include "loans/LoanState.h"
#include "loans/LoanTermsTable.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <map>
#include <optional>
#include <utility>

// What the loan computations work with for one loan report: the accounting connection (by name,
// so no connection object outlives its removal), its engine's dialect, the loan state the calls
// read and set, today's Nepali date, and the look-ups that hold for the whole report. Make one per
// report.
struct LoanContext {
    LoanContext(const Dialect& d, LoanState& s, QString connectionName, QString today)
        : dialect(d), state(s), connection(std::move(connectionName)), StrToday(std::move(today)) {}

    Dialect dialect;
    LoanState& state;
    QString connection;
    QString StrToday; // yyyy/mm/dd

    qint64 interestAccount = -1; // Acc code of "Interest from Loan A/C"; -1 until looked up
    std::map<qint32, InterestVoucherYear> interestVouchers; // by financial year, once read
    std::optional<LoanTermsTable> loanTerms;                // every loan's terms, once read
    std::optional<QHash<qint64, QString>> mobiles;          // every member's mobile, once read
    long long statementsRun = 0; // every statement the calls ran, for measurements

    // Runs one statement with its values bound, positioned before its first row.
    QSqlQuery run(const QString& sql, const QVariantList& values = {});
};
