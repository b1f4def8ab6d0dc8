#pragma once

#include "loans/Schedule.h"

#include <QString>
#include <vector>

// An instalment not (or not fully) repaid.
struct DueRow {
    QString tDate;
    double Amount = 0;
};
using DueList = std::vector<DueRow>;

// The overdue instalments of a schedule, in schedule order, given what was lent and paid. Payments
// cover instalments from the first on: a row whose ending balance is not below the outstanding
// amount is covered; the row the outstanding amount falls inside is partly paid and due with its
// unpaid part whatever its date; every later row is due in full once its date is not after asOf.
DueList BuildDueList(const Schedule& schedule, double lent, double paid, const QString& asOf);
