// What the database settings window does to and reads from the books: the system's columns, the
// examinations, the server's database list, and connections of a job's own.
#include "accounting/AccountingConnection.h"
#include "accounting/DatabaseList.h"
#include "accounting/Examinations.h"
#include "accounting/OwnConnection.h"
#include "accounting/ServiceColumns.h"
#include "base/AppError.h"
#include "base/Sql.h"
#include "fixtures/FixtureFiles.h"
#include "fixtures/FixtureSql.h"
#include "support/AccountingFixtures.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

using Books = AccountingFixtures::Books;

// Each test works on its own copy of the books from freshBooks, so dropping or adding columns in
// one row never leaks into another.
class TestSettingBooks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void statementsInEachEnginesTypes_data();
    void statementsInEachEnginesTypes();
    void columnsAreAddedWhereMissing_data();
    void columnsAreAddedWhereMissing();
    void examinations_data();
    void examinations();
    void databaseListOfAServer();
    void ownConnectionLeavesNothingBehind();
    void ownConnectionWorksOnAPoolThread();

private:
    // A configuration reaching a fresh copy of the books on the engine, as the window would.
    Configuration freshBooks(const QString& engine, Books books);

    // Created in initTestCase and supplies the PostgreSQL server that non-SQLite copies are made
    // on.
    std::unique_ptr<AccountingFixtures> fixtures_;
    // SQLite copies are written here, and the directory and its files are removed when the test
    // object is destroyed.
    QTemporaryDir dir_;
    // Counts the copies so each gets a distinct name, books1, books2 and so on, across every row
    // of every test, and PostgreSQL databases never collide.
    int copies_ = 0;
};

namespace {

// The seven service columns of MasterAc, in the order the expected strings list their values.
const QStringList MemberColumns = {"SMS",    "SMSBal", "SMSMini", "SMSAc",
                                   "PerSMS", "ASMS",   "Recharge"};

// Every member's values of the columns, "a,b,c" per member in Mcode order.
QStringList MemberValues(const AccountingSession& session, const QStringList& columns) {
    // Ordering by Mcode makes indexes 0, 1 and 7 in the callers the same members on every engine.
    QSqlQuery rows = session.run(QStringLiteral("select ") + columns.join(u',') +
                                 QStringLiteral(" from MasterAc order by Mcode"));
    QStringList out;
    while (rows.next()) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i)
            values.append(rows.value(i).isNull() ? QStringLiteral("null")
                                                 : QString::number(rows.value(i).toDouble()));
        out.append(values.join(u','));
    }
    return out;
}

} // namespace

void TestSettingBooks::initTestCase() {
    fixtures_ = std::make_unique<AccountingFixtures>();
    // Aborts the whole test case with the fixtures' own error if they could not be prepared.
    QVERIFY2(fixtures_->ready(), qPrintable(fixtures_->error()));
}

Configuration TestSettingBooks::freshBooks(const QString& engine, Books books) {
    // The first call names its copy books1 and the second books2.
    const QString name = QStringLiteral("books%1").arg(++copies_);
    Configuration config;
    // The login type follows the kind of books: Zek for cooperative books, SMS for school books.
    config.StrLogin = books == Books::Cooperative ? QStringLiteral("Zek") : QStringLiteral("SMS");
    config.StrEngine = engine;
    // SQLite books are a fresh file in the temporary directory, so no server is involved and the
    // configuration is returned at once.
    if (engine == QStringLiteral("SQLite")) {
        config.StrDatabase = dir_.filePath(name + QStringLiteral(".db"));
        if (books == Books::Cooperative)
            WriteCooperativeFile(config.StrDatabase);
        else
            WriteSchoolFile(config.StrDatabase);
        return config;
    }
    const PostgresServer& server = fixtures_->postgres();
    server.createDatabase(name);
    {
        const QSqlDatabase db = server.open(name, QStringLiteral("writer"));
        if (books == Books::Cooperative)
            CreateCooperativeFixture(db);
        else
            CreateSchoolFixture(db);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    config.StrServer = server.server();
    config.StrUserName = server.user();
    config.StrDatabase = name;
    return config;
}

void TestSettingBooks::statementsInEachEnginesTypes_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("expected");
    // SQL Server adds every column in one Alter, with bit for flags and Float for PerSMS and ASMS,
    // then zeroes them in one Update.
    QTest::newRow("SQL Server, all of them")
        << int(Engine::SqlServer) << "MasterAc" << MemberColumns
        << QStringList{"Alter Table MasterAc Add SMS bit,SMSBal bit,SMSMini bit,SMSAc bit,"
                       "PerSMS Float,ASMS Float,Recharge bit",
                       "Update MasterAc set SMS=0,SMSBal=0,SMSMini=0,SMSAc=0,PerSMS=0,ASMS=0,"
                       "Recharge=0"};
    QTest::newRow("SQL Server, Recharge alone")
        << int(Engine::SqlServer) << "MasterAc" << QStringList{"Recharge"}
        << QStringList{"Alter Table MasterAc Add Recharge bit", "Update MasterAc set Recharge=0"};
    // PostgreSQL repeats "Add" for each column and uses smallint where SQL Server uses bit, and
    // double precision for Float.
    QTest::newRow("PostgreSQL") << int(Engine::PostgreSQL) << "MasterAc"
                                << QStringList{"SMSAc", "PerSMS"}
                                << QStringList{"Alter Table MasterAc Add SMSAc smallint, Add "
                                               "PerSMS double precision",
                                               "Update MasterAc set SMSAc=0,PerSMS=0"};
    // For Access, "Add column" is used, and the school books keep the flag on Details.
    QTest::newRow("Access school")
        << int(Engine::Access) << "Details" << QStringList{"SMS"}
        << QStringList{"Alter Table Details Add column SMS bit", "Update Details set SMS=0"};
    // SQLite gets one Alter per column, then a single Update for all of them.
    QTest::newRow("SQLite, a column a statement")
        << int(Engine::SQLite) << "MasterAc" << QStringList{"SMS", "ASMS"}
        << QStringList{"Alter Table MasterAc Add column SMS bit",
                       "Alter Table MasterAc Add column ASMS Float",
                       "Update MasterAc set SMS=0,ASMS=0"};
}

void TestSettingBooks::statementsInEachEnginesTypes() {
    QFETCH(int, engine);
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, expected);
    QCOMPARE(ServiceColumnStatements(static_cast<Engine>(engine), table, columns), expected);
}

void TestSettingBooks::columnsAreAddedWhereMissing_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("expected"); // members 1, 2 and 8 after the Connect
    const QString zeros = QStringLiteral("0,0,0,0,0,0,0");
    // With all seven columns dropped, every member reads 0 everywhere, because each added column
    // is zeroed for every member.
    AddEngineRows("before the first registration", MemberColumns, QStringList{zeros, zeros, zeros});
    // With only Recharge re-added, members 1 and 2 keep their values, and member 8, whose columns
    // were Null, gets 0 in Recharge alone.
    AddEngineRows("Recharge missing", QStringList{"Recharge"},
                  QStringList{"1,1,1,1,1.5,100,0", "1,0,1,0,0,0,0",
                              "null,null,null,null,null,"
                              "null,0"});
    // With nothing missing, nothing is zeroed, so member 8 stays Null throughout.
    AddEngineRows(
        "nothing missing", QStringList{},
        QStringList{"1,1,1,1,1.5,100,0", "1,0,1,0,0,0,0", "null,null,null,null,null,null,null"});
}

// Members keep what they had; only an added column is set to 0, for every member.
void TestSettingBooks::columnsAreAddedWhereMissing() {
    QFETCH(QString, engine);
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, expected);
    // The dropped columns put these books back into the state they are in before registration.
    const OwnConnection books(freshBooks(engine, Books::Cooperative));
    for (const QString& column : dropped)
        RunAccountingDefinition(books.session().connection,
                                QStringLiteral("alter table MasterAc drop column ") + column);
    AddServiceColumns(books.session(), true);
    // The lower-case "masterac" shows the check must find a column whatever case the engine
    // reports for the table.
    for (const QString& column : MemberColumns)
        QVERIFY2(BooksHaveColumn(books.session(), QStringLiteral("masterac"), column),
                 qPrintable(column));
    const QStringList values = MemberValues(books.session(), MemberColumns);
    // QList::value gives an empty string for a missing index, so too few members fail the
    // comparison instead of crashing.
    QCOMPARE(QStringList({values.value(0), values.value(1), values.value(7)}), expected);
    // A second Connect finds everything in place.
    AddServiceColumns(books.session(), true);
    QCOMPARE(MemberValues(books.session(), MemberColumns), values);
}

void TestSettingBooks::examinations_data() {
    QTest::addColumn<QString>("engine");
    // One row for each engine the fixtures offer.
    for (const QString& engine : AccountingFixtures::engines())
        QTest::newRow(qPrintable(engine)) << engine;
}

void TestSettingBooks::examinations() {
    QFETCH(QString, engine);
    const OwnConnection books(freshBooks(engine, Books::School));
    // The school books keep SMS on Details; dropping it makes AddServiceColumns add it back.
    RunAccountingDefinition(books.session().connection,
                            QStringLiteral("alter table Details drop column SMS"));
    AddServiceColumns(books.session(), false);
    QVERIFY(BooksHaveColumn(books.session(), QStringLiteral("Details"), QStringLiteral("sms")));
    // A distinct query returning exactly one row, holding 0, shows that every Details row was set
    // to 0.
    QSqlQuery flags = books.session().run(QStringLiteral("select distinct SMS from Details"));
    QVERIFY(flags.next());
    QCOMPARE(flags.value(0).toInt(), 0);
    QVERIFY(!flags.next());

    const QList<Examination> examinations = ReadExaminations(books.session());
    QCOMPARE(examinations.size(), 2);
    QCOMPARE(examinations[1].sn, 2);
    QCOMPARE(examinations[1].name, QStringLiteral("Second Terminal"));
    // An unknown serial gives an empty name. The serial lookup ignores case and gives 0 when the
    // name is absent.
    QCOMPARE(ExaminationName(books.session(), 1), QStringLiteral("First Terminal"));
    QCOMPARE(ExaminationName(books.session(), 9), QString());
    QCOMPARE(ExaminationSerial(examinations, QStringLiteral("second terminal")), 2);
    QCOMPARE(ExaminationSerial(examinations, QStringLiteral("Final")), 0);
}

void TestSettingBooks::databaseListOfAServer() {
    Configuration server;
    server.StrLogin = QStringLiteral("Zek");
    server.StrEngine = QStringLiteral("PostgreSQL");
    server.StrServer = fixtures_->postgres().server();
    server.StrUserName = fixtures_->postgres().user();
    // The server's list holds both fixture databases but not template0.
    const QStringList names = ListDatabases(server);
    QVERIFY2(names.contains(QStringLiteral("coop")) && names.contains(QStringLiteral("school")),
             qPrintable(names.join(u' ')));
    QVERIFY(!names.contains(QStringLiteral("template0")));
    // SQLite has no server to list, so the list is empty rather than an error. An unknown user
    // instead raises AppError.
    server.StrEngine = QStringLiteral("SQLite");
    QCOMPARE(ListDatabases(server), QStringList());
    server.StrEngine = QStringLiteral("PostgreSQL");
    server.StrUserName = QStringLiteral("nobody");
    QVERIFY_THROWS_EXCEPTION(AppError, ListDatabases(server));
}

void TestSettingBooks::ownConnectionLeavesNothingBehind() {
    const QStringList before = QSqlDatabase::connectionNames();
    Configuration missing;
    missing.StrLogin = QStringLiteral("Zek");
    missing.StrEngine = QStringLiteral("SQLite");
    missing.StrDatabase = dir_.filePath(QStringLiteral("none.db"));
    // A missing SQLite file raises instead of being created empty, as the next check confirms.
    QVERIFY_THROWS_EXCEPTION(AppError, OwnConnection{missing});
    QVERIFY(!QFile::exists(missing.StrDatabase)); // nothing was created in its place
    {
        const OwnConnection books(freshBooks(QStringLiteral("SQLite"), Books::Cooperative));
        // While alive, the connection is registered under session().connection. Its destruction
        // removes it, so the list of names returns to what it was before.
        QVERIFY(QSqlDatabase::connectionNames().contains(books.session().connection));
    }
    QCOMPARE(QSqlDatabase::connectionNames(), before);
}

void TestSettingBooks::ownConnectionWorksOnAPoolThread() {
    const Configuration config = freshBooks(QStringLiteral("PostgreSQL"), Books::Cooperative);
    // OwnConnection is built inside the pool thread, so its connection is created and used on that
    // thread, as Qt requires for database connections.
    QFuture<QStringList> future = QtConcurrent::run([config] {
        const OwnConnection books(config);
        AddServiceColumns(books.session(), true);
        return MemberValues(books.session(), {QStringLiteral("SMS")});
    });
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 5000);
    // Member 1's SMS still reads 1 after AddServiceColumns run from the pool thread.
    QCOMPARE(future.result().value(0), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestSettingBooks)
#include "tst_settingbooks.moc"
