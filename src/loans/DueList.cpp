/*
 * Compares each schedule row's balances with lent minus paid to list what is overdue.
 */
#include "loans/DueList.h"

DueList BuildDueList(const Schedule& schedule, double lent, double paid, const QString& asOf) {
    const double outstanding = lent - paid;
    DueList due;
    for (const ScheduleRow& row : schedule) {
        if (row.EndingBalance >= outstanding)
            continue;
        // Example: outstanding 700, a row from 1000 to 500 with principal 500 owes 500 - (1000 -
        // 700) = 200.
        if (outstanding < row.BegBalance)
            due.push_back({row.tDate, row.Principal - (row.BegBalance - outstanding)});
        else if (row.tDate <= asOf)
            due.push_back({row.tDate, row.Principal});
    }
    return due;
}
