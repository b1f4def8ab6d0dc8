#pragma once

#include <QString>

// The loan settings of the accounting database's OtherSetting row.
struct LoanSettings {
    double p1 = 0; // penal rates, percent a year, by age of the overdue amount
    double p2 = 0;
    double p3 = 0;
    QString basis;     // "Installment" ages by days in bands; anything else by months at p1
    int lPeriod = 360; // days of a loan interest year
};

inline const QString NoDate = QStringLiteral("0000/00/00");

// Everything the loan computations keep between calls, in one place: the settings and financial
// year read when the loan report opens, and what the ageing of one account leaves for its report
// row. The per-account values mean nothing once the next account starts.
struct LoanState {
    LoanSettings settings;
    qint32 currentYear = 0; // YearSetting.Sn in use; the voucher list replaces it per account

    QString paidUpto = NoDate; // interest paid up to, set by every last-interest-date look-up
    double lent = 0;           // amount lent (issued) of the account
    double paid = 0;           // amount paid of the account
    double penalInterest = 0;
    QString referenceDate;              // penal days start here at the earliest
    qint64 accountUnderComputation = 0; // named when an error stops the report
};
