/*
 * Tests the loan report's single queries against the fixture on SQLite and PostgreSQL: settings,
 * the current year, lookups by name or key, voucher lists, dates, sums, rates and interest due.
 * Most tests build a fresh LoanState and a context for the row's engine. Some first alter the
 * books inside a BooksChange, which is rolled back when the test function returns. Each test calls
 * one query and checks both what it returns and what it writes into the state. Many rows first
 * seed the state with stale values, so that a query that should overwrite a field but leaves it
 * alone is caught.
 */
#include "LoanBooks.h"
#include "base/Numbers.h"
#include "loans/AccountFacts.h"
#include "loans/InterestDates.h"
#include "loans/LoanSettings.h"
#include "loans/LoanTerms.h"
#include "loans/Lookups.h"
#include "support/AccountingFixtures.h"

#include <QtTest>
#include <memory>

namespace {

// Matches the date used by the ageing tests. GetLastLoanDate returns it for an account with no
// entries.
const QString Today = QStringLiteral("2068/12/02");

// A context is built only to take its dialect, which is returned by value. The local state exists
// just because the context needs one.
Dialect DialectOf(const QString& engine) {
    LoanState state;
    return LoanBooks::context(engine, state, Today).dialect;
}

} // namespace

class TestLoanQueries : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void loanSettings_data();
    void loanSettings();
    void nullSettingRaises_data();
    void nullSettingRaises();
    void currentYear_data();
    void currentYear();
    void idByName_data();
    void idByName();
    void fieldValue_data();
    void fieldValue();
    void voucherListSetsTheYear_data();
    void voucherListSetsTheYear();
    void lastInterestDate_data();
    void lastInterestDate();
    void voucherNumbersAreComparedNotParsed();
    void lastLoanDate_data();
    void lastLoanDate();
    void loanSums_data();
    void loanSums();
    void loanRate_data();
    void loanRate();
    void interestDue_data();
    void interestDue();

private:
    // Created in initTestCase and reset in cleanupTestCase, which removes both connections.
    std::unique_ptr<LoanBooks> books_;
};

void TestLoanQueries::initTestCase() {
    books_ = std::make_unique<LoanBooks>();
    QVERIFY2(books_->ready(), qPrintable(books_->error()));
}

void TestLoanQueries::cleanupTestCase() {
    books_.reset();
}

// The fixture's row: p1 2, p2 3, p3 5, basis "Installment", LPeriod 365.
void TestLoanQueries::loanSettings_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("change");
    // The interest year already in the state before loading, to show when loading keeps it.
    QTest::addColumn<int>("earlierPeriod");
    QTest::addColumn<double>("p1");
    QTest::addColumn<double>("p3");
    QTest::addColumn<QString>("basis");
    QTest::addColumn<int>("lPeriod");
    const QString installment = QStringLiteral("Installment");
    // An empty change runs no statements, though the transaction is still opened and rolled back.
    AddEngineRows("the row", QString(), 360, 2.0, 5.0, installment, 365);
    // With no row, both rates read 0 and the basis is empty, while the interest year keeps its
    // earlier 360.
    AddEngineRows("no row, first reading", QStringLiteral("delete from OtherSetting"), 360, 0.0,
                  0.0, QString(), 360);
    // The same missing row with an earlier 365 keeps 365, so no row leaves lPeriod untouched
    // instead of setting a default.
    AddEngineRows("no row keeps an earlier interest year",
                  QStringLiteral("delete from OtherSetting"), 365, 0.0, 0.0, QString(), 365);
    // A Null p1 gives exactly the results of a deleted row.
    AddEngineRows("first column Null reads as no row",
                  QStringLiteral("update OtherSetting set p1=NULL"), 360, 0.0, 0.0, QString(), 360);
    // A Null basis still reads as "Installment", while the rates and interest year are read as
    // stored.
    AddEngineRows("basis Null", QStringLiteral("update OtherSetting set Basis=NULL"), 360, 2.0, 5.0,
                  installment, 365);
    // A stored 0 becomes 360 even though the state held 365, unlike the missing row, which keeps
    // the earlier value.
    AddEngineRows("interest year 0", QStringLiteral("update OtherSetting set LPeriod=0"), 365, 2.0,
                  5.0, installment, 360);
    AddEngineRows("other basis", QStringLiteral("update OtherSetting set Basis='Monthly'"), 360,
                  2.0, 5.0, QStringLiteral("Monthly"), 365);
}

void TestLoanQueries::loanSettings() {
    QFETCH(QString, engine);
    QFETCH(QString, change);
    QFETCH(int, earlierPeriod);
    QFETCH(double, p1);
    QFETCH(double, p3);
    QFETCH(QString, basis);
    QFETCH(int, lPeriod);
    // An empty change list runs no statements.
    BooksChange undo(engine, change.isEmpty() ? QStringList() : QStringList{change});
    LoanState state;
    // Every field starts stale (9, 9, 9, "old"), so each expected value shows that loading wrote
    // it.
    state.settings = {9, 9, 9, QStringLiteral("old"), earlierPeriod};
    LoanContext ctx = LoanBooks::context(engine, state, Today);
    LoadLoanSettings(ctx);
    QCOMPARE(state.settings.p1, p1);
    QCOMPARE(state.settings.p3, p3);
    QCOMPARE(state.settings.basis, basis);
    QCOMPARE(state.settings.lPeriod, lPeriod);
}

void TestLoanQueries::nullSettingRaises_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("column");
    // Unlike p1, which reads as no row, and Basis, which falls back, a Null in these columns
    // raises InvalidUseOfNull.
    AddEngineRows("p2", QStringLiteral("p2"));
    AddEngineRows("p3", QStringLiteral("p3"));
    AddEngineRows("LPeriod", QStringLiteral("LPeriod"));
}

void TestLoanQueries::nullSettingRaises() {
    QFETCH(QString, engine);
    QFETCH(QString, column);
    // The column name is put into the statement, so one row covers each column.
    BooksChange undo(engine, {QStringLiteral("update OtherSetting set %1=NULL").arg(column)});
    LoanState state;
    LoanContext ctx = LoanBooks::context(engine, state, Today);
    try {
        LoadLoanSettings(ctx);
        QFAIL("no error");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), ErrorNumber::InvalidUseOfNull);
    }
}

void TestLoanQueries::currentYear_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("noneInUse");
    QTest::addColumn<int>("year");
    // The fixture's year in use has the id 2.
    AddEngineRows("2068/69 in use", false, 2);
    AddEngineRows("none in use", true, 0);
}

void TestLoanQueries::currentYear() {
    QFETCH(QString, engine);
    QFETCH(bool, noneInUse);
    QFETCH(int, year);
    // The column name goes through the dialect, whose spelling may differ by engine.
    const QString using_ = DialectOf(engine).name(QStringLiteral("Using"));
    // Clearing Using on every row leaves no year in use, and GetCurrentYear then returns 0.
    BooksChange undo(engine, noneInUse ? QStringList{QStringLiteral("update YearSetting set ") +
                                                     using_ + QStringLiteral("=0")}
                                       : QStringList());
    LoanState state;
    LoanContext ctx = LoanBooks::context(engine, state, Today);
    QCOMPARE(GetCurrentYear(ctx), year);
}

void TestLoanQueries::idByName_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("idColumn");
    QTest::addColumn<int>("id");
    const QString acc = QStringLiteral("Acc");
    const QString accode = QStringLiteral("Accode");
    // Text picked from a list is a name and an alias joined by U+0192. The alias chooses between
    // accounts with the same name: 632 here and 625 below.
    AddEngineRows("picked from a list: name and alias",
                  QStringLiteral("Krishna Thapa \u0192 KT-632"), acc, accode, 632);
    AddEngineRows("another alias of the same name", QStringLiteral("Krishna Thapa \u0192 KT-625"),
                  acc, accode, 625);
    // Without the separator, the whole text is looked up as the name.
    AddEngineRows("typed without the separator: the name alone",
                  QStringLiteral("Interest from Loan A/C"), acc, accode, 901);
    // A wrong alias gives 0 even though the name exists.
    AddEngineRows("alias that does not match", QStringLiteral("Krishna Thapa \u0192 XX"), acc,
                  accode, 0);
    AddEngineRows("unknown name", QStringLiteral("Nobody"), acc, accode, 0);
    // A null text matches nothing and gives 0.
    AddEngineRows("empty text", QString(), acc, accode, 0);
    // The quote is matched literally against names, so the text finds nothing rather than every
    // row.
    AddEngineRows("a quote is looked up as typed", QStringLiteral("x' or '1'='1"), acc, accode, 0);
    // The same lookup works on another table and id column.
    AddEngineRows("a group", QStringLiteral("Women Group"), QStringLiteral("LocalGroup"),
                  QStringLiteral("LocalID"), 3);
}

void TestLoanQueries::idByName() {
    QFETCH(QString, engine);
    QFETCH(QString, name);
    QFETCH(QString, table);
    QFETCH(QString, idColumn);
    QFETCH(int, id);
    LoanState state;
    LoanContext ctx = LoanBooks::context(engine, state, Today);
    QCOMPARE(GetIdByName(ctx, name, table, idColumn), id);
}

void TestLoanQueries::fieldValue_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<qlonglong>("key");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<QString>("value");
    const QString members = QStringLiteral("MasterAc");
    const QString mobile = QStringLiteral("Mobile");
    const QString mcode = QStringLiteral("Mcode");
    AddEngineRows("a member's mobile", 6LL, members, mobile, mcode, QStringLiteral("9841000006"));
    // A Null column comes back as a single blank, so callers can tell it apart from a missing row.
    AddEngineRows("Null: one blank", 8LL, members, mobile, mcode, QStringLiteral(" "));
    // A key with no row gives an empty string.
    AddEngineRows("no such member: empty", 99LL, members, mobile, mcode, QString());
    AddEngineRows("key 0: empty", 0LL, members, mobile, mcode, QString());
    AddEngineRows("an account's name", 632LL, QStringLiteral("Acc"), QStringLiteral("Name"),
                  QStringLiteral("Accode"), QStringLiteral("Krishna Thapa"));
    // A number is returned as text without decimals: the stored payment reads "3200".
    AddEngineRows("a number", 632LL, QStringLiteral("Amortization"), QStringLiteral("Payment"),
                  QStringLiteral("Accode"), QStringLiteral("3200"));
}

void TestLoanQueries::fieldValue() {
    QFETCH(QString, engine);
    QFETCH(qlonglong, key);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, keyColumn);
    QFETCH(QString, value);
    LoanState state;
    LoanContext ctx = LoanBooks::context(engine, state, Today);
    QCOMPARE(GetFieldValue(ctx, key, table, column, keyColumn), value);
}

// Vouchers of the fixture: 622 has 1012 to 1015 (years 1, 1, 1, 2); 629 has 1030 to 1038, all
// of year 1.
void TestLoanQueries::voucherListSetsTheYear_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<qlonglong>("account");
    QTest::addColumn<QString>("vouchers");
    QTest::addColumn<int>("year");
    AddEngineRows("the last entry's year", 622LL, QStringLiteral("1012,1013,1014,1015"), 2);
    AddEngineRows("an earlier year", 629LL,
                  QStringLiteral("1030,1031,1032,1033,1034,1035,1036,1037,1038"), 1);
    // With no entries, the list is "0" and the year stays at the 7 seeded below.
    AddEngineRows("no entries: 0, the year stays", 631LL, QStringLiteral("0"), 7);
}

void TestLoanQueries::voucherListSetsTheYear() {
    QFETCH(QString, engine);
    QFETCH(qlonglong, account);
    QFETCH(QString, vouchers);
    QFETCH(int, year);
    LoanState state;
    // Seeded with 7 so the test can see whether GetVoucherList changed the year.
    state.currentYear = 7;
    LoanContext ctx = LoanBooks::context(engine, state, Today);
    QStringList numbers = GetVoucherList(ctx, account).split(u',');
    // All the numbers have four digits, so a text sort puts them in numeric order whatever order
    // the engine returned.
    numbers.sort(); // the engine's own order
    QCOMPARE(numbers.join(u','), vouchers);
    QCOMPARE(state.currentYear, year);
}

void TestLoanQueries::lastInterestDate_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<qlonglong>("account");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("paidUpto");
    AddEngineRows("voucher dated after its paid-up date", 622LL, QStringLiteral("2068/04/05"),
                  QStringLiteral("2068/04/01"));
    AddEngineRows("voucher without a paid-up date", 624LL, QStringLiteral("2068/04/10"), NoDate);
    // The year the query uses comes from the loan's own entries, not from the 2 seeded in the
    // state.
    AddEngineRows("the loan's own year replaces the year in use", 629LL,
                  QStringLiteral("2067/12/01"), QStringLiteral("2067/12/01"));
    AddEngineRows("the cooperative's loan", 601LL, QStringLiteral("2068/04/15"),
                  QStringLiteral("2068/04/15"));
    // With no voucher, the date is empty and the paid-up date still gets overwritten.
    AddEngineRows("no voucher, no paid-up date: empty", 625LL, QString(), NoDate);
    AddEngineRows("no entries", 631LL, NoDate, NoDate);
    // No interest voucher; the first entry in PaidUpto order is the Null where Null sorts
    // first, the repayment's 2068/05/01 where it sorts last.
    QTest::newRow("SQLite: Null sorts first")
        << QStringLiteral("SQLite") << 630LL << QString() << NoDate;
    // Split by engine, because the first row in PaidUpto order differs.
    QTest::newRow("PostgreSQL: Null sorts last")
        << QStringLiteral("PostgreSQL") << 630LL << QStringLiteral("2068/05/01")
        << QStringLiteral("2068/05/01");
}

void TestLoanQueries::lastInterestDate() {
    QFETCH(QString, engine);
    QFETCH(qlonglong, account);
    QFETCH(QString, date);
    QFETCH(QString, paidUpto);
    LoanState state;
    state.currentYear = 2;
    // A stale paid-up date, so each row shows what GetLastInterestDate writes into the state,
    // including when nothing is found.
    state.paidUpto = QStringLiteral("2000/01/01");
    LoanContext ctx = LoanBooks::context(engine, state, Today);
    QCOMPARE(GetLastInterestDate(ctx, account), date);
    QCOMPARE(state.paidUpto, paidUpto);
}

// A voucher number that is text, or text that reads as SQL, changes nothing: the loan's vouchers
// are found by its code. (PostgreSQL's integer column cannot hold such numbers.)
void TestLoanQueries::voucherNumbersAreComparedNotParsed() {
    // Both statements run on SQLite only, whose column accepts text, and are rolled back when the
    // function returns.
    BooksChange undo(QStringLiteral("SQLite"),
                     {QStringLiteral("update Master set Voucher_No='12abc' where SN=10120"),
                      QStringLiteral("update Master set Voucher_No='0) or (1=1' where SN=10130")});
    LoanState state;
    LoanContext ctx = LoanBooks::context(QStringLiteral("SQLite"), state, Today);
    // The injected text comes back as a voucher number like any other, which shows it was read as
    // data.
    QVERIFY(GetVoucherList(ctx, 622).contains(QStringLiteral("0) or (1=1")));
    // The date and paid-up date are the same as for the unaltered books.
    QCOMPARE(GetLastInterestDate(ctx, 622), QStringLiteral("2068/04/05"));
    QCOMPARE(state.paidUpto, QStringLiteral("2068/04/01"));
}

void TestLoanQueries::lastLoanDate_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<qlonglong>("account");
    QTest::addColumn<QString>("date");
    AddEngineRows("an opening balance", 629LL, QStringLiteral("2067/04/01"));
    // The date of the loan entry, even though repayments come later.
    AddEngineRows("the loan, not its repayments", 622LL, QStringLiteral("2068/01/01"));
    // With no entries, the date falls back to the context's today.
    AddEngineRows("no entries: today", 631LL, Today);
}

void TestLoanQueries::lastLoanDate() {
    QFETCH(QString, engine);
    QFETCH(qlonglong, account);
    QFETCH(QString, date);
    LoanState state;
    LoanContext ctx = LoanBooks::context(engine, state, Today);
    QCOMPARE(GetLastLoanDate(ctx, account), date);
}

void TestLoanQueries::loanSums_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<qlonglong>("account");
    QTest::addColumn<QString>("lent");
    QTest::addColumn<QString>("paid");
    AddEngineRows("issued and partly repaid", 622LL, QStringLiteral("60000.00"),
                  QStringLiteral("15000.00"));
    // An opening balance is counted with the amounts lent, and the repayments make up the 16,000
    // paid.
    AddEngineRows("an opening balance counts as lent", 629LL, QStringLiteral("40000.00"),
                  QStringLiteral("16000.00"));
    AddEngineRows("three tranches", 628LL, QStringLiteral("50000.00"), QStringLiteral("0.00"));
    AddEngineRows("no entries", 631LL, QStringLiteral("0.00"), QStringLiteral("0.00"));
}

void TestLoanQueries::loanSums() {
    QFETCH(QString, engine);
    QFETCH(qlonglong, account);
    QFETCH(QString, lent);
    QFETCH(QString, paid);
    LoanState state;
    // Both sums start at 1, so the "no entries" row shows that GetLoanSums sets them to 0 rather
    // than leaving them.
    state.lent = state.paid = 1;
    LoanContext ctx = LoanBooks::context(engine, state, Today);
    GetLoanSums(ctx, account);
    QCOMPARE(Money(state.lent), lent);
    QCOMPARE(Money(state.paid), paid);
}

void TestLoanQueries::loanRate_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<qlonglong>("account");
    QTest::addColumn<double>("rate");
    AddEngineRows("its own rate", 624LL, 10.0);
    AddEngineRows("a plain flat-rate loan", 626LL, 0.0);
    // An account with no Amortization row has a rate of 0 rather than an error.
    AddEngineRows("no Amortization row", 101LL, 0.0);
}

void TestLoanQueries::loanRate() {
    QFETCH(QString, engine);
    QFETCH(qlonglong, account);
    QFETCH(double, rate);
    LoanState state;
    LoanContext ctx = LoanBooks::context(engine, state, Today);
    QCOMPARE(GetLoanRate(ctx, account), rate);
}

// Interest year 365. 622: 45,000 from its paid-up date 2068/04/01; 624: 66,000 from its loan
// date 2067/10/01 (its voucher has no paid-up date).
void TestLoanQueries::interestDue_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<qlonglong>("account");
    QTest::addColumn<QString>("asOf");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("interest");
    // 45,000 × 12 percent × 137 / 365 = 2026.85.
    AddEngineRows("137 days from the paid-up date", 622LL, QStringLiteral("2068/08/15"), 12.0,
                  QStringLiteral("2026.85"));
    // 66,000 × 10 percent × 306 / 365 = 5533.15.
    AddEngineRows("306 days from the loan date", 624LL, QStringLiteral("2068/08/01"), 10.0,
                  QStringLiteral("5533.15"));
    AddEngineRows("rate 0", 626LL, QStringLiteral("2068/06/20"), 0.0, QStringLiteral("0.00"));
    // Paid up to the as-of date, so no days are counted.
    AddEngineRows("paid up to the as-of date", 621LL, QStringLiteral("2068/11/01"), 12.0,
                  QStringLiteral("0.00"));
}

void TestLoanQueries::interestDue() {
    QFETCH(QString, engine);
    QFETCH(qlonglong, account);
    QFETCH(QString, asOf);
    QFETCH(double, rate);
    QFETCH(QString, interest);
    LoanState state;
    // The settings are not loaded here, so the interest year is set directly. The year in use is
    // the fixture's 2.
    state.currentYear = 2;
    state.settings.lPeriod = 365;
    LoanContext ctx = LoanBooks::context(engine, state, Today);
    QCOMPARE(Money(GetInterestDue(ctx, account, asOf, rate)), interest);
}

QTEST_GUILESS_MAIN(TestLoanQueries)
#include "tst_loanqueries.moc"
