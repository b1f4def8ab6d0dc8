/*
 * Checks the SQL that Dialect builds for each database engine. The SQL Server statements are piped
 * to a Python process running sqlglot to confirm they parse as T-SQL, and three of them are also
 * compared word for word. Each Dialect piece (case-blind like, joining texts, quoted names, bit
 * values, row limits, number binding) is then run against the fixture books of every engine in
 * AccountingFixtures::engines(). initTestCase builds the shared fixtures once. Each engine test
 * then opens a fresh TestStore, points it at the books with fixtures_->use, opens the accounting
 * connection and takes its Dialect from the store's configuration, so one expected value must hold
 * on every engine.
 */
#include "accounting/AccountingConnection.h"
#include "accounting/Dialect.h"
#include "accounting/MemberServices.h"
#include "accounting/ReplyStatements.h"
#include "base/Sql.h"
#include "support/AccountingFixtures.h"
#include "support/TestStore.h"

#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QTest>
#include <memory>

using Books = AccountingFixtures::Books;

// Qt Test runs each private slot as a test; a slot ending in _data fills the table that its
// namesake reads through QFETCH, once per row.
class TestDialect : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sqlServerStatementsParseAsTsql_data();
    void sqlServerStatementsParseAsTsql();
    void theTsqlCheckRejectsBrokenText();
    void sqlServerReceivesTheStatementsAsWritten_data();
    void sqlServerReceivesTheStatementsAsWritten();
    void piecesMeanTheSameOnEveryEngine_data();
    void piecesMeanTheSameOnEveryEngine();
    void anAddedBitColumnTakesTheFlagsAsWritten_data();
    void anAddedBitColumnTakesTheFlagsAsWritten();

private:
    // Made once in initTestCase and shared by every test row; each row only calls use() on it to
    // point a new store at its books.
    std::unique_ptr<AccountingFixtures> fixtures_;
};

namespace {

// Debian's interpreter carries python3-sqlglot; one earlier on the PATH may not.
QString Python() {
    // When the fixed path does not exist, whichever python3 the PATH finds is started; if none
    // starts, the check reports ran=false.
    const QString debian = QStringLiteral("/usr/bin/python3");
    return QFile::exists(debian) ? debian : QStringLiteral("python3");
}

// ran is false when the interpreter did not start, did not finish within the timeout or crashed.
// parsed is true only when it ran and exited with code 0, so an uncaught sqlglot parse error,
// which ends Python with a non-zero code, counts as not parsed.
struct ParseResult {
    bool ran = false;
    bool parsed = false;
    QString output;
};

// The statement goes in on standard input, so the SQL needs no quoting on a command line; the
// one-line script raises, and so exits non-zero, when sqlglot cannot read the text as tsql.
ParseResult ParseAsTsql(const QString& sql) {
    QProcess python;
    // Merging the channels puts sqlglot's error trace in the same stream that is read below, so a
    // failing row prints the reason.
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(Python(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlglot,sys; sqlglot.parse_one(sys.stdin.read(), "
                                 "read='tsql')")});
    ParseResult result;
    // Five seconds to start; if that fails, the default result has ran=false, which the tests
    // report as a missing interpreter.
    if (!python.waitForStarted(5000))
        return result;
    python.write(sql.toUtf8());
    // Closing the write channel ends sys.stdin.read() on the Python side; without it the script
    // would wait for input until the 20-second timeout.
    python.closeWriteChannel();
    result.ran = python.waitForFinished(20000) && python.exitStatus() == QProcess::NormalExit;
    result.parsed = result.ran && python.exitCode() == 0;
    // Read after the process has finished, so the whole merged output is there to use as the
    // failure message.
    result.output = QString::fromUtf8(python.readAll());
    return result;
}

// The one value a statement gives back, as text.
QString Single(const QSqlDatabase& books, const QString& sql, const QVariantList& values = {}) {
    // Only the first column of the first row is read; an empty result gives the literal "(no
    // row)", which the data tables use as an expected value.
    QSqlQuery query = RunQuery(books, sql, values);
    return query.next() ? query.value(0).toString() : QStringLiteral("(no row)");
}

} // namespace

void TestDialect::initTestCase() {
    // If the fixtures are not ready, QVERIFY2 fails initTestCase with their own error text, and Qt
    // Test then runs none of the other slots.
    fixtures_ = std::make_unique<AccountingFixtures>();
    QVERIFY2(fixtures_->ready(), qPrintable(fixtures_->error()));
}

void TestDialect::sqlServerStatementsParseAsTsql_data() {
    QTest::addColumn<QString>("sql");
    // Rows are named after each statement, so a failing parse shows which one it was; only the SQL
    // Server dialect is listed because the check asks sqlglot for tsql.
    for (const NamedStatement& statement : ReplyStatements(Dialect(Engine::SqlServer)))
        QTest::newRow(qPrintable(statement.name)) << statement.text;
    for (const NamedStatement& statement : PickerStatements(Dialect(Engine::SqlServer)))
        QTest::newRow(qPrintable(statement.name)) << statement.text;
}

void TestDialect::sqlServerStatementsParseAsTsql() {
    QFETCH(QString, sql);
    const ParseResult result = ParseAsTsql(sql);
    // A missing interpreter or sqlglot shows as ran=false, which keeps it apart from a statement
    // that does not parse.
    QVERIFY2(result.ran, "python3 with sqlglot (package python3-sqlglot) is needed");
    // The merged Python output, including sqlglot's message, becomes the failure text.
    QVERIFY2(result.parsed, qPrintable(result.output));
}

// Checks the check: text that is plainly broken must be refused, or passing statement rows would
// prove nothing.
void TestDialect::theTsqlCheckRejectsBrokenText() {
    const ParseResult result =
        ParseAsTsql(QStringLiteral("Select Top 3 from MasterAc Inner Join Where Order"));
    QVERIFY2(result.ran, "python3 with sqlglot (package python3-sqlglot) is needed");
    QVERIFY(!result.parsed);
}

// What SQL Server receives, word for word: "?" stands where each value is bound, and
// [Date] is quoted.
void TestDialect::sqlServerReceivesTheStatementsAsWritten_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // Expected texts are compared as exact strings, so even an extra space or a change of case in
    // the built SQL fails these rows.
    const Dialect sqlServer(Engine::SqlServer);
    QTest::newRow("balance")
        << BalanceStatement(sqlServer)
        << QStringLiteral(
               "Select MasterAc.Mcode,Acc.Accode,Max(Master.[Date]) as TDate,Sum(Master.Debit) as "
               "Dr,Sum(Master.Credit) as cr from MasterAc Inner Join Acc on MasterAc.Mcode=Acc.MID "
               "Inner Join Master on Acc.Accode=Master.Code Where Acc.Accode=? and MasterAc.SMS=1 "
               "and SMSBal=1 and Acc.Active=1 and MasterAc.Mobile=? Group by "
               "MasterAc.Mcode,Acc.Accode");
    QTest::newRow("mini statement")
        << MiniStatementStatement(sqlServer)
        << QStringLiteral(
               "Select Top 3 MasterAc.Mcode,Acc.Accode,Master.[Date],Master.Debit as "
               "Dr,Master.Credit as Cr from MasterAc Inner Join Acc on MasterAc.Mcode=Acc.MID "
               "Inner Join Master on Acc.Accode=Master.Code Where Acc.Accode=? and MasterAc.SMS=1 "
               "and SMSMini=1 and Acc.Active=1 and MasterAc.Mobile=? Order by Master.[Date] Desc");
    // UpToDay binds two values, the ledger name and the last day, and keeps entries whose date is
    // on or before that day through <=.
    QTest::newRow("ledger up to day")
        << LedgerTotalsStatement(sqlServer, LedgerPeriod::UpToDay)
        << QStringLiteral("Select Sum(Master.Debit) as Dr,Sum(Master.Credit) as cr from Ledger "
                          "Inner Join SubLedger on Ledger.Lcode=SubLedger.Lcode Inner Join Acc on "
                          "SubLedger.SubCode=Acc.SubCode Inner Join Master on "
                          "Acc.Accode=Master.Code Where Ledger.Name=? and Master.[Date]<=?");
}

void TestDialect::sqlServerReceivesTheStatementsAsWritten() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestDialect::piecesMeanTheSameOnEveryEngine_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("expected");
    // Every piece is checked on every engine against the same expected value; rows are named
    // "engine: piece" so a failure shows both.
    for (const QString& engine : AccountingFixtures::engines()) {
        auto row = [&](const char* piece, const char* expected) {
            QTest::addRow("%s: %s", qPrintable(engine), piece)
                << engine << QString::fromLatin1(piece) << QString::fromLatin1(expected);
        };
        // Expected values are what the cooperative fixture books hold; "(no row)" is the text
        // Single gives when nothing matches.
        row("like without regard to case", "Deposit Ledger");
        row("texts joined", "Ram Bahadur / RB");
        row("a reserved word as a name", "2068/04/01");
        row("bit true", "2");
        row("bit false", "103");
        row("row limit", "951");
        row("a whole number", "101");
        row("a fraction finds no whole code", "(no row)");
    }
}

void TestDialect::piecesMeanTheSameOnEveryEngine() {
    QFETCH(QString, engine);
    QFETCH(QString, piece);
    QFETCH(QString, expected);
    // A fresh TestStore for each row, so each engine's connection is opened and dropped within
    // that row.
    TestStore store;
    fixtures_->use(store.db(), engine, Books::Cooperative, QStringLiteral("Zek"));
    store.openAccounting();
    // The Dialect is taken from the configuration that use() wrote into the store, not from the
    // row's engine string.
    const Dialect d(EngineFor(store.config()));
    // Each piece is a lambda that runs only when its name is looked up, so a row executes just its
    // own statement.
    const QHash<QString, std::function<QString()>> pieces = {
        {QStringLiteral("like without regard to case"),
         [&] {
             // The bound pattern is in mixed case, so the ledger is found only if likeNoCase
             // matches without regard to case on that engine.
             return Single(store.accounting(),
                           QStringLiteral("select Name from Ledger where ") +
                               d.likeNoCase(QStringLiteral("Name")),
                           {QStringLiteral("dEPOSIT%")});
         }},
        {QStringLiteral("texts joined"),
         [&] {
             // The separator is passed as an SQL literal with its own quotes, and concat joins the
             // three expressions in the order given.
             return Single(store.accounting(),
                           QStringLiteral("select ") +
                               d.concat({QStringLiteral("Name"), QStringLiteral("' / '"),
                                         QStringLiteral("Alias")}) +
                               QStringLiteral(" from Acc where Accode=101"));
         }},
        {QStringLiteral("a reserved word as a name"),
         [&] {
             // d.name quotes Date as the engine needs; the SQL Server texts above show it as
             // [Date].
             return Single(store.accounting(),
                           QStringLiteral("select Master.") + d.name(QStringLiteral("Date")) +
                               QStringLiteral(" from Master where Code=101 and Credit=500"));
         }},
        {QStringLiteral("bit true"),
         [&] {
             // Using is quoted through d.name too, and the flag is compared with the engine's own
             // spelling of true.
             return Single(store.accounting(), QStringLiteral("select Sn from YearSetting where ") +
                                                   d.name(QStringLiteral("Using")) + u'=' +
                                                   d.trueValue());
         }},
        {QStringLiteral("bit false"),
         [&] {
             return Single(store.accounting(),
                           QStringLiteral("select Accode from Acc where Active=") + d.falseValue());
         }},
        {QStringLiteral("row limit"),
         [&] {
             // top(1) goes before the column list and limit(1) after the ORDER BY, each where its
             // engine puts a row limit; with descending order the first row read is the highest
             // Accode.
             return Single(store.accounting(),
                           QStringLiteral("select ") + d.top(1) +
                               QStringLiteral("Accode from Acc order by Accode desc") + d.limit(1));
         }},
        {QStringLiteral("a whole number"),
         [&] {
             // d.number() is the placeholder for a numeric value; 101.0 is bound as a double and
             // must still match the whole code 101.
             return Single(store.accounting(),
                           QStringLiteral("select Accode from Acc where Accode=") + d.number(),
                           {101.0});
         }},
        {QStringLiteral("a fraction finds no whole code"),
         [&] {
             // 101.4 must be neither rounded nor cut to 101 on any engine, so Single returns "(no
             // row)".
             return Single(store.accounting(),
                           QStringLiteral("select Accode from Acc where Accode=") + d.number(),
                           {101.4});
         }},
    };
    // pieces.value gives an empty std::function for a name not in the table, and calling that
    // throws std::bad_function_call.
    QCOMPARE(pieces.value(piece)(), expected);
}

void TestDialect::anAddedBitColumnTakesTheFlagsAsWritten_data() {
    QTest::addColumn<QString>("engine");
    for (const QString& engine : AccountingFixtures::engines())
        QTest::newRow(qPrintable(engine)) << engine;
}

// The gateway adds its service columns and writes 1 or 0 into them (SMS=1 and so on).
void TestDialect::anAddedBitColumnTakesTheFlagsAsWritten() {
    QFETCH(QString, engine);
    TestStore store;
    fixtures_->use(store.db(), engine, Books::Cooperative, QStringLiteral("Zek"));
    store.openAccounting();
    const Dialect d(EngineFor(store.config()));
    const QString books = store.context().accountingConnection;
    // The flag column takes its type from d.bitType(), so the plain 1 and 0 inserted below test
    // that each engine's bit type accepts them.
    RunAccountingDefinition(books, QStringLiteral("create temp table flags (n int, f ") +
                                       d.bitType() + u')');
    // The rows are written with the literals 1 and 0, while the selects compare against
    // trueValue() and falseValue().
    RunQuery(store.accounting(), QStringLiteral("insert into flags (n, f) values (1, 1), (2, 0)"));
    QCOMPARE(
        Single(store.accounting(), QStringLiteral("select n from flags where f=") + d.trueValue()),
        QStringLiteral("1"));
    QCOMPARE(
        Single(store.accounting(), QStringLiteral("select n from flags where f=") + d.falseValue()),
        QStringLiteral("2"));
    // This drop is skipped when a QCOMPARE above fails, because QCOMPARE returns from the test
    // function.
    RunAccountingDefinition(books, QStringLiteral("drop table flags"));
}

QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
