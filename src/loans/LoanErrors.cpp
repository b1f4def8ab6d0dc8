/*
 * Raises the loan computations' own failures as AppError, with their numbers and an English
 * message naming the account or column.
 */
#include "loans/LoanErrors.h"

#include "base/AppError.h"

namespace LoanError {

void ThrowNopZero(qint64 account) {
    // Raised before MonthsBetweenInstalments would divide 12 by nop.
    throw AppError(DivisionByZero,
                   QStringLiteral("Division by zero: yearly loan account %1 has Nop 0, so its "
                                  "instalments have no distance")
                       .arg(account));
}

void ThrowNeverEnds(qint64 account, const QString& why) {
    throw AppError(ScheduleNeverEnds,
                   QStringLiteral("The repayment schedule of loan account %1 never ends: %2")
                       .arg(account)
                       .arg(why));
}

void ThrowOverflow(const QString& column, const QString& value) {
    throw AppError(Overflow, QStringLiteral("Overflow: %1 is %2").arg(column).arg(value));
}

} // namespace LoanError
