/*
 * Computes penal interest on overdue instalments. Each due row gets an age in days and months from
 * asOf, RowPenalty prices it, and the sum is rounded to whole rupees. AgeingClassOf maps an age in
 * months to a rate member of LoanSettings.
 */
#include "loans/PenalInterest.h"

#include "base/Numbers.h"
#include "calendar/cdnDate.h"

namespace {

// Keep the classes in ascending fromMonths order, because AgeingClassOf keeps the last one the age
// reaches. For example, 7 months passes 0, 3 and 6 and gets 6To12. 6To12 and above both use p3.
const AgeingClass AgeingClasses[] = {
    {"0To3", 0, &LoanSettings::p1},
    {"3To6", 3, &LoanSettings::p2},
    {"6To12", 6, &LoanSettings::p3},
    {"above", 12, &LoanSettings::p3},
};

double RowPenalty(const LoanSettings& s, int days, int months, double amount) {
    if (s.basis == QStringLiteral("Installment"))
        return days * (s.*AgeingClassOf(months).rate) * amount / s.lPeriod / 100;
    if (days > 0)
        return months * s.p1 * amount / 12 / 100;
    return 0;
}

} // namespace

const AgeingClass& AgeingClassOf(int months) {
    const AgeingClass* found = &AgeingClasses[0];
    for (const AgeingClass& c : AgeingClasses)
        if (months >= c.fromMonths)
            found = &c;
    return *found;
}

double PenalInterestOf(const DueList& due, const QString& asOf, const QString& reference,
                       const LoanSettings& settings) {
    double sum = 0;
    QString from;
    for (std::size_t i = 0; i < due.size(); ++i) {
        from = due[i].tDate < reference ? reference : due[i].tDate;
        const int days = cdnDate::DaysBetween(asOf, from);
        const int months =
            i == 0 ? static_cast<int>(due.size()) - 1 : cdnDate::MonthsBetween(asOf, from);
        sum += RowPenalty(settings, days, months, due[i].Amount);
    }
    // A lone partly paid instalment that falls due later is not overdue yet.
    if (due.empty() || from > asOf)
        return 0;
    return RoundHalfEven(sum);
}
