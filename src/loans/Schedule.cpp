#include "loans/Schedule.h"

#include "base/Numbers.h"
#include "calendar/cdnDate.h"
#include "loans/LoanErrors.h"

#include <vector>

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

// The balances carried after each instalment, to tell a loan that will end from one that cannot:
// single rows may add to the balance (a month longer than the instalment covers, a grace period's
// first instalment), but a loan that ends is lower than a year of instalments earlier.
class BalanceHistory {
public:
    BalanceHistory(int rowsPerYear, double loan) : rowsPerYear_(rowsPerYear), carried_{loan} {}

    // Records the balance after instalment n (from 1); false when it is not lower than after
    // instalment n - a year's rows. The first instalment's balance only serves as the start, so a
    // grace period of any length is not judged.
    bool add(double balance) {
        carried_.push_back(balance);
        const std::size_t n = carried_.size() - 1;
        const auto year = static_cast<std::size_t>(rowsPerYear_);
        return n <= year || balance < carried_[n - year];
    }

private:
    int rowsPerYear_;
    std::vector<double> carried_;
};

template <typename Rule> Schedule Build(const ScheduleInputs& in, Rule rule) {
    const int monthStep = MonthsBetweenInstalments(in.kind, in.nop, in.account);
    BalanceHistory history(InstalmentsPerYear(in.kind, monthStep, in.lPeriod), in.loan);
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
        if (!history.add(step.carried))
            LoanError::ThrowNeverEnds(
                in.account, QStringLiteral("its balance after instalment %1 is not lower than a "
                                           "year of instalments earlier")
                                .arg(index + 1));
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
