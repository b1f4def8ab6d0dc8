#pragma once

#include "loans/Frequency.h"

#include <QString>
#include <vector>

// One instalment of a repayment schedule. Amounts are whole rupees; the computation carries the
// unrounded balance from row to row.
struct ScheduleRow {
    qint64 SN = 0; // instalment number, from 1
    QString tDate; // instalment date, BS
    double BegBalance = 0;
    double Installment = 0;
    double Principal = 0;
    double Interest = 0;
    double EndingBalance = 0;
};
using Schedule = std::vector<ScheduleRow>;

struct ScheduleInputs {
    double loan = 0;
    double rate = 0;   // yearly, percent
    qint16 nop = 0;    // instalments a year, for yearly loans
    qint16 period = 0; // the term; carried along, the rows do not depend on it
    QString startDate; // start of the first interest period
    double payment =
        0; // the instalment (equal instalments) or its principal part (equal principal)
    FrequencyKind kind = FrequencyKind::Monthly;
    QString firstDate;  // date of the first instalment
    int lPeriod = 360;  // days of an interest year
    qint64 account = 0; // named when the schedule cannot be built
};

// Interest of each row is simple interest on the balance for the days since the previous
// instalment (the start date before the first), in whole rupees.
//
// Where the balance could never reach its end, the schedule ends by these rules:
// - equal principal: the loan closes with the row that leaves less than half a rupee (an ending
//   balance that rounds to 0 whole rupees); what is left is below any principal a row can record;
// - either kind: a balance that is not lower than a year of instalments earlier (counted from the
//   first instalment on: a payment of 0 or less, an instalment not above a year's interest)
//   raises AppError(LoanError::ScheduleNeverEnds) naming the account, as does a schedule longer
//   than MaxScheduleRows rows. Single rows that add to the balance (a 32-day month's interest
//   above the instalment, a grace period's first instalment) do not.
inline constexpr int MaxScheduleRows = 100000;

// Equal instalments: each row pays `payment`, the last one the interest and what remains.
Schedule FixedInstallmentSchedule(const ScheduleInputs& in);
// Equal principal: each row repays `payment` of principal plus the period's interest.
Schedule FixedPrincipalSchedule(const ScheduleInputs& in);
