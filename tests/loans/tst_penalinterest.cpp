/*
 * Checks the calculations behind overdue loans: which instalments are still due after a payment,
 * the ageing class of a debt, penal interest on a due list, ordinary interest since the paid-up
 * date, and whether a schedule's total matches the amount lent. Dates are year/month/day text in a
 * calendar whose months run from 29 to 32 days, so the day counts in the data follow the month
 * lengths noted above each group. The helpers keep the data rows short: FourInstalments gives one
 * fixed schedule, Written and Read turn due lists into "date:amount" text and back, and Settings
 * fills the basis, rates and day count of LoanSettings.
 */
#include "loans/Ageing.h"
#include "loans/DueList.h"
#include "loans/InterestDates.h"
#include "loans/PenalInterest.h"

#include <QtTest>

namespace {

// Balances 10,000 / 9,000 / 8,000 / 7,000, principal 1,000, due on the first of months 1 to 4.
Schedule FourInstalments() {
    Schedule rows;
    // The "%1" after a fixed 0 gives 2068/01/01 to 2068/04/01; the balance starts at 10,000 and
    // falls 1,000 a row.
    for (int i = 0; i < 4; ++i)
        rows.push_back({i + 1, QStringLiteral("2068/0%1/01").arg(i + 1), 10000.0 - 1000 * i, 1000.0,
                        1000.0, 0.0, 9000.0 - 1000 * i});
    return rows;
}

// "date:amount;date:amount" <-> due list.
QString Written(const DueList& due) {
    QStringList parts;
    // QString::number drops a zero fraction, so 500.0 is written as "500", as the expected texts
    // have it.
    for (const DueRow& row : due)
        parts.append(row.tDate + u':' + QString::number(row.Amount));
    return parts.join(u';');
}

DueList Read(const QString& text) {
    DueList due;
    // Empty parts are skipped, so "" reads as an empty due list; section(u':', 1) keeps everything
    // after the first colon as the amount.
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts))
        due.push_back({part.section(u':', 0, 0), part.section(u':', 1).toDouble()});
    return due;
}

LoanSettings Settings(const QString& basis, double p1, double p2, double p3, int lPeriod = 360) {
    LoanSettings s;
    s.basis = basis;
    s.p1 = p1;
    s.p2 = p2;
    s.p3 = p3;
    // lPeriod defaults to 360, the day count every penal case here uses.
    s.lPeriod = lPeriod;
    return s;
}

} // namespace

class TestPenalInterest : public QObject {
    Q_OBJECT
private slots:
    void dueList_data();
    void dueList();
    void ageingClass_data();
    void ageingClass();
    void penalInterest_data();
    void penalInterest();
    void interestDue_data();
    void interestDue();
    void scheduleDescribesTheLending_data();
    void scheduleDescribesTheLending();
};

void TestPenalInterest::dueList_data() {
    QTest::addColumn<double>("paid");
    QTest::addColumn<QString>("asOf");
    QTest::addColumn<QString>("due");
    // Payments fill the instalments in date order: 1,500 clears the first 1,000 and 500 of the
    // second. What is left of the second and the whole third (due 03/01, before 03/15) are listed;
    // the fourth, due 04/01, is not yet due.
    QTest::newRow("1,500 paid: half of the second, then the third")
        << 1500.0 << "2068/03/15"
        << "2068/02/01:500;2068/03/01:1000";
    QTest::newRow("the third not due yet") << 1500.0 << "2068/02/15"
                                           << "2068/02/01:500";
    // The second instalment's date, 02/01, is after the as-of date, yet its unpaid 500 is listed
    // because part of it is paid.
    QTest::newRow("a partly paid instalment is due whatever its date") << 1500.0 << "2068/01/15"
                                                                       << "2068/02/01:500";
    QTest::newRow("nothing paid") << 0.0 << "2068/02/15"
                                  << "2068/01/01:1000;2068/02/01:1000";
    // Paying 2,000 clears the first two exactly, so nothing is partly paid, and the third and
    // fourth are listed only because both fall on or before 04/01.
    QTest::newRow("paid to an instalment's end") << 2000.0 << "2068/04/01"
                                                 << "2068/03/01:1000;2068/04/01:1000";
    QTest::newRow("due on the as-of date") << 3000.0 << "2068/04/01"
                                           << "2068/04/01:1000";
    // 3,500 clears three instalments and 500 of the fourth; that remainder is listed though its
    // date is after 02/15.
    QTest::newRow("paid ahead of schedule") << 3500.0 << "2068/02/15"
                                            << "2068/04/01:500";
    // Everything paid gives an empty list.
    QTest::newRow("all paid") << 10000.0 << "2068/05/01"
                              << "";
}

void TestPenalInterest::dueList() {
    QFETCH(double, paid);
    QFETCH(QString, asOf);
    QFETCH(QString, due);
    QCOMPARE(Written(BuildDueList(FourInstalments(), 10000, paid, asOf)), due);
}

void TestPenalInterest::ageingClass_data() {
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("rate");
    // Bounds: under 3 months is "0To3" at p1, 3 to 5 "3To6" at p2, 6 to 11 "6To12" at p3, and 12
    // or more "above", which also uses p3.
    QTest::newRow("0") << 0 << "0To3" << 1.0;
    QTest::newRow("2") << 2 << "0To3" << 1.0;
    QTest::newRow("3") << 3 << "3To6" << 2.0;
    QTest::newRow("5") << 5 << "3To6" << 2.0;
    QTest::newRow("6") << 6 << "6To12" << 3.0;
    QTest::newRow("11") << 11 << "6To12" << 3.0;
    QTest::newRow("12") << 12 << "above" << 3.0;
    QTest::newRow("40") << 40 << "above" << 3.0;
}

void TestPenalInterest::ageingClass() {
    QFETCH(int, months);
    QFETCH(QString, name);
    QFETCH(double, rate);
    const AgeingClass& c = AgeingClassOf(months);
    QCOMPARE(QString::fromLatin1(c.name), name);
    // rate is a pointer to a member of LoanSettings; with p1, p2 and p3 set to 1, 2 and 3, the
    // value read tells which of them the class uses.
    QCOMPARE(Settings(QStringLiteral("Installment"), 1, 2, 3).*c.rate, rate);
}

// Month lengths: 2067/10 to 2067/12 have 29, 30, 30 days; 2068/01 to 2068/05 have 31, 31, 32,
// 32, 31.
void TestPenalInterest::penalInterest_data() {
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("asOf");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("basis");
    QTest::addColumn<double>("p1");
    QTest::addColumn<double>("p2");
    QTest::addColumn<double>("p3");
    QTest::addColumn<double>("penal");
    // 1,000 for the 30 days from 2068/05/01 to 05/31 at 2 percent over 360 days is 1.67, and the
    // penal amount is kept in whole rupees.
    QTest::newRow("30 days of 1,000 at 2: 1.67") << "2068/05/01:1000"
                                                 << "2068/05/31"
                                                 << "2068/01/01"
                                                 << "Installment" << 2.0 << 3.0 << 5.0 << 2.0;
    // The due date 03/01 is earlier than the reference 05/01, so days run from 05/01: again 30
    // days and 2.
    QTest::newRow("days from a later reference date") << "2068/03/01:1000"
                                                      << "2068/05/31"
                                                      << "2068/05/01"
                                                      << "Installment" << 2.0 << 3.0 << 5.0 << 2.0;
    // From 03/01 to 05/31 is 32 + 32 + 30 = 94 days; a lone row is aged 0 months, so p1 applies:
    // 1,000 x 2 percent x 94 / 360 = 5.22, kept as 5.
    QTest::newRow("days from the due date (94)") << "2068/03/01:1000"
                                                 << "2068/05/31"
                                                 << "2068/01/01"
                                                 << "Installment" << 2.0 << 3.0 << 5.0 << 5.0;
    // 1,000 x 3 percent x 30 / 360 = 2.5 exactly, and the half goes to the even 2.
    QTest::newRow("2.5 rounds to even") << "2068/05/01:1000"
                                        << "2068/05/31"
                                        << "2068/01/01"
                                        << "Installment" << 3.0 << 0.0 << 0.0 << 2.0;
    // First row: 183 days aged n - 1 = 2 months (p1, not p3) = 10.17; second: 124 days, 4 months
    // (p2) = 17.22; third: 32 days, 1 month (p1) = 1.78.
    QTest::newRow("first row aged by the rows after it")
        << "2067/10/01:1000;2067/12/01:1000;2068/03/01:1000"
        << "2068/04/01"
        << "2067/01/01"
        << "Installment" << 2.0 << 5.0 << 10.0 << 29.0;
    // 365 days of 2067, 12 months: p3 on 1,000 = 30.42.
    QTest::newRow("a year overdue: above") << "2066/01/01:0;2067/01/01:1000"
                                           << "2068/01/01"
                                           << "2060/01/01"
                                           << "Installment" << 1.0 << 2.0 << 3.0 << 30.0;
    // On the "Monthly" basis 36 is 1,200 x 12 percent x 3 / 12, a count of whole months, where the
    // 94 days would give 37.60; the row with 0 due adds nothing itself, but without it the 1,200
    // is aged 0 months, as the next row shows.
    QTest::newRow("other basis: 1,200 three months at 12")
        << "2067/12/01:0;2068/01/01:1200"
        << "2068/04/01"
        << "2060/01/01"
        << "Monthly" << 12.0 << 0.0 << 0.0 << 36.0;
    QTest::newRow("other basis: a lone row is aged 0 months")
        << "2068/01/01:1200"
        << "2068/04/01"
        << "2060/01/01"
        << "Monthly" << 12.0 << 0.0 << 0.0 << 0.0;
    // An empty basis with every rate at 0 gives 0.
    QTest::newRow("empty basis (no settings row) at rate 0") << "2067/12/01:1000;2068/01/01:1200"
                                                             << "2068/04/01"
                                                             << "2060/01/01"
                                                             << "" << 0.0 << 0.0 << 0.0 << 0.0;
    // An instalment due on the as-of date has no days overdue.
    QTest::newRow("due on the as-of date") << "2068/05/01:1000"
                                           << "2068/05/01"
                                           << "2068/01/01"
                                           << "Installment" << 2.0 << 3.0 << 5.0 << 0.0;
    // A lone partly paid instalment whose date is after the as-of date counts no days.
    QTest::newRow("a lone partly paid instalment due later")
        << "2068/06/01:500"
        << "2068/05/01"
        << "2068/01/01"
        << "Installment" << 2.0 << 3.0 << 5.0 << 0.0;
    // An empty due list gives 0.
    QTest::newRow("nothing due") << ""
                                 << "2068/05/01"
                                 << "2068/01/01"
                                 << "Installment" << 2.0 << 3.0 << 5.0 << 0.0;
}

void TestPenalInterest::penalInterest() {
    QFETCH(QString, due);
    QFETCH(QString, asOf);
    QFETCH(QString, reference);
    QFETCH(QString, basis);
    QFETCH(double, p1);
    QFETCH(double, p2);
    QFETCH(double, p3);
    QFETCH(double, penal);
    QCOMPARE(PenalInterestOf(Read(due), asOf, reference, Settings(basis, p1, p2, p3)), penal);
}

// 2068/09 has 30 days and 2068/10 has 29: 2068/09/30 to 2068/11/01 is 30 days.
void TestPenalInterest::interestDue_data() {
    QTest::addColumn<QString>("paidUpto");
    QTest::addColumn<QString>("lastLoan");
    QTest::addColumn<QString>("asOf");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("interest");
    // 2068/09/30 to 2068/11/01 is 30 days: 100,000 x 12 percent x 30 / 360 = 1,000.
    QTest::newRow("100,000 at 12 for 30 days") << "2068/09/30"
                                               << "2068/01/01"
                                               << "2068/11/01" << 12.0 << 1000.0;
    QTest::newRow("rate 0") << "2068/09/30"
                            << "2068/01/01"
                            << "2068/11/01" << 0.0 << 0.0;
    // Paid up to the as-of date or beyond it leaves nothing due.
    QTest::newRow("paid up to the as-of date") << "2068/11/01"
                                               << "2068/01/01"
                                               << "2068/11/01" << 12.0 << 0.0;
    QTest::newRow("paid up beyond it") << "2068/12/01"
                                       << "2068/01/01"
                                       << "2068/11/01" << 12.0 << 0.0;
    // Without a paid-up date, "0000/00/00" or empty, days count from the last loan date, here
    // 09/30, giving the same 1,000.
    QTest::newRow("no paid-up date: from the last loan") << "0000/00/00"
                                                         << "2068/09/30"
                                                         << "2068/11/01" << 12.0 << 1000.0;
    QTest::newRow("empty paid-up date: the same") << ""
                                                  << "2068/09/30"
                                                  << "2068/11/01" << 12.0 << 1000.0;
}

void TestPenalInterest::interestDue() {
    QFETCH(QString, paidUpto);
    QFETCH(QString, lastLoan);
    QFETCH(QString, asOf);
    QFETCH(double, rate);
    QFETCH(double, interest);
    // Principal 100,000 and a 360-day year for every row.
    QCOMPARE(InterestDueFrom(100000, paidUpto, lastLoan, asOf, rate, 360), interest);
}

void TestPenalInterest::scheduleDescribesTheLending_data() {
    QTest::addColumn<double>("lent");
    QTest::addColumn<bool>("described");
    // Amounts agree when they are the same to two decimals: 50,000.004 and 49,999.996 both give
    // 50,000.00, while 50,000.01 and 49,999 do not.
    QTest::newRow("50,000.004: the same with two decimals") << 50000.004 << true;
    QTest::newRow("49,999.996 too") << 49999.996 << true;
    QTest::newRow("exactly") << 50000.0 << true;
    QTest::newRow("49,999") << 49999.0 << false;
    QTest::newRow("a paisa more") << 50000.01 << false;
}

void TestPenalInterest::scheduleDescribesTheLending() {
    QFETCH(double, lent);
    QFETCH(bool, described);
    QCOMPARE(LoanMatchesLending(50000, lent), described);
}

QTEST_GUILESS_MAIN(TestPenalInterest)
#include "tst_penalinterest.moc"
