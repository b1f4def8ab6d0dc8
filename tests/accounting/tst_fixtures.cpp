/*
 * Checks the fixture builders and the demo office against the reply path. Books with generated
 * members are written for each engine: for SQLite into a file, for PostgreSQL into a database on a
 * PostgresServer started for the test. The store's Settings row is then pointed at those books
 * before FunctAutoReply answers balance requests. Further tests check that books written with {0,
 * false} lack the SMS and Recharge columns, and that preparing the demo office twice still gives
 * one port, two key persons and answering books.
 */
#include "accounting/AccountingConnection.h"
#include "autoreply/FunctAutoReply.h"
#include "base/RecordHelpers.h"
#include "base/Sql.h"
#include "fixtures/DemoOffice.h"
#include "fixtures/FixtureFiles.h"
#include "gateway/AppContext.h"
#include "store/ConfigurationReader.h"
#include "store/KeyPersons.h"
#include "store/StoreSchema.h"
#include "support/AccountingFixtures.h"
#include "support/TestStore.h"

#include <QDir>
#include <QTest>

class TestFixtures : public QObject {
    Q_OBJECT

private slots:
    void generatedMembersLeaveTheDocumentedOnesAlone_data();
    void generatedMembersLeaveTheDocumentedOnesAlone();
    void booksBeforeTheFirstRegistration();
    void demoOfficeAnswersAndIsIdempotent();
};

namespace {

// The expected replies keep FunctAutoReply's exact spacing and its \r\n line break, so any change
// of format fails the comparisons.
const QString RamReply =
    QStringLiteral("Dear Sir/Mam\r\nA/C (101) Balance is Rs.  6300.00 Cr till date: 68/05/01.");
// Generated member 0: credits 100, 1400.25 and 4000.25, a debit of 2700.
const QString FirstGeneratedReply =
    QStringLiteral("Dear Sir/Mam\r\nA/C (100000) Balance is Rs.  2800.50 Cr till date: 68/06/04.");

// Asks FunctAutoReply for the BAL reply to one account from one mobile; the account is passed as a
// double.
QString Bal(AppContext& ctx, double account, const QString& mobile) {
    return FunctAutoReply(ctx.replies(), QStringLiteral("BAL"), account, mobile);
}

} // namespace

void TestFixtures::generatedMembersLeaveTheDocumentedOnesAlone_data() {
    QTest::addColumn<QString>("engine");
    for (const QString& engine : AccountingFixtures::engines())
        QTest::newRow(qPrintable(engine)) << engine;
}

void TestFixtures::generatedMembersLeaveTheDocumentedOnesAlone() {
    QFETCH(QString, engine);
    TestStore store;
    PostgresServer postgres;
    // The SQLite file is the default, replaced by the database name when the engine is PostgreSQL.
    QString database = store.dataDir() + QStringLiteral("/big.db");
    if (engine == QStringLiteral("PostgreSQL")) {
        QVERIFY2(postgres.start(), qPrintable(postgres.error()));
        postgres.createDatabase(QStringLiteral("big"));
        {
            const QSqlDatabase db = postgres.open(QStringLiteral("big"), QStringLiteral("writer"));
            CreateCooperativeFixture(db, {500, true});
        }
        // The writer connection was kept inside the block, so its QSqlDatabase copy is gone before
        // removeDatabase; otherwise Qt warns that the connection is still in use.
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        database = QStringLiteral("big");
    } else {
        WriteCooperativeFile(database, {2000, true});
    }
    // Engine selects which books the reply path opens; with no running server, the Server column
    // gets a dash and Database holds the SQLite file path.
    RunStatement(store.db(),
                 QStringLiteral("insert into Settings (Login, Server, [Database], UserName, "
                                "Password, Office, Exam, Engine) values ('Zek', ?, ?, ?, '', "
                                "'Office', 0, ?)"),
                 {postgres.running() ? postgres.server() : QStringLiteral("-"), database,
                  postgres.user(), engine});
    // A fixture member must still get its usual reply even though generated members were added.
    QCOMPARE(Bal(store.context(), 101, QStringLiteral("9841000001")), RamReply);
    QCOMPARE(Bal(store.context(), 100000, QStringLiteral("9860000000")), FirstGeneratedReply);
    // The same account asked from a different mobile gets an empty reply, since the balance
    // statement requires the member's own mobile.
    QCOMPARE(Bal(store.context(), 100000, QStringLiteral("9860000001")), QString());
    // Released so the accounting connection does not outlive this row's store.
    ReleaseAccountingConnection(store.context().accountingConnection);
}

void TestFixtures::booksBeforeTheFirstRegistration() {
    TestStore store;
    const QString file = store.dataDir() + QStringLiteral("/old.db");
    // The checks below show that books written this way have Mobile but neither SMS nor Recharge
    // in MasterAc.
    WriteCooperativeFile(file, {0, false});
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QVERIFY(HasColumn(db, QStringLiteral("MasterAc"), QStringLiteral("Mobile")));
        QVERIFY(!HasColumn(db, QStringLiteral("MasterAc"), QStringLiteral("SMS")));
        QVERIFY(!HasColumn(db, QStringLiteral("MasterAc"), QStringLiteral("Recharge")));
    }
    // Called after the block, once db has been destroyed, so no copy of the connection is left.
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
}

// The run command prepares its folder with the demo office, perhaps more than once.
void TestFixtures::demoOfficeAnswersAndIsIdempotent() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("office"));
    // Prepared twice with different ports: the port read back must be the second one, and there
    // must still be exactly two key persons.
    PrepareDemoOffice(folder, QStringLiteral("/dev/pts/77"));
    PrepareDemoOffice(folder, QStringLiteral("/dev/pts/78"));

    // A context built by hand with its own connection names, instead of a TestStore.
    AppContext ctx;
    ctx.dataDir = folder;
    ctx.storeConnection = QStringLiteral("demo office");
    ctx.accountingConnection = QStringLiteral("demo books");
    // The store must be open before ReadSettings, which reads through ctx.store().
    OpenStore(folder, ctx.storeConnection);
    QVERIFY(ReadSettings(ctx.store(), folder, ctx.config));
    const Configuration& config = ctx.config;
    QCOMPARE(config.StrLogin, QStringLiteral("Zek"));
    QCOMPARE(config.StrEngine, QStringLiteral("SQLite"));
    QCOMPARE(config.StrOffice, QStringLiteral("Demo Co-op"));
    QCOMPARE(config.StrDatabase, QDir(folder).filePath(DemoAccountingFile));
    QCOMPARE(config.StrPassword, QString());
    QCOMPARE(ReadPortSetting(ctx.store(), ctx.config), 1);
    QCOMPARE(ctx.config.StrPortName, QStringLiteral("/dev/pts/78"));

    QSqlQuery rows =
        RunQuery(ctx.store(), QStringLiteral("select SN, Mobile from KeyPerson order by SN"));
    QStringList keyPersons;
    while (rows.next())
        keyPersons.append(rows.value(0).toString() + u' ' + rows.value(1).toString());
    QCOMPARE(keyPersons,
             (QStringList{QStringLiteral("1 9841000010"), QStringLiteral("2 9841000011")}));
    // Both numbers are in KeyPerson, yet IsKeyPerson holds only for the first, as the demo office
    // sets them.
    QVERIFY(IsKeyPerson(ctx.store(), QStringLiteral("9841000010")));
    QVERIFY(!IsKeyPerson(ctx.store(), QStringLiteral("9841000011")));
    rows = RunQuery(ctx.store(), QStringLiteral("select Password from Settings"));
    QVERIFY(rows.next());
    QVERIFY(rows.value(0).toString() != config.StrPassword); // not kept in the clear
    QCOMPARE(Bal(ctx, 101, QStringLiteral("9841000001")), RamReply);
    // The query is reset before the connections are released and removed, so no open query still
    // holds the store.
    rows = QSqlQuery();
    ReleaseAccountingConnection(ctx.accountingConnection);
    QSqlDatabase::removeDatabase(ctx.storeConnection);
}

QTEST_GUILESS_MAIN(TestFixtures)
#include "tst_fixtures.moc"
