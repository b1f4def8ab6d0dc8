/*
 * Checks the daily report and the key-person lookup against fixture books. Each report or refusal
 * row goes through AddEngineRows, which receives every column except the leading engine one, so
 * the engine value is filled in outside this file. Every test builds a fresh TestStore. The shared
 * fixtures then write that store's settings for the chosen engine, book set and login, and the
 * test calls FunctDailyReport or IsKeyPerson and compares the result. The fixtures are built once,
 * in initTestCase, before any test runs.
 */
#include "accounting/AccountingConnection.h"
#include "autoreply/DailyReport.h"
#include "base/AppError.h"
#include "base/Sql.h"
#include "store/KeyPersons.h"
#include "support/AccountingFixtures.h"
#include "support/TestStore.h"

#include <QTest>
#include <memory>

using Books = AccountingFixtures::Books;

class TestDailyReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void reports_data();
    void reports();
    void refusals_data();
    void refusals();
    void unreachableBooksRaise();
    void keyPersons_data();
    void keyPersons();

private:
    // Created in initTestCase and reused by every test; each test points it at its own fresh
    // TestStore through use().
    std::unique_ptr<AccountingFixtures> fixtures_;
};

void TestDailyReport::initTestCase() {
    fixtures_ = std::make_unique<AccountingFixtures>();
    // Stops the run here if the fixture books could not be prepared, with the fixtures' own error
    // text, since every later test depends on them.
    QVERIFY2(fixtures_->ready(), qPrintable(fixtures_->error()));
}

void TestDailyReport::reports_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("report");
    // Category A lists each account that moved on the day with its debit and credit sums, each
    // part on its own CRLF-separated line; the account order differs between dates, deposits first
    // here and loans first on 2068/04/15.
    AddEngineRows("A: deposits, bank and cash moved", QStringLiteral("2068/05/01"),
                  QStringLiteral("A"),
                  QStringLiteral("Report on: 2068/05/01\r\nDEP:\r\n  Dr: 300.00\r\n  Cr: 5800.00"
                                 "\r\nBNK:\r\n  Dr: 5000.00\r\n  Cr: 0.00\r\nCAS:\r\n  Dr: 800.00"
                                 "\r\n  Cr: 300.00"));
    AddEngineRows("A: loans first", QStringLiteral("2068/04/15"), QStringLiteral("A"),
                  QStringLiteral("Report on: 2068/04/15\r\nLON:\r\n  Dr: 0.00\r\n  Cr: 10000.00"
                                 "\r\nDEP:\r\n  Dr: 0.00\r\n  Cr: 1000.00\r\nCAS:\r\n  Dr: 12500.00"
                                 "\r\n  Cr: 0.00"));
    AddEngineRows("A: only cash moved", QStringLiteral("2068/05/03"), QStringLiteral("A"),
                  QStringLiteral("Report on: 2068/05/03\r\nCAS:\r\n  Dr: 150.00\r\n  Cr: 0.00"));
    // A day with no entries still gets the header line, not an empty string, which is the reply
    // kept for refusals.
    AddEngineRows("A: a day without entries", QStringLiteral("2068/05/04"), QStringLiteral("A"),
                  QStringLiteral("Report on: 2068/05/04"));
    // The category letter is matched without regard to case; lower-case l below gives the same
    // answer as L.
    AddEngineRows("a: lower case", QStringLiteral("2068/05/03"), QStringLiteral("a"),
                  QStringLiteral("Report on: 2068/05/03\r\nCAS:\r\n  Dr: 150.00\r\n  Cr: 0.00"));
    // Categories S, D, L, B and C give one balance line with the side, Dr or Cr, after the amount.
    AddEngineRows("S: share capital", QStringLiteral("2068/05/05"), QStringLiteral("S"),
                  QStringLiteral("Report on: 2068/05/05\r\nSHR:1500.00 Cr"));
    AddEngineRows("D: deposits up to the day", QStringLiteral("2068/03/20"), QStringLiteral("D"),
                  QStringLiteral("Report on: 2068/03/20\r\nDEP:2100.00 Cr"));
    AddEngineRows("L: loans outstanding", QStringLiteral("2068/04/15"), QStringLiteral("L"),
                  QStringLiteral("Report on: 2068/04/15\r\nLON:90000.00 Dr"));
    // When debits and credits are equal the amount is 0.00 and the side reads Nil.
    AddEngineRows("L: equal sums", QStringLiteral("2067/12/30"), QStringLiteral("l"),
                  QStringLiteral("Report on: 2067/12/30\r\nLON:0.00 Nil"));
    // A date before the bank's first entry gives only the header, with no BNK BAL line.
    AddEngineRows("B: before the bank's first entry", QStringLiteral("2068/01/30"),
                  QStringLiteral("B"), QStringLiteral("Report on: 2068/01/30"));
    AddEngineRows("B: bank balance", QStringLiteral("2068/05/01"), QStringLiteral("B"),
                  QStringLiteral("Report on: 2068/05/01\r\nBNK BAL:55000.00 Dr"));
    AddEngineRows("C: cash balance", QStringLiteral("2068/05/05"), QStringLiteral("C"),
                  QStringLiteral("Report on: 2068/05/05\r\nCAS BAL:70934.50 Dr"));
}

void TestDailyReport::reports() {
    QFETCH(QString, engine);
    QFETCH(QString, date);
    QFETCH(QString, category);
    QFETCH(QString, report);
    TestStore store;
    // Points the fresh store at the cooperative books under login Zek; the SMS login is checked
    // among the refusals.
    fixtures_->use(store.db(), engine, Books::Cooperative, QStringLiteral("Zek"));
    QCOMPARE(FunctDailyReport(store.replies(), QStringLiteral("DTR"), date,
                              QStringLiteral("9841000010"), category),
             report);
}

void TestDailyReport::refusals_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("category");
    const QString zek = QStringLiteral("Zek");
    const QString dtr = QStringLiteral("DTR");
    const QString day = QStringLiteral("2068/05/01");
    // Each row here must make FunctDailyReport return an empty string rather than raise.
    AddEngineRows("category of two letters", zek, dtr, day, QStringLiteral("AB"));
    AddEngineRows("category with a full stop", zek, dtr, day, QStringLiteral("A."));
    AddEngineRows("unknown category", zek, dtr, day, QStringLiteral("X"));
    // DTR 2068.5.1 A cut ten characters after the command: the category comes out empty.
    AddEngineRows("date without leading zeros", zek, dtr, QStringLiteral("2068/5/1A"), QString());
    // Only DTR is answered; BAL gets no daily report even with a valid date and category.
    AddEngineRows("other command", zek, QStringLiteral("BAL"), day, QStringLiteral("A"));
    // The school login gets no daily report even for a well-formed DTR request.
    AddEngineRows("school login", QStringLiteral("SMS"), dtr, day, QStringLiteral("A"));
}

void TestDailyReport::refusals() {
    QFETCH(QString, engine);
    QFETCH(QString, login);
    QFETCH(QString, command);
    QFETCH(QString, date);
    QFETCH(QString, category);
    TestStore store;
    fixtures_->use(store.db(), engine, Books::Cooperative, login);
    QCOMPARE(
        FunctDailyReport(store.replies(), command, date, QStringLiteral("9841000010"), category),
        QString());
}

void TestDailyReport::unreachableBooksRaise() {
    TestStore store;
    // The settings point at a PostgreSQL server that cannot be reached, so opening the books
    // fails.
    RunStatement(store.db(),
                 QStringLiteral("insert into Settings (Login, Server, [Database], UserName, "
                                "Password, Office, Exam, Engine) values ('Zek', ?, 'coop', "
                                "'postgres', '', 'Office', 0, 'PostgreSQL')"),
                 {QStringLiteral("/nonexistent:5432")});
    try {
        // The empty mobile does not stop the call before it tries the books, so the connection
        // failure is what surfaces.
        FunctDailyReport(store.replies(), QStringLiteral("DTR"), QStringLiteral("2068/05/01"),
                         QString(), QStringLiteral("A"));
        QFAIL("no error");
    } catch (const AppError& error) {
        // Only an AppError carrying the Database number passes; any other exception type escapes
        // the catch and fails the test.
        QCOMPARE(error.number(), ErrorNumber::Database);
    }
}

void TestDailyReport::keyPersons_data() {
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<bool>("keyPerson");
    QTest::newRow("enabled") << QStringLiteral("9841000010") << true;
    QTest::newRow("enabled as a Jet store wrote it") << QStringLiteral("9841000012") << true;
    QTest::newRow("not enabled") << QStringLiteral("9841000011") << false;
    QTest::newRow("enabled flag Null") << QStringLiteral("9841000013") << false;
    QTest::newRow("unknown") << QStringLiteral("9841000099") << false;
    // The quote is not stripped, so the number cannot match 9841000010, and the lookup must answer
    // false rather than fail.
    QTest::newRow("a quote in the number") << QStringLiteral("98410'00010") << false;
}

void TestDailyReport::keyPersons() {
    QFETCH(QString, mobile);
    QFETCH(bool, keyPerson);
    TestStore store;
    // The Used values cover the ways the enabled flag is stored here: 1, 0, -1 and Null.
    const struct {
        int sn;
        const char* mobile;
        QVariant used;
    } rows[] = {{1, "9841000010", 1},
                {2, "9841000011", 0},
                {3, "9841000012", -1},
                {4, "9841000013", QVariant()}};
    for (const auto& row : rows)
        RunStatement(store.db(),
                     QStringLiteral("insert into KeyPerson (SN, [Name], Post, Mobile, Used) values "
                                    "(?, 'Key', 'Post', ?, ?)"),
                     {row.sn, QString::fromLatin1(row.mobile), row.used});
    // Both 1 and -1 count as enabled; 0, Null, an unknown number and a number with a quote do not.
    QCOMPARE(IsKeyPerson(store.db(), mobile), keyPerson);
}

QTEST_GUILESS_MAIN(TestDailyReport)
#include "tst_dailyreport.moc"
