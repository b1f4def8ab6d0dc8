/*
 * Tests FunctAutoReply, which answers an SMS command for an account number and sender mobile from
 * the accounting books that the settings store points at. Each test makes a TestStore, points its
 * Settings at cooperative or school books on an engine through the fixtures, and compares either
 * the reply text or the AppError number. The rows cover which requests are answered and which get
 * an empty string. Later tests check how the accounting connection kept by the store is reused,
 * replaced when settings change, and reopened after the server drops it.
 */
#include "accounting/AccountingConnection.h"
#include "autoreply/FunctAutoReply.h"
#include "base/AppError.h"
#include "base/Sql.h"
#include "support/AccountingFixtures.h"
#include "support/TestStore.h"

#include <QTest>
#include <memory>

using Books = AccountingFixtures::Books;

class TestCooperativeReplies : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void replies_data();
    void replies();
    void nullAmountRaises_data();
    void nullAmountRaises();
    void withoutSettingsThereIsNoReply();
    void otherLoginTypesDoNotAnswerBal_data();
    void otherLoginTypesDoNotAnswerBal();
    void unreachableBooksRaise_data();
    void unreachableBooksRaise();
    void changedSettingsTakeEffectAtTheNextReply();
    void lostServerConnectionIsReplacedAtTheNextReply();

private:
    // Built once in initTestCase and shared by every test. unreachableBooksRaise_data reads its
    // server too, which works because initTestCase runs before any data function.
    std::unique_ptr<AccountingFixtures> fixtures_;
};

namespace {

// The opening line of BAL replies that report a balance. MST replies and the "0.00 N" reply have
// no greeting.
const QString Greeting = QStringLiteral("Dear Sir/Mam\r\n");

} // namespace

void TestCooperativeReplies::initTestCase() {
    fixtures_ = std::make_unique<AccountingFixtures>();
    QVERIFY2(fixtures_->ready(), qPrintable(fixtures_->error()));
}

void TestCooperativeReplies::replies_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("command");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("reply");
    const QString ram = QStringLiteral("9841000001");
    const QString krishna = QStringLiteral("9841000005");
    const QString bal = QStringLiteral("BAL");
    const QString mst = QStringLiteral("MST");

    // A balance shows two spaces after "Rs.", two decimals, and Cr for credit or Dr for debit,
    // followed by a date.
    AddEngineRows("BAL in credit", bal, 101.0, ram,
                  Greeting +
                      QStringLiteral("A/C (101) Balance is Rs.  6300.00 Cr till date: 68/05/01."));
    AddEngineRows("BAL written in lower case", QStringLiteral("bal"), 101.0, ram,
                  Greeting +
                      QStringLiteral("A/C (101) Balance is Rs.  6300.00 Cr till date: 68/05/01."));
    AddEngineRows("BAL in debit", bal, 504.0, krishna,
                  Greeting +
                      QStringLiteral("A/C (504) Balance is Rs.  200.00 Dr till date: 68/05/01."));
    AddEngineRows("BAL with paisa", bal, 602.0, QStringLiteral("9841000006"),
                  Greeting +
                      QStringLiteral("A/C (602) Balance is Rs.  1234.50 Cr till date: 68/05/05."));
    AddEngineRows("BAL of a share account", bal, 102.0, ram,
                  Greeting +
                      QStringLiteral("A/C (102) Balance is Rs.  1000.00 Cr till date: 68/01/05."));
    // When debits equal credits, or the only entry is zero, the whole reply is "0.00 N".
    AddEngineRows("BAL debits equal credits", bal, 501.0, krishna, QStringLiteral("0.00 N"));
    AddEngineRows("BAL of one zero entry", bal, 502.0, krishna, QStringLiteral("0.00 N"));
    // The sender must match the stored mobile exactly, +977 prefix included. The same digits
    // without the prefix get no reply in the next row.
    AddEngineRows(
        "BAL from the number exactly as stored", bal, 301.0, QStringLiteral("+9779841000003"),
        Greeting + QStringLiteral("A/C (301) Balance is Rs.  2000.00 Cr till date: 68/05/05."));

    AddEngineRows("BAL stored number differs from the sender", bal, 301.0,
                  QStringLiteral("9841000003"), QString());
    // Each of these requests gets an empty string, not an error.
    AddEngineRows("BAL member not enrolled", bal, 401.0, QStringLiteral("9841000004"), QString());
    AddEngineRows("BAL not allowed to the member", bal, 201.0, QStringLiteral("9841000002"),
                  QString());
    AddEngineRows("BAL inactive account", bal, 103.0, ram, QString());
    AddEngineRows("BAL someone else's account", bal, 101.0, QStringLiteral("9841000002"),
                  QString());
    AddEngineRows("BAL account without entries", bal, 503.0, krishna, QString());
    AddEngineRows("BAL unknown account", bal, 999.0, ram, QString());
    // The number is neither rounded nor truncated, so 101.5 and 100.6 both miss account 101.
    AddEngineRows("BAL a fraction of an account code", bal, 101.5, ram, QString());
    AddEngineRows("BAL a fraction just below a code", bal, 100.6, ram, QString());
    // Commands other than BAL and MST get no reply.
    AddEngineRows("other command", QStringLiteral("RCH"), 101.0, ram, QString());

    // MST gives the account line, then up to three entries, newest first, each as date, C or D,
    // and amount. An entry with debit and credit both 0 shows as C 0.00.
    AddEngineRows("MST three newest entries", mst, 101.0, ram,
                  QStringLiteral("A/C: 101\r\n68.05.01 C 5000.00\r\n68.04.28 D 200.00\r\n"
                                 "68.04.15 C 1000.00"));
    AddEngineRows("MST written in lower case", QStringLiteral("mst"), 501.0, krishna,
                  QStringLiteral("A/C: 501\r\n68.03.20 D 700.00\r\n68.03.01 C 700.00"));
    AddEngineRows("MST one entry", mst, 201.0, QStringLiteral("9841000002"),
                  QStringLiteral("A/C: 201\r\n68.05.01 C 800.00"));
    AddEngineRows("MST entry of debit and credit 0", mst, 502.0, krishna,
                  QStringLiteral("A/C: 502\r\n68.05.02 C 0.00"));
    AddEngineRows("MST not allowed to the member", mst, 602.0, QStringLiteral("9841000006"),
                  QString());
    AddEngineRows("MST account without entries", mst, 503.0, krishna, QString());
    AddEngineRows("MST member not enrolled", mst, 401.0, QStringLiteral("9841000004"), QString());
    AddEngineRows("MST inactive account", mst, 103.0, ram, QString());
}

void TestCooperativeReplies::replies() {
    QFETCH(QString, engine);
    QFETCH(QString, command);
    QFETCH(double, number);
    QFETCH(QString, mobile);
    QFETCH(QString, reply);
    TestStore store;
    // Points the store's settings at the cooperative books on this engine under the Zek login.
    fixtures_->use(store.db(), engine, Books::Cooperative, QStringLiteral("Zek"));
    QCOMPARE(FunctAutoReply(store.replies(), command, number, mobile), reply);
}

void TestCooperativeReplies::nullAmountRaises_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("command");
    AddEngineRows("BAL", QStringLiteral("BAL"));
    AddEngineRows("MST", QStringLiteral("MST"));
}

// Account 505 has an entry whose debit is Null: no reply is made up from it.
void TestCooperativeReplies::nullAmountRaises() {
    QFETCH(QString, engine);
    QFETCH(QString, command);
    TestStore store;
    fixtures_->use(store.db(), engine, Books::Cooperative, QStringLiteral("Zek"));
    try {
        FunctAutoReply(store.replies(), command, 505, QStringLiteral("9841000005"));
        QFAIL("no error");
    } catch (const AppError& error) {
        // The number must be InvalidUseOfNull, which separates a Null amount from books that
        // cannot be reached.
        QCOMPARE(error.number(), ErrorNumber::InvalidUseOfNull);
    }
}

void TestCooperativeReplies::withoutSettingsThereIsNoReply() {
    // A fresh store has no settings, and the result is an empty reply rather than an error.
    TestStore store;
    QCOMPARE(
        FunctAutoReply(store.replies(), QStringLiteral("BAL"), 101, QStringLiteral("9841000001")),
        QString());
}

void TestCooperativeReplies::otherLoginTypesDoNotAnswerBal_data() {
    QTest::addColumn<QString>("login");
    QTest::newRow("school") << QStringLiteral("SMS");
    QTest::newRow("cable") << QStringLiteral("Cable");
    QTest::newRow("none") << QStringLiteral("N/A");
}

void TestCooperativeReplies::otherLoginTypesDoNotAnswerBal() {
    QFETCH(QString, login);
    TestStore store;
    // The same cooperative books give no BAL reply under any of these other login types.
    fixtures_->use(store.db(), QStringLiteral("SQLite"), Books::Cooperative, login);
    QCOMPARE(
        FunctAutoReply(store.replies(), QStringLiteral("BAL"), 101, QStringLiteral("9841000001")),
        QString());
}

void TestCooperativeReplies::unreachableBooksRaise_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("database");
    // Three ways the books can be out of reach: a missing file, a missing database and a server
    // that cannot be reached.
    QTest::newRow("SQLite file missing") << QStringLiteral("SQLite") << QStringLiteral("-")
                                         << QStringLiteral("/nonexistent/books.db");
    QTest::newRow("PostgreSQL database missing")
        << QStringLiteral("PostgreSQL") << fixtures_->postgres().server()
        << QStringLiteral("nosuchbooks");
    QTest::newRow("PostgreSQL server missing")
        << QStringLiteral("PostgreSQL") << QStringLiteral("/nonexistent:5432")
        << QStringLiteral("coop");
}

void TestCooperativeReplies::unreachableBooksRaise() {
    QFETCH(QString, engine);
    QFETCH(QString, server);
    QFETCH(QString, database);
    TestStore store;
    // The Settings row is written directly, so it can point at books the fixtures never created.
    RunStatement(store.db(),
                 QStringLiteral("insert into Settings (Login, Server, [Database], UserName, "
                                "Password, Office, Exam, Engine) values ('Zek', ?, ?, "
                                "'postgres', '', 'Office', 0, ?)"),
                 {server, database, engine});
    try {
        FunctAutoReply(store.replies(), QStringLiteral("BAL"), 101, QStringLiteral("9841000001"));
        QFAIL("no error");
    } catch (const AppError& error) {
        // Every case surfaces as ErrorNumber::Database, and the failed connection is not left open
        // in the store.
        QCOMPARE(error.number(), ErrorNumber::Database);
    }
    QVERIFY(!store.accounting().isOpen());
}

// The builders reload the configuration for every reply: settings saved between two messages
// decide the second reply, and an unchanged configuration keeps the open connection.
void TestCooperativeReplies::changedSettingsTakeEffectAtTheNextReply() {
    TestStore store;
    fixtures_->use(store.db(), QStringLiteral("SQLite"), Books::Cooperative, QStringLiteral("Zek"));
    const QString expected =
        Greeting + QStringLiteral("A/C (101) Balance is Rs.  6300.00 Cr till date: 68/05/01.");
    QCOMPARE(
        FunctAutoReply(store.replies(), QStringLiteral("BAL"), 101, QStringLiteral("9841000001")),
        expected);
    // A temporary table exists only on the connection that made it, so it marks which connection
    // answers the next reply.
    RunStatement(store.accounting(), QStringLiteral("create temp table Marker (x int)"));
    QCOMPARE(
        FunctAutoReply(store.replies(), QStringLiteral("BAL"), 101, QStringLiteral("9841000001")),
        expected);
    // Still the connection that holds the temporary table: it was kept, not reopened.
    RunQuery(store.accounting(), QStringLiteral("select count(*) from temp.Marker"));

    // Changing to school books under the SMS login changes the configuration, so the connection is
    // reopened. FD for member 4 answers from the school books, and the marker table is gone.
    fixtures_->use(store.db(), QStringLiteral("SQLite"), Books::School, QStringLiteral("SMS"));
    QCOMPARE(FunctAutoReply(store.replies(), QStringLiteral("FD"), 4, QString()),
             QStringLiteral("Bill Rs: 0.00\r\nPaid Rs: 0.00\r\nDues Rs: 0.00\r\n"
                            "Thanks for your kind coop."));
    QVERIFY_THROWS_EXCEPTION(
        AppError, RunQuery(store.accounting(), QStringLiteral("select count(*) from temp.Marker")));
}

// A server that dropped the connection (restart, network) costs one reply, not every later one.
void TestCooperativeReplies::lostServerConnectionIsReplacedAtTheNextReply() {
    TestStore store;
    fixtures_->use(store.db(), QStringLiteral("PostgreSQL"), Books::Cooperative,
                   QStringLiteral("Zek"));
    const QString expected = QStringLiteral("0.00 N");
    QCOMPARE(
        FunctAutoReply(store.replies(), QStringLiteral("BAL"), 501, QStringLiteral("9841000005")),
        expected);
    {
        const QSqlDatabase admin =
            fixtures_->postgres().open(QStringLiteral("postgres"), QStringLiteral("admin"));
        // Ending the server processes for coop cuts off the store's open connection from the
        // server's side.
        RunQuery(admin, QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                       "where datname = 'coop'"));
    }
    // Called after the block has released the admin handle.
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    // The first reply after the drop raises. The next one opens a new connection and answers as
    // before.
    QVERIFY_THROWS_EXCEPTION(AppError, FunctAutoReply(store.replies(), QStringLiteral("BAL"), 501,
                                                      QStringLiteral("9841000005")));
    QCOMPARE(
        FunctAutoReply(store.replies(), QStringLiteral("BAL"), 501, QStringLiteral("9841000005")),
        expected);
}

QTEST_GUILESS_MAIN(TestCooperativeReplies)
#include "tst_cooperativereplies.moc"
