#pragma once

#include "accounting/AccountingSession.h"

#include <QString>

// What a student was billed (bills and penalties) and what is settled (payments and
// scholarships); both 0 when the student has no billing row. A Null sum raises.
struct FeeTotals {
    double bill = 0;
    double paid = 0;
};
FeeTotals ReadFeeTotals(const AccountingSession& books, double studentId);

// The dues, bill - paid, to the paisa: a binary residue of the sums is no debt.
double GetDues(const AccountingSession& books, double studentId);

// The FD answer: "Bill Rs: ", "Paid Rs: ", "Dues Rs: " and "Thanks for your kind coop.".
QString FunctFeeDues(const AccountingSession& books, double studentId);
