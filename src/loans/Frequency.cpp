/*
 * Turns a loan's type text into a repayment frequency and derives from it the term in years, the
 * months between instalments, the instalments per year and each next instalment date. The month
 * step that MonthsBetweenInstalments returns is what InstalmentsPerYear and NextInstalmentDate
 * take.
 */
#include "loans/Frequency.h"

#include "base/Numbers.h"
#include "calendar/cdnDate.h"
#include "loans/LoanErrors.h"

FrequencyKind FrequencyOf(const QString& loanType) {
    if (loanType == QStringLiteral("Monthly"))
        return FrequencyKind::Monthly;
    if (loanType == QStringLiteral("Yearly"))
        return FrequencyKind::Yearly;
    return FrequencyKind::Daily;
}

double TermInYears(FrequencyKind kind, double period, int lPeriod) {
    switch (kind) {
    case FrequencyKind::Monthly:
        return period / 12;
    case FrequencyKind::Yearly:
        return period;
    case FrequencyKind::Daily:
        break;
    }
    return period / lPeriod;
}

int MonthsBetweenInstalments(FrequencyKind kind, int nop, qint64 account) {
    switch (kind) {
    case FrequencyKind::Monthly:
        return 1;
    case FrequencyKind::Yearly:
        if (nop == 0)
            LoanError::ThrowNopZero(account);
        // Example: nop 5 gives 12 / 5 = 2.4, so 2 months; nop 8 gives 1.5, which rounds to 2.
        return static_cast<int>(RoundHalfEven(12.0 / nop));
    case FrequencyKind::Daily:
        break;
    }
    return 0;
}

int InstalmentsPerYear(FrequencyKind kind, int monthStep, int lPeriod) {
    if (kind == FrequencyKind::Daily)
        return lPeriod;
    // Ceiling of 12 / monthStep: a step of 5 gives (12 + 4) / 5 = 3. A step of 0 (yearly nop above
    // 24) counts 12.
    return monthStep > 0 ? (12 + monthStep - 1) / monthStep : 12;
}

QString NextInstalmentDate(const QString& previous, FrequencyKind kind, int monthStep) {
    if (kind == FrequencyKind::Daily)
        return cdnDate::AddDays(previous, 1);
    return cdnDate::AddMonths(previous, monthStep);
}
