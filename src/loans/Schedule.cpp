#include "loans/Schedule.h"

#include "base/Numbers.h"
#include "calendar/cdnDate.h"
#include "loans/LoanErrors.h"

namespace {

// What one row's rule makes of the balance B, the period's interest and the payment.
struct Step {
    double installment = 0;
    double principal = 0;
    double ending = 0;  // the row's ending balance before it is stored
    double carried = 0; // the next row's balance
    bool last = false;
};

Step EqualPrincipalStep(double balance, double interest, double payment) {
    Step s;
    s.principal = payment;
    s.installment = interest + RoundHalfEven(payment);
    if (balance < payment) {
        s.principal = RoundHalfEven(balance);
        s.installment = RoundHalfEven2(s.principal + interest);
    }
    s.ending = RoundHalfEven2(balance - s.principal);
    s.carried = s.ending;
    // Below half a rupee the next principal would round to 0 and the balance would stay forever.
    s.last = RoundHalfEven(s.ending) == 0;
    return s;
}

Step EqualInstalmentStep(double balance, double interest, double payment) {
    Step s;
    s.installment = payment;
    s.principal = payment - interest;
    if (balance < payment) {
        s.installment = RoundHalfEven2(interest) + RoundHalfEven2(balance);
        s.principal = RoundHalfEven(balance);
    }
    s.ending = RoundHalfEven(balance) - s.principal;
    s.carried = RoundHalfEven(s.ending);
    s.last = s.carried <= 0;
    return s;
}

double PeriodInterest(const ScheduleInputs& in, int days, double balance) {
    return RoundHalfEven((days * (balance * in.rate / 100)) / in.lPeriod);
}

template <typename Rule> Schedule Build(const ScheduleInputs& in, Rule rule) {
    const int monthStep = MonthsBetweenInstalments(in.kind, in.nop, in.account);
    Schedule rows;
    double balance = in.loan;
    QString previous = in.startDate;
    for (int index = 0;; ++index) {
        if (index == MaxScheduleRows)
            LoanError::ThrowNeverEnds(
                in.account, QStringLiteral("it is still open after %1 rows").arg(MaxScheduleRows));
        QString date = index == 0 ? in.firstDate : NextInstalmentDate(previous, in.kind, monthStep);
        const double interest = PeriodInterest(in, cdnDate::DaysBetween(previous, date), balance);
        const Step step = rule(balance, interest, in.payment);
        rows.push_back({index + 1, date, RoundHalfEven(balance), RoundHalfEven(step.installment),
                        RoundHalfEven(step.principal), interest, RoundHalfEven(step.ending)});
        if (step.last)
            return rows;
        if (!(step.carried < balance))
            LoanError::ThrowNeverEnds(
                in.account,
                QStringLiteral("instalment %1 does not reduce the balance").arg(index + 1));
        balance = step.carried;
        previous = std::move(date);
    }
}

} // namespace

Schedule FixedInstallmentSchedule(const ScheduleInputs& in) {
    return Build(in, EqualInstalmentStep);
}

Schedule FixedPrincipalSchedule(const ScheduleInputs& in) {
    return Build(in, EqualPrincipalStep);
}
