/*
 * Checks how repayment schedules are built: equal principal rows, equal instalment rows, the dates
 * of monthly, yearly and daily instalments, the rules that close a loan or refuse one that would
 * never end, and how a loan's terms record becomes a rate and schedule inputs. Each row's interest
 * comes from the days since the previous date on the opening balance at the yearly rate over
 * lPeriod days, rounded to whole rupees, and the instalment, principal and balances follow from
 * it. Inputs builds ScheduleInputs directly for the builder tests; TermsWith gives a terms record
 * with the named columns set for the ScheduleOf, ScheduleInputsFor and LoanRateOf tests. Failures
 * come as AppError, whose number tells the kind.
 */
#include "LoanRecords.h"
#include "base/AppError.h"
#include "loans/LoanErrors.h"
#include "loans/LoanTerms.h"
#include "loans/Schedule.h"

#include <QtTest>

namespace {

// Defaults of 12 instalments a year and a 360-day year; account 777 is what the errors must name
// in neverEndingSchedulesRaise.
ScheduleInputs Inputs(FrequencyKind kind, double loan, double rate, double payment,
                      const char* start, const char* first, qint16 nop = 12, int lPeriod = 360) {
    ScheduleInputs in;
    in.kind = kind;
    in.loan = loan;
    in.rate = rate;
    in.payment = payment;
    in.startDate = QString::fromLatin1(start);
    in.firstDate = QString::fromLatin1(first);
    in.nop = nop;
    in.lPeriod = lPeriod;
    in.account = 777;
    return in;
}

// The 12,000 loan at 12 percent repaid 1,000 a month from 2068/02/01.
Schedule TwelveThousand() {
    // The equal-principal schedule shared by equalPrincipalRows and
    // equalPrincipalEndsOnItsLastInstalment.
    return FixedPrincipalSchedule(
        Inputs(FrequencyKind::Monthly, 12000, 12, 1000, "2068/01/01", "2068/02/01"));
}

// Takes the column as a pointer to member, so one helper sums any double column of the rows.
double Sum(const Schedule& rows, double ScheduleRow::*column) {
    double sum = 0;
    for (const ScheduleRow& row : rows)
        sum += row.*column;
    return sum;
}

} // namespace

class TestSchedule : public QObject {
    Q_OBJECT
private slots:
    void equalPrincipalRows_data();
    void equalPrincipalRows();
    void equalPrincipalEndsOnItsLastInstalment();
    void yearlyDistance_data();
    void yearlyDistance();
    void limitedDayCarriesOver_data();
    void limitedDayCarriesOver();
    void dailyLoanStepsByDays();
    void equalInstalments_data();
    void equalInstalments();
    void kistaLastRowPaysWhatRemains();
    void stopRules_data();
    void stopRules();
    void rowsThatAddToTheBalance_data();
    void rowsThatAddToTheBalance();
    void neverEndingSchedulesRaise_data();
    void neverEndingSchedulesRaise();
    void loanRate_data();
    void loanRate();
    void flatLoanIsScheduledAtRateZero();
    void flatInterestJoinsTheLoanWithTheSwitch_data();
    void flatInterestJoinsTheLoanWithTheSwitch();
    void missingFirstDateStartsOnTheLoanDate();
    void nullColumnRaises_data();
    void nullColumnRaises();
};

// Interest is the days of the month before each instalment (2068: 31, 31, 32, 32, 31, 30, 30,
// 29, 30, 29, 30, 30) on the balance at 12 percent over 360 days, in whole rupees.
void TestSchedule::equalPrincipalRows_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("date");
    QTest::addColumn<double>("begin");
    QTest::addColumn<double>("installment");
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("interest");
    QTest::addColumn<double>("ending");
    // 31 days x 12,000 x 12 / 100 / 360 = 124, and the instalment is the 1,000 principal plus it.
    QTest::newRow("first: 31 days on 12,000")
        << 0 << "2068/02/01" << 12000.0 << 1124.0 << 1000.0 << 124.0 << 11000.0;
    // 31 x 11,000 x 0.12 / 360 = 113.67, kept as 114.
    QTest::newRow("113.67 rounds up")
        << 1 << "2068/03/01" << 11000.0 << 1114.0 << 1000.0 << 114.0 << 10000.0;
    // 2068/03 has 32 days: 32 x 10,000 x 0.12 / 360 = 106.67, so 107.
    QTest::newRow("32 days") << 2 << "2068/04/01" << 10000.0 << 1107.0 << 1000.0 << 107.0 << 9000.0;
    // The month before 2068/09/01 has 29 days: 29 x 5,000 x 0.12 / 360 = 48.33, so 48.
    QTest::newRow("48.33 rounds down")
        << 7 << "2068/09/01" << 5000.0 << 1048.0 << 1000.0 << 48.0 << 4000.0;
    // 2068/12 has 30 days: 30 x 1,000 x 0.12 / 360 = 10; after month 12 the date moves into 2069.
    QTest::newRow("last, into the next year")
        << 11 << "2069/01/01" << 1000.0 << 1010.0 << 1000.0 << 10.0 << 0.0;
}

void TestSchedule::equalPrincipalRows() {
    QFETCH(int, index);
    QFETCH(QString, date);
    QFETCH(double, begin);
    QFETCH(double, installment);
    QFETCH(double, principal);
    QFETCH(double, interest);
    QFETCH(double, ending);
    const Schedule rows = TwelveThousand();
    const ScheduleRow& row = rows.at(static_cast<std::size_t>(index));
    // SN counts from 1 while the index counts from 0.
    QCOMPARE(row.SN, index + 1);
    QCOMPARE(row.tDate, date);
    QCOMPARE(row.BegBalance, begin);
    QCOMPARE(row.Installment, installment);
    QCOMPARE(row.Principal, principal);
    QCOMPARE(row.Interest, interest);
    QCOMPARE(row.EndingBalance, ending);
}

void TestSchedule::equalPrincipalEndsOnItsLastInstalment() {
    const Schedule rows = TwelveThousand();
    // Twelve rows of 1,000 repay the 12,000 exactly, with no extra row.
    QCOMPARE(rows.size(), 12u);
    QCOMPARE(Sum(rows, &ScheduleRow::Principal), 12000.0);
}

void TestSchedule::yearlyDistance_data() {
    QTest::addColumn<int>("nop");
    QTest::addColumn<QString>("second");
    // For yearly loans, nop instalments a year sit 12 / nop months apart, the quotient rounded
    // half to even: 12/4 = 3, 12/5 = 2.4 gives 2, 12/8 = 1.5 gives 2, 12/3 = 4, 12/1 = 12.
    QTest::newRow("4: three months") << 4 << "2068/04/15";
    QTest::newRow("5: 2.4 gives two") << 5 << "2068/03/15";
    QTest::newRow("8: 1.5 to even gives two") << 8 << "2068/03/15";
    QTest::newRow("3: four months") << 3 << "2068/05/15";
    QTest::newRow("1: a year") << 1 << "2069/01/15";
}

void TestSchedule::yearlyDistance() {
    QFETCH(int, nop);
    QFETCH(QString, second);
    const Schedule rows =
        FixedPrincipalSchedule(Inputs(FrequencyKind::Yearly, 4000, 10, 1000, "2067/10/15",
                                      "2068/01/15", static_cast<qint16>(nop)));
    // The first instalment falls on firstDate, so only the second shows the distance.
    QCOMPARE(rows.at(0).tDate, QStringLiteral("2068/01/15"));
    QCOMPARE(rows.at(1).tDate, second);
}

// Each instalment is a month after the previous one, and a day the month lacks becomes its last
// day for every later instalment. 12,000 at 12 percent over 360 days repaid 1,000 a month from
// 2068/03/32: a day's interest is the balance / 3,000. Month lengths: 2068/03 to 2068/12 have
// 32 32 31 30 30 29 30 29 30 30 days, 2069/01 31.
//   row 1  2068/03/01 -> 03/32: 31 days x 12,000 / 3,000 = 124
//   row 3  04/32 -> 05/31 (no 32nd): 31 days x 10,000 / 3,000 = 103.33 -> 103
//   row 6  07/30 -> 08/29 (no 30th): 29 days x 7,000 / 3,000 = 67.67 -> 68
//   row 7  08/29 -> 09/29, not 09/30: 29 days x 6,000 / 3,000 = 58 (60 counted from 03/32)
//   row 8  09/29 -> 10/29: 1 + 29 = 30 days x 5,000 / 3,000 = 50 (48 from 09/30)
//   row 9  10/29 -> 11/29, not 11/30: 29 days x 4,000 / 3,000 = 38.67 -> 39 (40)
//   row 11 12/29 -> 2069/01/29, not 01/31: 1 + 29 = 30 days x 2,000 / 3,000 = 20 (21)
//   row 12 01/29 -> 02/29, not 02/32: 2 + 29 = 31 days x 1,000 / 3,000 = 10.33 -> 10 (11)
void TestSchedule::limitedDayCarriesOver_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("date");
    QTest::addColumn<double>("interest");
    QTest::newRow("first") << 0 << "2068/03/32" << 124.0;
    // From 03/32 to 04/32: 2068/04 has 32 days, and 32 x 11,000 / 3,000 = 117.33, so 117.
    QTest::newRow("a 32-day month keeps the 32nd") << 1 << "2068/04/32" << 117.0;
    QTest::newRow("31-day month: its last day") << 2 << "2068/05/31" << 103.0;
    QTest::newRow("29-day month: its last day") << 5 << "2068/08/29" << 68.0;
    QTest::newRow("a 30-day month keeps the 29th") << 6 << "2068/09/29" << 58.0;
    QTest::newRow("from the 29th of a 30-day month") << 7 << "2068/10/29" << 50.0;
    QTest::newRow("another 30-day month keeps the 29th") << 8 << "2068/11/29" << 39.0;
    QTest::newRow("a 31-day month of the next year keeps the 29th") << 10 << "2069/01/29" << 20.0;
    QTest::newRow("last: a 32-day month keeps the 29th") << 11 << "2069/02/29" << 10.0;
}

void TestSchedule::limitedDayCarriesOver() {
    QFETCH(int, index);
    QFETCH(QString, date);
    QFETCH(double, interest);
    // Interest for the first row counts from the start date 2068/03/01; the day of firstDate, 32,
    // is the one later instalments try to keep.
    const Schedule rows = FixedPrincipalSchedule(
        Inputs(FrequencyKind::Monthly, 12000, 12, 1000, "2068/03/01", "2068/03/32"));
    QCOMPARE(rows.size(), 12u);
    const ScheduleRow& row = rows.at(static_cast<std::size_t>(index));
    QCOMPARE(row.tDate, date);
    QCOMPARE(row.Interest, interest);
    QCOMPARE(row.Principal, 1000.0);
}

void TestSchedule::dailyLoanStepsByDays() {
    // Daily loans step one day per instalment; 2068/01 has 31 days, so 01/31 is followed by 02/01.
    const Schedule rows = FixedPrincipalSchedule(
        Inputs(FrequencyKind::Daily, 3000, 36, 1000, "2068/01/29", "2068/01/30"));
    QCOMPARE(rows.size(), 3u);
    QCOMPARE(rows.at(1).tDate, QStringLiteral("2068/01/31"));
    QCOMPARE(rows.at(2).tDate, QStringLiteral("2068/02/01"));
    // A day's interest at 36 percent over 360 days is a tenth of a percent: 3, 2, 1.
    QCOMPARE(Sum(rows, &ScheduleRow::Interest), 6.0);
}

// 3,000 at 12 percent, 1,100 a month from 2068/02/01: interest 31, then 19.95, then 9.08.
void TestSchedule::equalInstalments_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("begin");
    QTest::addColumn<double>("installment");
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("interest");
    QTest::addColumn<double>("ending");
    // 31 x 3,000 x 0.12 / 360 = 31; the principal is the rest of the 1,100 instalment, 1,069.
    QTest::newRow("first") << 0 << 3000.0 << 1100.0 << 1069.0 << 31.0 << 1931.0;
    // 2068/02 has 31 days: 31 x 1,931 x 0.12 / 360 = 19.95, kept as 20, so the principal grows to
    // 1,080.
    QTest::newRow("principal grows") << 1 << 1931.0 << 1100.0 << 1080.0 << 20.0 << 851.0;
    // 851 is below 1,100, so the last instalment is the balance plus 32 days' interest, 32 x 851 x
    // 0.12 / 360 = 9.08, kept as 9: 860 in all.
    QTest::newRow("last pays the rest") << 2 << 851.0 << 860.0 << 851.0 << 9.0 << 0.0;
}

void TestSchedule::equalInstalments() {
    QFETCH(int, index);
    QFETCH(double, begin);
    QFETCH(double, installment);
    QFETCH(double, principal);
    QFETCH(double, interest);
    QFETCH(double, ending);
    const Schedule rows = FixedInstallmentSchedule(
        Inputs(FrequencyKind::Monthly, 3000, 12, 1100, "2068/01/01", "2068/02/01"));
    QCOMPARE(rows.size(), 3u);
    const ScheduleRow& row = rows.at(static_cast<std::size_t>(index));
    QCOMPARE(row.BegBalance, begin);
    QCOMPARE(row.Installment, installment);
    QCOMPARE(row.Principal, principal);
    QCOMPARE(row.Interest, interest);
    QCOMPARE(row.EndingBalance, ending);
}

// 1,050 left, 29 days (2068/08) at 12 percent: interest 10.15, so 10.
void TestSchedule::kistaLastRowPaysWhatRemains() {
    const Schedule rows = FixedInstallmentSchedule(
        Inputs(FrequencyKind::Monthly, 1050, 12, 1100, "2068/08/01", "2068/09/01"));
    // A balance below the instalment on the first row gives a one-row schedule whose instalment is
    // balance plus interest, not 1,100.
    QCOMPARE(rows.size(), 1u);
    QCOMPARE(rows[0].Interest, 10.0);
    QCOMPARE(rows[0].Installment, 1060.0);
    QCOMPARE(rows[0].Principal, 1050.0);
    QCOMPARE(rows[0].EndingBalance, 0.0);
}

// Remainders below half a rupee close an equal-principal loan instead of staying forever.
void TestSchedule::stopRules_data() {
    QTest::addColumn<double>("loan");
    QTest::addColumn<double>("payment");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("principalSum");
    // Each row's principal shows 833, summing to 9,996, while the balance falls by 833.33 a row
    // and the 0.04 left after twelve rows ends the schedule.
    QTest::newRow("833.33 leaves 0.04 after the twelfth") << 10000.0 << 833.33 << 12 << 9996.0;
    // 0.7 is left after the first row, too much to drop, so a second row with principal 1 is
    // added; the ending balance is still shown as 0.
    QTest::newRow("0.7 left: one more row of 1, then -0.3") << 1000.7 << 1000.0 << 2 << 1001.0;
    // Exactly half a rupee left also ends the schedule at two rows, with the principal summing to
    // 2,000.
    QTest::newRow("half a rupee left") << 2000.5 << 1000.0 << 2 << 2000.0;
    QTest::newRow("exact: ends at 0") << 3000.0 << 1000.0 << 3 << 3000.0;
    // A payment above the loan gives one row of 500.
    QTest::newRow("payment above the loan") << 500.0 << 1000.0 << 1 << 500.0;
}

void TestSchedule::stopRules() {
    QFETCH(double, loan);
    QFETCH(double, payment);
    QFETCH(int, rows);
    QFETCH(double, principalSum);
    const Schedule schedule = FixedPrincipalSchedule(
        Inputs(FrequencyKind::Monthly, loan, 12, payment, "2068/01/01", "2068/02/01"));
    QCOMPARE(static_cast<int>(schedule.size()), rows);
    // Every case must end on a balance of exactly 0, whatever the remainder was.
    QCOMPARE(schedule.back().EndingBalance, 0.0);
    QCOMPARE(Sum(schedule, &ScheduleRow::Principal), principalSum);
}

// Equal instalments whose single rows add to the balance, yet the loans end.
//
// "long": 1,000,000 at 12 percent over 365 days, 10,300 a month, 2069/01/01 -> 2069/02/01
// (2069's months have 31, 32, 31, ... days):
//   row 1: 31 x 1,000,000 x 12 / 100 / 365 = 10,191.78 -> 10,192; principal 108; 999,892
//   row 2: 32 x 999,892 x 12 / 100 / 365 = 10,519.40 -> 10,519 > 10,300; principal -219;
//          1,000,111
//   a year's interest (120,000 on 365 days, 120,329 on 366) stays below 12 x 10,300 = 123,600, so
//   the balance falls year by year; row 361 is 360 months after 2069/02/01, on 2099/02/01: its
//   balance 4,430 is below 10,300, interest 31 x 4,430 x 0.12 / 365 = 45.15 -> 45, instalment
//   45 + 4,430 = 4,475, and the loan is closed.
// "grace": 10,000 at 36 percent over 360 days (a day's interest is a thousandth of the balance),
// 1,500 a month, 2068/01/01 -> 2068/06/01, so the first instalment comes after five months:
//   row 1: 31 + 31 + 32 + 32 + 31 = 157 days x 10 = 1,570 > 1,500; principal -70; 10,070
//   row 2: 30 days (2068/06) x 10.07 = 302.1 -> 302; principal 1,198; 8,872
//   rows 3 to 8: 266, 222, 191, 146, 111, 69 of interest; balances 7,638, 6,360, 5,051, 3,697,
//   2,308, 877 (row 4: 29 x 7.638 = 221.5 -> 222)
//   row 9: 31 days (2069/01) x 0.877 = 27.19 -> 27; 877 is below 1,500: instalment 904, closed.
void TestSchedule::rowsThatAddToTheBalance_data() {
    QTest::addColumn<QString>("loan");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("date");
    QTest::addColumn<double>("begin");
    QTest::addColumn<double>("installment");
    QTest::addColumn<double>("principal");
    QTest::addColumn<double>("interest");
    QTest::addColumn<double>("ending");
    QTest::newRow("long: first row") << "long" << 361 << 0 << "2069/02/01" << 1000000.0 << 10300.0
                                     << 108.0 << 10192.0 << 999892.0;
    // Principal turns negative when a row's interest is above the instalment, and the ending
    // balance rises above the beginning one.
    QTest::newRow("long: a 32-day month adds to the balance")
        << "long" << 361 << 1 << "2069/03/01" << 999892.0 << 10300.0 << -219.0 << 10519.0
        << 1000111.0;
    QTest::newRow("long: closes on row 361")
        << "long" << 361 << 360 << "2099/02/01" << 4430.0 << 4475.0 << 4430.0 << 45.0 << 0.0;
    QTest::newRow("grace: the first row pays less than its interest")
        << "grace" << 9 << 0 << "2068/06/01" << 10000.0 << 1500.0 << -70.0 << 1570.0 << 10070.0;
    QTest::newRow("grace: then the balance falls")
        << "grace" << 9 << 1 << "2068/07/01" << 10070.0 << 1500.0 << 1198.0 << 302.0 << 8872.0;
    QTest::newRow("grace: a 29-day month")
        << "grace" << 9 << 3 << "2068/09/01" << 7638.0 << 1500.0 << 1278.0 << 222.0 << 6360.0;
    QTest::newRow("grace: closed")
        << "grace" << 9 << 8 << "2069/02/01" << 877.0 << 904.0 << 877.0 << 27.0 << 0.0;
}

void TestSchedule::rowsThatAddToTheBalance() {
    QFETCH(QString, loan);
    QFETCH(int, rows);
    QFETCH(int, index);
    QFETCH(QString, date);
    QFETCH(double, begin);
    QFETCH(double, installment);
    QFETCH(double, principal);
    QFETCH(double, interest);
    QFETCH(double, ending);
    // "long" uses a 365-day year; "grace" leaves five months between the start and the first
    // instalment.
    const ScheduleInputs in =
        loan == QStringLiteral("long")
            ? Inputs(FrequencyKind::Monthly, 1000000, 12, 10300, "2069/01/01", "2069/02/01", 12,
                     365)
            : Inputs(FrequencyKind::Monthly, 10000, 36, 1500, "2068/01/01", "2068/06/01");
    const Schedule schedule = FixedInstallmentSchedule(in);
    // The row counts show that neither schedule stops at a row that raises the balance; both run
    // on until they close.
    QCOMPARE(static_cast<int>(schedule.size()), rows);
    const ScheduleRow& row = schedule.at(static_cast<std::size_t>(index));
    QCOMPARE(row.SN, index + 1);
    QCOMPARE(row.tDate, date);
    QCOMPARE(row.BegBalance, begin);
    QCOMPARE(row.Installment, installment);
    QCOMPARE(row.Principal, principal);
    QCOMPARE(row.Interest, interest);
    QCOMPARE(row.EndingBalance, ending);
}

void TestSchedule::neverEndingSchedulesRaise_data() {
    QTest::addColumn<bool>("kista");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("payment");
    QTest::addColumn<int>("nop");
    QTest::addColumn<int>("error");
    // 100,000 at 12 percent over 360 days: 33.33 a day, 1,033 for the first month, 12,166.67 for
    // a year of 365 days. 12 x 1,013 = 12,156 stays below it: the balance after row 13 (100,043)
    // is above the one after row 1 (100,020). (1,033 a month, the first month's interest, is
    // enough: that loan closes after 404 rows.)
    QTest::newRow("equal principal of 0")
        << false << 1 << 0.0 << 12 << LoanError::ScheduleNeverEnds;
    // An equal principal of 0 or below never lowers the balance.
    QTest::newRow("negative principal")
        << false << 1 << -10.0 << 12 << LoanError::ScheduleNeverEnds;
    // 1,000 is below the first month's interest of 1,033, so every row adds to the balance.
    QTest::newRow("instalment below the interest")
        << true << 1 << 1000.0 << 12 << LoanError::ScheduleNeverEnds;
    QTest::newRow("instalments below a year's interest")
        << true << 1 << 1013.0 << 12 << LoanError::ScheduleNeverEnds;
    // With no instalment at all the balance only grows.
    QTest::newRow("instalment of 0") << true << 1 << 0.0 << 12 << LoanError::ScheduleNeverEnds;
    // The row named yearly passes kind 2 with nop 0 and expects DivisionByZero rather than
    // ScheduleNeverEnds, the distance 12 / nop having no value.
    QTest::newRow("yearly without instalments")
        << false << 2 << 1000.0 << 0 << LoanError::DivisionByZero;
}

void TestSchedule::neverEndingSchedulesRaise() {
    QFETCH(bool, kista);
    QFETCH(int, kind);
    QFETCH(double, payment);
    QFETCH(int, nop);
    QFETCH(int, error);
    const ScheduleInputs in = Inputs(static_cast<FrequencyKind>(kind), 100000, 12, payment,
                                     "2068/01/01", "2068/02/01", static_cast<qint16>(nop));
    try {
        // Either builder runs and its result is dropped; only the exception matters, and getting
        // past the call fails the row.
        kista ? FixedInstallmentSchedule(in) : FixedPrincipalSchedule(in);
        QFAIL("no error");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), error);
        // The description must contain account 777, the account set by Inputs.
        QVERIFY2(e.description().contains(QStringLiteral("account 777")),
                 qPrintable(e.description()));
    }
}

void TestSchedule::loanRate_data() {
    QTest::addColumn<QVariant>("calc");
    QTest::addColumn<QVariant>("swith");
    QTest::addColumn<double>("rate");
    // A "Flat" loan gives rate 0 unless Swith is 1; any other Calc, a Null Calc, or "Flat" in
    // other capitals keeps the rate of the terms, 14.
    QTest::newRow("flat, switch Null") << QVariant(QStringLiteral("Flat")) << QVariant() << 0.0;
    QTest::newRow("flat, switch 0") << QVariant(QStringLiteral("Flat")) << QVariant(0) << 0.0;
    QTest::newRow("flat, switch 1") << QVariant(QStringLiteral("Flat")) << QVariant(1) << 14.0;
    QTest::newRow("diminishing") << QVariant(QStringLiteral("Diminishing")) << QVariant() << 14.0;
    QTest::newRow("flat in other letters")
        << QVariant(QStringLiteral("FLAT")) << QVariant(0) << 14.0;
    QTest::newRow("Calc Null") << QVariant() << QVariant(0) << 14.0;
}

void TestSchedule::loanRate() {
    QFETCH(QVariant, calc);
    QFETCH(QVariant, swith);
    QFETCH(double, rate);
    QCOMPARE(LoanRateOf(TermsWith({{"Calc", calc}, {"Swith", swith}})), rate);
}

// 20,000 repaid 7,000 a month: 7,000, 7,000, 6,000, no interest.
void TestSchedule::flatLoanIsScheduledAtRateZero() {
    // The rate comes from LoanRateOf rather than being passed in, so the flat terms alone give the
    // zero interest.
    const QSqlRecord terms = TermsWith({{"Calc", QStringLiteral("Flat")}});
    const Schedule rows = ScheduleOf(terms, LoanRateOf(terms), 360, 611);
    QCOMPARE(rows.size(), 3u);
    QCOMPARE(Sum(rows, &ScheduleRow::Interest), 0.0);
    QCOMPARE(Sum(rows, &ScheduleRow::Principal), 20000.0);
    QCOMPARE(rows.back().Installment, 6000.0);
}

void TestSchedule::flatInterestJoinsTheLoanWithTheSwitch_data() {
    QTest::addColumn<QString>("loanType");
    QTest::addColumn<int>("period");
    QTest::addColumn<QVariant>("swith");
    QTest::addColumn<double>("scheduled");
    // Flat interest: 20,000 x term in years x 14 / 100.
    QTest::newRow("monthly, 3 months") << "Monthly" << 3 << QVariant(1) << 20700.0;
    // 20,000 x 2 years x 14 / 100 = 5,600, so 25,600 is scheduled.
    QTest::newRow("yearly, 2 years") << "Yearly" << 2 << QVariant(1) << 25600.0;
    // 90 of 360 days is a quarter year: 20,000 x 0.25 x 14 / 100 = 700, the same 20,700 as three
    // months.
    QTest::newRow("daily, 90 of 360 days") << "Daily" << 90 << QVariant(1) << 20700.0;
    // With Swith Null or 2 the interest is not joined, and 20,000 stays the loan.
    QTest::newRow("switch Null: the principal alone") << "Monthly" << 3 << QVariant() << 20000.0;
    QTest::newRow("switch 2: the principal alone") << "Monthly" << 3 << QVariant(2) << 20000.0;
}

void TestSchedule::flatInterestJoinsTheLoanWithTheSwitch() {
    QFETCH(QString, loanType);
    QFETCH(int, period);
    QFETCH(QVariant, swith);
    QFETCH(double, scheduled);
    const QSqlRecord terms =
        TermsWith({{"LoanType", loanType}, {"Period", period}, {"Swith", swith}});
    // Passed rate 0, Swith 1 joins the flat interest to the loan and the schedule rate stays 0;
    // the 14 in that interest does not come from the rate argument. Passed 14, the loan stays
    // 20,000 and keeps rate 14.
    const ScheduleInputs in = ScheduleInputsFor(terms, 0, 360, 611);
    QCOMPARE(in.loan, scheduled);
    QCOMPARE(in.rate, 0.0);
    QCOMPARE(ScheduleInputsFor(terms, 14, 360, 611).loan, 20000.0);
    QCOMPARE(ScheduleInputsFor(terms, 14, 360, 611).rate, 14.0);
}

void TestSchedule::missingFirstDateStartsOnTheLoanDate() {
    // A Null Tfrom makes the first instalment fall on the loan date, 2067/10/01, with no days and
    // so no interest; the next comes a month later.
    const QSqlRecord terms = TermsWith({{"Tfrom", QVariant()}});
    const Schedule rows = ScheduleOf(terms, 14, 360, 611);
    QCOMPARE(rows.at(0).tDate, QStringLiteral("2067/10/01"));
    QCOMPARE(rows.at(0).Interest, 0.0);
    QCOMPARE(rows.at(1).tDate, QStringLiteral("2067/11/01"));
}

void TestSchedule::nullColumnRaises_data() {
    QTest::addColumn<QString>("column");
    // One row per column that must not be Null.
    for (const char* column :
         {"LoanType", "Period", "Loan", "Interest", "NOP", "Tdate", "Fixedby", "Payment"})
        QTest::newRow(column) << QString::fromLatin1(column);
}

void TestSchedule::nullColumnRaises() {
    QFETCH(QString, column);
    // The bytes are kept in name so constData stays valid while TermsWith reads it.
    const QByteArray name = column.toLatin1();
    const QSqlRecord terms = TermsWith({{name.constData(), QVariant()}});
    try {
        ScheduleOf(terms, 14, 360, 611);
        QFAIL("no error");
    } catch (const AppError& e) {
        // Whichever of these columns is Null, the error number is InvalidUseOfNull.
        QCOMPARE(e.number(), ErrorNumber::InvalidUseOfNull);
    }
}

QTEST_GUILESS_MAIN(TestSchedule)
#include "tst_schedule.moc"
