#pragma once

#include "loans/DueList.h"
#include "loans/LoanState.h"

#include <QString>

// The ageing class of an overdue amount, by its age in whole months, and its penal rate.
struct AgeingClass {
    const char* name;
    int fromMonths;
    double LoanSettings::*rate;
};

// The class an age in months falls in.
const AgeingClass& AgeingClassOf(int months);

// Penal interest on the due list as of asOf, in whole rupees. Days run from each instalment's
// date, or from the reference date when that is later. On the "Installment" basis each amount
// pays its class's rate by days; on any other basis, p1 by months. The first due row counts as
// many months old as there are rows after it.
double PenalInterestOf(const DueList& due, const QString& asOf, const QString& reference,
                       const LoanSettings& settings);
