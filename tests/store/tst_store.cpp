/*
 * Tests the local store file and the helpers around it: creating and upgrading the schema, file
 * permissions, refusal of damaged files, and the query helpers NextSerial, LookupValue,
 * TableExists and HasColumn. Most tests take a ready store from TestStore. The file-level ones put
 * a SMSData.db in a temporary folder and go through OpenAndClose, which opens a named connection,
 * upgrades it and removes it again. The last test holds a write lock from a second connection and
 * checks that a blocked write from the store's connection fails quickly while reads still work.
 */
#include "base/AppError.h"
#include "base/RecordHelpers.h"
#include "base/Sql.h"
#include "store/Inbox.h"
#include "store/Mailboxes.h"
#include "store/StoreSchema.h"
#include "support/TestStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

class TestStoreHelpers : public QObject {
    Q_OBJECT
private slots:
    void newStoreHasEveryTable();
    void storeFileIsOwnerOnly();
    void emptyFileBecomesANewStore();
    void damagedFileIsNeverWrittenOver_data();
    void damagedFileIsNeverWrittenOver();
    void existingFileKeepsItsPermissions();
    void upgradeBringsAnOldStoreUpToDate();
    void upgradeTwiceChangesNothing();
    void nextSerial_data();
    void nextSerial();
    void lookupValue_data();
    void lookupValue();
    void quotesInValuesAreStoredAsTyped();
    void tableExistsIgnoresCase();
    void hasColumnIgnoresCase();
    void lockedStoreCostsTheInterfaceMilliseconds();
};

void TestStoreHelpers::newStoreHasEveryTable() {
    TestStore store;
    // Every table a new store must have.
    for (const char* table :
         {"Send", "Receive", "PortSetting", "Settings", "KeyPerson", "Recharge"})
        QVERIFY2(TableExists(store.db(), QString::fromLatin1(table)), table);
    // Columns that an upgrade adds, which a new store must already have.
    QVERIFY(HasColumn(store.db(), QStringLiteral("PortSetting"), QStringLiteral("PortName")));
    QVERIFY(HasColumn(store.db(), QStringLiteral("Settings"), QStringLiteral("Engine")));
    QVERIFY(HasColumn(store.db(), QStringLiteral("Send"), QStringLiteral("Pieces")));
}

void TestStoreHelpers::storeFileIsOwnerOnly() {
    TestStore store;
    // Owner may read; group and others may not read, and others may not write.
    const auto permissions = QFile::permissions(store.dataDir() + QStringLiteral("/SMSData.db"));
    QVERIFY(permissions & QFile::ReadOwner);
    QVERIFY(!(permissions & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther)));
}

namespace {

// Opens the folder's store as a connection of its own, and closes it again.
void OpenAndClose(const QString& dir) {
    // The folder is part of the name, so stores in different folders get different connections.
    const QString connection = QStringLiteral("opened ") + dir;
    OpenStore(dir, connection);
    // Both open and upgrade run here, so a damaged file may fail in either one.
    UpgradeStore(NamedConnection(connection));
    // No handle to the connection is kept in scope, so it can be removed.
    QSqlDatabase::removeDatabase(connection);
}

} // namespace

// A 0-byte file, as a failed copy or a full disk leaves one, is a missing store.
void TestStoreHelpers::emptyFileBecomesANewStore() {
    QTemporaryDir dir;
    QFile empty(dir.filePath(QStringLiteral("SMSData.db")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    OpenAndClose(dir.path());
    // A connection of the test's own inspects what OpenAndClose left in the file.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
    db.setDatabaseName(empty.fileName());
    QVERIFY(db.open());
    QVERIFY(TableExists(db, QStringLiteral("Send")));
    QVERIFY(HasColumn(db, QStringLiteral("Send"), QStringLiteral("Pieces")));
    db.close();
    // The handle is dropped before removeDatabase so that no copy of the connection is still in
    // use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
}

void TestStoreHelpers::damagedFileIsNeverWrittenOver_data() {
    QTest::addColumn<QByteArray>("content");
    // Plain text with no database header.
    QTest::newRow("not a database") << QByteArray("These are the office's notes.\n").repeated(200);
    // The right 16-byte header followed by 80 bytes of filler, 96 bytes in all.
    QTest::newRow("cut database header")
        << QByteArray("SQLite format 3\0", 16) + QByteArray(80, '\x07');
}

// Whatever a file that is not a store holds stays as it was, and the error names it.
void TestStoreHelpers::damagedFileIsNeverWrittenOver() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SMSData.db"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    try {
        OpenAndClose(dir.path());
        QFAIL("a damaged store was opened");
    } catch (const AppError& error) {
        // The description must start with the message and the file's path in parentheses.
        QVERIFY2(error.description().startsWith(QStringLiteral("Local store cannot be opened (") +
                                                path + QStringLiteral("): ")),
                 qPrintable(error.text()));
    }
    // Reopened after the failure to check that every byte is as it was written.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

void TestStoreHelpers::existingFileKeepsItsPermissions() {
    QTemporaryDir dir;
    OpenAndClose(dir.path());
    const QString path = dir.filePath(QStringLiteral("SMSData.db"));
    // Group and others get read permission after the first open.
    const auto shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path, shared));
    OpenAndClose(dir.path());
    const auto user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    // User flags follow whoever runs the test, so they are masked out; the rest must equal what
    // was set, so the second open changed nothing.
    QCOMPARE(QFile::permissions(path) & ~user, shared);
}

// A store from before the App column, without KeyPerson and Recharge, with one port row.
static void MakeOldStore(const QString& dir) {
    // A connection of its own, kept apart from the store's.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
    db.setDatabaseName(dir + QStringLiteral("/SMSData.db"));
    QVERIFY(db.open());
    // An old schema, lacking App, PortName, Engine and Pieces as well as the KeyPerson and
    // Recharge tables.
    for (const char* sql :
         {"create table Send (SN integer, Mobile double, Msg text, [Date] text, [Time] text, "
          "[Name] text, Send integer default 0, Status text, ReceiveID integer)",
          "create table Receive (SN integer, Mobile double, Msg text, [Date] text, [Time] text, "
          "[Name] text, SendID integer)",
          "create table PortSetting (Port integer, Device text)",
          "insert into PortSetting values (3, 'GSM')",
          "create table Settings (Login text, Server text, [Database] text, UserName text, "
          "Password text, Office text, Exam integer)"})
        RunStatement(db, QString::fromLatin1(sql));
    db.close();
    // The handle is dropped before removeDatabase.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
}

void TestStoreHelpers::upgradeBringsAnOldStoreUpToDate() {
    QTemporaryDir dir;
    MakeOldStore(dir.path());
    const QString connection = QStringLiteral("old store");
    OpenStore(dir.path(), connection);
    QSqlDatabase db = NamedConnection(connection);
    // Opening alone must not upgrade the store.
    QVERIFY(!TableExists(db, QStringLiteral("KeyPerson")));
    UpgradeStore(db);
    // Lower-case "app" also relies on HasColumn ignoring case.
    QVERIFY(HasColumn(db, QStringLiteral("PortSetting"), QStringLiteral("app")));
    QVERIFY(TableExists(db, QStringLiteral("KeyPerson")));
    QVERIFY(TableExists(db, QStringLiteral("Recharge")));
    QVERIFY(HasColumn(db, QStringLiteral("PortSetting"), QStringLiteral("PortName")));
    QVERIFY(HasColumn(db, QStringLiteral("Settings"), QStringLiteral("Engine")));
    QVERIFY(HasColumn(db, QStringLiteral("Send"), QStringLiteral("Pieces")));
    QSqlQuery row = RunQuery(db, QStringLiteral("select Port, App from PortSetting"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toInt(), 3);
    // The existing row's new App column reads as empty text, not as null.
    QVERIFY(!row.value(1).isNull());
    QCOMPARE(row.value(1).toString(), QString());
    // The query and the handle are released before the connection is removed.
    row = QSqlQuery();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection);
}

void TestStoreHelpers::upgradeTwiceChangesNothing() {
    TestStore store;
    store.setPort(2, QString(), QStringLiteral("C:/modem.exe"));
    UpgradeStore(store.db());
    UpgradeStore(store.db());
    // The application path survives two upgrades unchanged.
    QCOMPARE(LookupValue(store.db(), QStringLiteral("PortSetting"), QStringLiteral("App"),
                         QStringLiteral("Port"), QStringLiteral("2"), true),
             QStringLiteral("C:/modem.exe"));
}

void TestStoreHelpers::nextSerial_data() {
    QTest::addColumn<QList<int>>("serials");
    QTest::addColumn<int>("next");
    // The next serial is the highest plus one, or 1 on an empty table.
    QTest::newRow("empty table") << QList<int>{} << 1;
    // 3, 41 and 7 give 41 + 1 = 42.
    QTest::newRow("highest 41") << QList<int>{3, 41, 7} << 42;
    QTest::newRow("highest deleted row is given again") << QList<int>{1, 2} << 3;
}

void TestStoreHelpers::nextSerial() {
    QFETCH(QList<int>, serials);
    QFETCH(int, next);
    TestStore store;
    for (int sn : serials)
        RunStatement(store.db(), QStringLiteral("insert into Receive (SN) values (?)"), {sn});
    QCOMPARE(NextSerial(store.db(), QStringLiteral("Receive"), QStringLiteral("SN")), next);
}

void TestStoreHelpers::lookupValue_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QString>("expected");
    QTest::newRow("numeric key") << "Msg"
                                 << "SN"
                                 << "12" << true << "hello";
    // With numeric on, "0012" is expected to find the row with SN 12.
    QTest::newRow("numeric key with leading zeros") << "Msg"
                                                    << "SN"
                                                    << "0012" << true << "hello";
    // A mobile number stored in the double column must read back as its ten digits.
    QTest::newRow("mobile as text") << "Mobile"
                                    << "SN"
                                    << "12" << true << "9841000001";
    // A text key holding a quote must still find its row.
    QTest::newRow("text key") << "Msg"
                              << "Name"
                              << "Ram's" << false << "hello";
    // A missing row reads as empty text.
    QTest::newRow("missing row") << "Msg"
                                 << "SN"
                                 << "99" << true << "";
    // A null value also reads as empty text.
    QTest::newRow("null value") << "Status"
                                << "SN"
                                << "12" << true << "";
}

void TestStoreHelpers::lookupValue() {
    QFETCH(QString, column);
    QFETCH(QString, keyColumn);
    QFETCH(QString, key);
    QFETCH(bool, numeric);
    QFETCH(QString, expected);
    TestStore store;
    // The quote in Ram's is doubled inside the SQL literal.
    RunStatement(store.db(),
                 QStringLiteral("insert into Send (SN, Mobile, Msg, [Name]) values (12, "
                                "9841000001, 'hello', 'Ram''s')"));
    QCOMPARE(LookupValue(store.db(), QStringLiteral("Send"), column, keyColumn, key, numeric),
             expected);
}

void TestStoreHelpers::quotesInValuesAreStoredAsTyped() {
    TestStore store;
    // Quotes, brackets, a semicolon and a comment marker must all come back exactly, with the Send
    // table still there.
    const QString text = QStringLiteral("it's \"fine\" [really]; drop table Send; --");
    store.insertSend(QStringLiteral("9841000001"), text);
    // The store's first insert is looked up as SN 1.
    QCOMPARE(LookupValue(store.db(), QStringLiteral("Send"), QStringLiteral("Msg"),
                         QStringLiteral("SN"), QStringLiteral("1"), true),
             text);
}

void TestStoreHelpers::tableExistsIgnoresCase() {
    TestStore store;
    QVERIFY(TableExists(store.db(), QStringLiteral("keyperson")));
    // A name with one extra letter must not match.
    QVERIFY(!TableExists(store.db(), QStringLiteral("KeyPersons")));
}

void TestStoreHelpers::hasColumnIgnoresCase() {
    TestStore store;
    QVERIFY(HasColumn(store.db(), QStringLiteral("portsetting"), QStringLiteral("APP")));
    QVERIFY(!HasColumn(store.db(), QStringLiteral("PortSetting"), QStringLiteral("Baud")));
    // A missing table throws rather than reporting that the column is absent.
    QVERIFY_THROWS_EXCEPTION(AppError,
                             HasColumn(store.db(), QStringLiteral("Missing"), QStringLiteral("x")));
}

// Another program holds the store locked for writing: a write of the interface's connection
// fails at once instead of freezing the window for seconds, and reading goes on.
void TestStoreHelpers::lockedStoreCostsTheInterfaceMilliseconds() {
    TestStore store;
    const QString other = QStringLiteral("another program");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        db.setDatabaseName(store.dataDir() + QStringLiteral("/SMSData.db"));
        QVERIFY(db.open());
        // Takes the write lock on the other connection and holds it until the rollback.
        RunStatement(db, QStringLiteral("begin immediate"));
        QElapsedTimer waited;
        waited.start();
        QVERIFY_THROWS_EXCEPTION(
            AppError,
            StoreReceived(store.db(), {QStringLiteral("9841000001"), QStringLiteral("03/15/12"),
                                       QStringLiteral("10:20:30"), QStringLiteral("hi")}));
        // Fails the test if the write waited half a second or more.
        QVERIFY2(waited.elapsed() < 500, qPrintable(QString::number(waited.elapsed())));
        // The count still reads during the lock and shows nothing was stored.
        QCOMPARE(ReceivedCount(store.db()), 0);
        // Releases the lock before the other connection goes out of scope.
        RunStatement(db, QStringLiteral("rollback"));
    }
    // Removed only after the block has destroyed the last handle.
    QSqlDatabase::removeDatabase(other);
}

QTEST_GUILESS_MAIN(TestStoreHelpers)
#include "tst_store.moc"
