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

// The date of instalment `index` (0 for the first). Each date is counted from the first one
// rather than from the previous one, so a loan paid on the 31st keeps its day in every month
// that has it, instead of keeping the shorter day of the first short month it meets.
QString InstalmentDate(const QString& firstDate, FrequencyKind kind, int monthStep, int index);
