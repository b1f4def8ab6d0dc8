#pragma once

#include "accounting/AccountingSession.h"

#include <QString>

// The PF answer from the student's row of the examination: "Student ID: ", "GTotal: ",
// "Result: ", "Div: ", "Percent: "; empty when there is no such row.
QString FunctResultSummary(const AccountingSession& books, double studentId, qint32 exam);
