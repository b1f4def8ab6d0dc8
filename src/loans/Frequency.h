#pragma once

#include <QString>

// How often a loan is repaid, from Amortization.LoanType.
enum class FrequencyKind : qint16 { Monthly = 1, Yearly = 2, Daily = 3 };

// "Monthly", "Yearly", or any other text (daily).
FrequencyKind FrequencyOf(const QString& loanType);

// The term in years: Period counts months (monthly), years (yearly) or days (daily, of an interest
// year of lPeriod days).
double TermInYears(FrequencyKind kind, double period, int lPeriod);

// Months between instalment dates: 1 (monthly), 12 / nop with halves to even (yearly); 0 for
// daily loans, which step by days. A yearly loan with nop 0 raises, naming the account.
int MonthsBetweenInstalments(FrequencyKind kind, int nop, qint64 account);

// How many instalments fall in a year: 12 / the distance in months, or a loan interest year of
// days for daily loans. A yearly loan whose distance rounds to 0 counts 12.
int InstalmentsPerYear(FrequencyKind kind, int monthStep, int lPeriod);

// The date of the instalment after `previous`: the distance in months later (monthly, yearly), or
// the next day (daily). A day the target month lacks becomes its last day, and later instalments
// step from that shorter day: a loan paid on the 32nd is paid on the 31st, then the 30th, ...
QString NextInstalmentDate(const QString& previous, FrequencyKind kind, int monthStep);
