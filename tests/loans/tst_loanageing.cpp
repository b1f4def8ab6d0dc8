/*
 * Tests AgeLoan against the loan fixture on both SQLite and PostgreSQL. AgeLoan builds one
 * account's ageing row as of a date, or returns nothing when the account is not listed. Each test
 * opens a context the way the report does and compares the row, written as one line of text. The
 * Cases table drives the per-engine test. It also drives a run that ages every account in turn
 * through one context, forwards and then backwards, so that any state carried from one account to
 * the next would show up. Further tests pin down the reference date, which depends on each
 * engine's Null order, and check that an error leaves the failing account recorded in the state.
 */
#include "LoanBooks.h"
#include "base/Numbers.h"
#include "loans/Ageing.h"
#include "loans/LoanErrors.h"
#include "loans/LoanSettings.h"
#include "support/AccountingFixtures.h"

#include <QtTest>
#include <memory>

namespace {

// Fixed, so that account 631's reference date, with no entries, is a known day.
const QString Today = QStringLiteral("2068/12/02");

// A report row in one line, or "not listed".
QString Written(const std::optional<LoanAgeing>& row) {
    // AgeLoan gives no row for accounts with nothing overdue as of the date, or with nothing lent.
    if (!row)
        return QStringLiteral("not listed");
    // Amounts and the rate go through ShortestDecimal, so 12.0 is written as "12". The day count
    // is an integer.
    return QStringLiteral("from %1, rate %2, %3 days, lent %4, outstanding %5, due %6, interest "
                          "%7, penal %8")
        .arg(row->referenceDate, ShortestDecimal(row->rate))
        .arg(row->ageDays)
        .arg(ShortestDecimal(row->lent), ShortestDecimal(row->outstanding),
             ShortestDecimal(row->ageingDue), ShortestDecimal(row->interestDue),
             ShortestDecimal(row->penalInterest));
}

// A context as the loan report opens it: the year in use, then the settings.
LoanContext OpenedContext(const QString& engine, LoanState& state) {
    LoanContext ctx = LoanBooks::context(engine, state, Today);
    state.currentYear = GetCurrentYear(ctx);
    LoadLoanSettings(ctx);
    return ctx;
}

// One ageing case: its tag, the loan account, the as-of date and the expected written row.
struct Case {
    const char* tag;
    qint64 account;
    const char* asOf;
    // Either "not listed" or exactly the text that Written produces.
    const char* row;
};

// The fixture's loans (tools/fixtures/LoanFixture.h) with penal rates 2, 3 and 5 percent by age
// and an interest year of 365 days. Penal sums before rounding: 622 43.15 + 20.27 + 12.05 + 3.84;
// 624 37.48 + 16.44 (the partly paid 6,000 counted from the reference date); 625 0.18 (the first
// of 14 rows aged 13 months) + 0.43; 626 18.63 + 9.86 + 1.37; 628 20.55 + 12.05 + 3.84;
// 629 25.81 + 20.71 + 15.62 + 6.90 + 3.40 + 0; 632 15.76 (1,862 unpaid of the second instalment)
// + 11.60 + 6.90 + 2.28; 601 26.85 + 26.85 + 9.32.
const Case Cases[] = {
    {"on time: nothing overdue", 621, "2068/11/15", "not listed"},
    {"late equal principal", 622, "2068/08/15",
     "from 2068/04/05, rate 12, 133 days, lent 60000, outstanding 45000, due 20000, interest 2027, "
     "penal 79"},
    {"equal instalments paid ahead", 623, "2068/04/15", "not listed"},
    {"yearly, four a year, partly paid", 624, "2068/08/01",
     "from 2068/04/10, rate 10, 114 days, lent 80000, outstanding 66000, due 16000, interest 5533, "
     "penal 54"},
    {"daily", 625, "2068/05/20",
     "from 2068/05/01, rate 18, 19 days, lent 9000, outstanding 8500, due 1400, interest 80, "
     "penal 1"},
    {"flat rate: no interest", 626, "2068/06/20",
     "from 2068/03/15, rate 0, 100 days, lent 30000, outstanding 20000, due 15000, interest 0, "
     "penal 30"},
    {"schedule of 50,000 against 49,999 lent", 627, "2068/08/01", "not listed"},
    {"three tranches make the 50,000 of the schedule", 628, "2068/07/15",
     "from 2068/04/01, rate 12, 107 days, lent 50000, outstanding 50000, due 15000, interest 1759, "
     "penal 36"},
    {"opening balance, vouchers of an earlier year", 629, "2068/06/01",
     "from 2067/12/01, rate 13, 187 days, lent 40000, outstanding 24000, due 12000, interest 1598, "
     "penal 72"},
    {"no entries: reference date today", 631, "2068/12/02", "not listed"},
    {"no entries, after today: nothing lent", 631, "2068/12/10", "not listed"},
    {"equal instalments, late and partly paid", 632, "2068/09/15",
     "from 2068/05/01, rate 12, 134 days, lent 36000, outstanding 32179, due 10660, interest 1418, "
     "penal 37"},
    {"as-of date on the reference date", 632, "2068/05/01", "not listed"},
    {"as-of date before the reference date", 632, "2068/04/20", "not listed"},
    {"the cooperative's business loan", 601, "2068/06/01",
     "from 2068/04/15, rate 12, 49 days, lent 100000, outstanding 90000, due 30000, interest 1450, "
     "penal 63"},
    {"the cooperative's repaid flat loan", 611, "2068/06/01", "not listed"},
};

} // namespace

class TestLoanAgeing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void ageLoan_data();
    void ageLoan();
    void referenceDateDependsOnTheEnginesNullOrder_data();
    void referenceDateDependsOnTheEnginesNullOrder();
    void accountsAgedInTurnDoNotAffectEachOther_data();
    void accountsAgedInTurnDoNotAffectEachOther();
    void errorsNameTheAccount_data();
    void errorsNameTheAccount();

private:
    // Created in initTestCase so that a failure to open either engine stops the whole run with its
    // message.
    std::unique_ptr<LoanBooks> books_;
};

void TestLoanAgeing::initTestCase() {
    books_ = std::make_unique<LoanBooks>();
    // ready() is false when SQLite or the PostgreSQL server failed. The message says which.
    QVERIFY2(books_->ready(), qPrintable(books_->error()));
}

void TestLoanAgeing::cleanupTestCase() {
    // Destroying the books removes both named connections before the application exits.
    books_.reset();
}

void TestLoanAgeing::ageLoan_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<qlonglong>("account");
    QTest::addColumn<QString>("asOf");
    QTest::addColumn<QString>("row");
    // The engine column is not filled here: AddEngineRows supplies it, so each case runs on both
    // engines.
    for (const Case& c : Cases)
        AddEngineRows(c.tag, qlonglong{c.account}, QString::fromLatin1(c.asOf),
                      QString::fromLatin1(c.row));
}

void TestLoanAgeing::ageLoan() {
    QFETCH(QString, engine);
    QFETCH(qlonglong, account);
    QFETCH(QString, asOf);
    QFETCH(QString, row);
    // Each row gets a fresh state, so nothing is left over from an earlier row.
    LoanState state;
    LoanContext ctx = OpenedContext(engine, state);
    // For 622 the row counts its 133 days from the voucher date 2068/04/05. Its interest, 2027, is
    // 45,000 at 12 percent over 137 days from the paid-up date 2068/04/01: 45000 × 0.12 × 137 /
    // 365 = 2026.85.
    QCOMPARE(Written(AgeLoan(ctx, account, asOf)), row);
}

// 630 has no interest voucher; its first entry by PaidUpto is the Null where Null sorts
// first (from the loan date 2068/04/01, 152 days), the repayment's 2068/05/01 where Null sorts
// last (120 days). The overdue instalments are the same: 89, 59, 29 and 0 days.
void TestLoanAgeing::referenceDateDependsOnTheEnginesNullOrder_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("row");
    // The interest follows the day count: 22,000 × 12 percent / 365 is 7.233 a day. Over 152 days
    // that gives 1099, and over 120 days it gives 868.
    QTest::newRow("SQLite") << QStringLiteral("SQLite")
                            << QStringLiteral(
                                   "from 2068/04/01, rate 12, 152 days, lent 24000, "
                                   "outstanding 22000, due 8000, interest 1099, penal 24");
    // The penal 24 is the same on both engines, because the overdue instalments do not depend on
    // the reference date.
    QTest::newRow("PostgreSQL") << QStringLiteral("PostgreSQL")
                                << QStringLiteral("from 2068/05/01, rate 12, 120 days, lent 24000, "
                                                  "outstanding 22000, due 8000, interest 868, "
                                                  "penal 24");
}

void TestLoanAgeing::referenceDateDependsOnTheEnginesNullOrder() {
    QFETCH(QString, engine);
    QFETCH(QString, row);
    LoanState state;
    LoanContext ctx = OpenedContext(engine, state);
    QCOMPARE(Written(AgeLoan(ctx, 630, QStringLiteral("2068/09/01"))), row);
}

void TestLoanAgeing::accountsAgedInTurnDoNotAffectEachOther_data() {
    QTest::addColumn<QString>("engine");
    // One row per engine, named after it.
    for (const QString& engine : LoanBooks::engines())
        QTest::newRow(qPrintable(engine)) << engine;
}

// One context through every case in turn, as the report goes through its accounts, in both
// directions: each row is what the account gives alone.
void TestLoanAgeing::accountsAgedInTurnDoNotAffectEachOther() {
    QFETCH(QString, engine);
    LoanState state;
    LoanContext ctx = OpenedContext(engine, state);
    // The forward pass checks that each account's result does not depend on the accounts aged
    // before it.
    for (const Case& c : Cases)
        QCOMPARE(Written(AgeLoan(ctx, c.account, QString::fromLatin1(c.asOf))),
                 QString::fromLatin1(c.row));
    // The reverse pass changes which account precedes each one, so state carried between accounts
    // would change some row.
    for (auto c = std::rbegin(Cases); c != std::rend(Cases); ++c)
        QCOMPARE(Written(AgeLoan(ctx, c->account, QString::fromLatin1(c->asOf))),
                 QString::fromLatin1(c->row));
}

void TestLoanAgeing::errorsNameTheAccount_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("error");
    // A yearly loan with NOP 0 has no instalments per year to divide by.
    AddEngineRows("yearly loan without instalments",
                  QStringLiteral("update Amortization set LoanType='Yearly', NOP=0 where "
                                 "Accode=622"),
                  LoanError::DivisionByZero);
    // With a payment of 0, the balance never falls, so the schedule has no end.
    AddEngineRows("an instalment that never repays",
                  QStringLiteral("update Amortization set Payment=0 where Accode=622"),
                  LoanError::ScheduleNeverEnds);
    // %1 is filled with the dialect's spelling of the Date column, which can differ by engine.
    AddEngineRows("a damaged interest voucher date",
                  QStringLiteral("update Master set %1='2068/00/45' where SN=10151"),
                  ErrorNumber::Calendar);
    // A Null instalment must raise an error rather than be read as zero.
    AddEngineRows("a Null instalment",
                  QStringLiteral("update Amortization set Payment=NULL where "
                                 "Accode=622"),
                  ErrorNumber::InvalidUseOfNull);
}

// The account that failed is the one named, even when an earlier account was aged without error
// and the failure comes before its rate is known.
void TestLoanAgeing::errorsNameTheAccount() {
    QFETCH(QString, engine);
    QFETCH(QString, change);
    QFETCH(int, error);
    LoanState state;
    LoanContext ctx = OpenedContext(engine, state);
    // The column name goes through the dialect so that the same statement works on both engines.
    const QString date = ctx.dialect.name(QStringLiteral("Date"));
    // The change runs in a transaction that is rolled back when the function returns, so other
    // rows and tests see the fixture unchanged.
    BooksChange undo(engine, {change.contains(u'%') ? change.arg(date) : change});
    // 601 is aged successfully first, so accountUnderComputation must be overwritten with 622
    // rather than left at 601.
    QVERIFY(AgeLoan(ctx, 601, QStringLiteral("2068/06/01")));
    try {
        AgeLoan(ctx, 622, QStringLiteral("2068/08/15"));
        // Reached only if AgeLoan returned normally.
        QFAIL("no error");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), error);
        // The state still names 622 after the throw, as the report needs to say which account
        // failed.
        QCOMPARE(state.accountUnderComputation, 622);
    }
}

QTEST_GUILESS_MAIN(TestLoanAgeing)
#include "tst_loanageing.moc"
