/*
 * Checks how store settings reach the program: ReadSettings copies the Settings row into the
 * config, choosing columns by the login type; ReadPortSetting reads the port and modem app;
 * passwords are kept encrypted with a key file in the data folder; the accounting connection opens
 * from the settings; and telvora.ini can override the support number. Every test builds its own
 * TestStore, writes rows into it with RunStatement or InsertSettings, then calls one reader and
 * compares the config or context fields.
 */
#include "accounting/AccountingConnection.h"
#include "base/AppError.h"
#include "base/Sql.h"
#include "gateway/LocalSettings.h"
#include "store/ConfigurationReader.h"
#include "store/SecretBox.h"
#include "support/TestStore.h"

#include <QFile>
#include <QtTest>

class TestConfiguration : public QObject {
    Q_OBJECT
private slots:
    void emptySettingsReadsNothing();
    void nullLoginLeavesValuesUntouched();
    void readsTheRowByLoginType_data();
    void readsTheRowByLoginType();
    void nullRequiredValueIsAnError_data();
    void nullRequiredValueIsAnError();
    void portSetting_data();
    void portSetting();
    void noPortRowKeepsModemApp();
    void passwordIsProtectedAtRest();
    void plainPasswordOfAnOlderStoreStillReads_data();
    void plainPasswordOfAnOlderStoreStillReads();
    void accountingConnectionWithoutSettingsIsClosed();
    void accountingConnectionOpensSqlite();
    void accountingConnectionToMissingFileRaises();
    void supportNumberIsASetting();
};

// Values bind by position to Login, Server, Database, UserName, Password, Office and Exam, in that
// order, so seven are expected; Database is bracketed as a column name.
static void InsertSettings(const QSqlDatabase& store, const QVariantList& values) {
    RunStatement(
        store,
        QStringLiteral("insert into Settings (Login, Server, [Database], UserName, Password, "
                       "Office, Exam) values (?, ?, ?, ?, ?, ?, ?)"),
        values);
}

void TestConfiguration::emptySettingsReadsNothing() {
    TestStore store;
    store.config().StrOffice = QStringLiteral("kept");
    // With no Settings row the reader returns false and leaves the preset office as it was.
    QVERIFY(!ReadSettings(store.db(), store.dataDir(), store.config()));
    QCOMPARE(store.config().StrOffice, QStringLiteral("kept"));
}

void TestConfiguration::nullLoginLeavesValuesUntouched() {
    TestStore store;
    store.config().StrDatabase = QStringLiteral("kept");
    InsertSettings(store.db(), {QVariant(), QString(), QStringLiteral("db"), QString(), QString(),
                                QStringLiteral("Office"), 1});
    // A null Login also returns false, yet the login turns into "..." and the office is emptied
    // while the database keeps its old value.
    QVERIFY(!ReadSettings(store.db(), store.dataDir(), store.config()));
    QCOMPARE(store.config().StrLogin, QStringLiteral("..."));
    QCOMPARE(store.config().StrDatabase, QStringLiteral("kept"));
    QCOMPARE(store.config().StrOffice, QString());
}

// The last three columns are expected results: Zek takes the row's Server while SMS and Cable keep
// "before"; only SMS and Cable take Exam; a null Office reads as "...". The lower-case "zek" row
// shows that the login type matches without regard to case.
void TestConfiguration::readsTheRowByLoginType_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<QVariant>("office");
    QTest::addColumn<QVariant>("exam");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("office_");
    QTest::addColumn<int>("exam_");
    QTest::newRow("zek takes server and user")
        << "Zek" << QVariant(QStringLiteral("Head Office")) << QVariant(7) << "srv"
        << "Head Office" << 0;
    QTest::newRow("zek in lower case") << "zek" << QVariant() << QVariant(7) << "srv"
                                       << "..." << 0;
    QTest::newRow("school takes the exam")
        << "SMS" << QVariant(QStringLiteral("School")) << QVariant(7) << "before"
        << "School" << 7;
    QTest::newRow("school with null exam") << "SMS" << QVariant() << QVariant() << "before"
                                           << "..." << 0;
    QTest::newRow("cable") << "Cable" << QVariant(QStringLiteral("Cable Co")) << QVariant(2)
                           << "before"
                           << "Cable Co" << 2;
}

void TestConfiguration::readsTheRowByLoginType() {
    QFETCH(QString, login);
    QFETCH(QVariant, office);
    QFETCH(QVariant, exam);
    QFETCH(QString, server);
    QFETCH(QString, office_);
    QFETCH(int, exam_);
    TestStore store;
    // The preset shows which login types leave the server as it was.
    store.config().StrServer = QStringLiteral("before");
    InsertSettings(store.db(), {login, QStringLiteral("srv"), QStringLiteral("acc"),
                                QStringLiteral("sa"), QStringLiteral("pw"), office, exam});
    QVERIFY(ReadSettings(store.db(), store.dataDir(), store.config()));
    QCOMPARE(store.config().StrLogin, login);
    QCOMPARE(store.config().StrServer, server);
    QCOMPARE(store.config().StrDatabase, QStringLiteral("acc"));
    QCOMPARE(store.config().StrPassword, QStringLiteral("pw"));
    QCOMPARE(store.config().StrOffice, office_);
    QCOMPARE(store.config().LngExam, exam_);
}

void TestConfiguration::nullRequiredValueIsAnError_data() {
    QTest::addColumn<QString>("login");
    // Zek needs all four values; the SMS rows cover only the database and the password.
    QTest::addColumn<int>("nullColumn"); // index into Server, Database, UserName, Password
    QTest::newRow("zek server") << "ZEK" << 0;
    QTest::newRow("zek database") << "ZEK" << 1;
    QTest::newRow("zek user") << "ZEK" << 2;
    QTest::newRow("zek password") << "ZEK" << 3;
    QTest::newRow("school database") << "SMS" << 1;
    QTest::newRow("school password") << "SMS" << 3;
}

void TestConfiguration::nullRequiredValueIsAnError() {
    QFETCH(QString, login);
    QFETCH(int, nullColumn);
    TestStore store;
    QVariantList values{login,
                        QStringLiteral("srv"),
                        QStringLiteral("acc"),
                        QStringLiteral("sa"),
                        QStringLiteral("pw"),
                        QStringLiteral("Office"),
                        1};
    // Shifted by one because Login sits at index 0: nullColumn 2 nulls UserName at values[3].
    values[1 + nullColumn] = QVariant();
    InsertSettings(store.db(), values);
    // The QFAIL is reached only when ReadSettings returns without throwing; an exception of
    // another type escapes the catch and fails the test.
    try {
        ReadSettings(store.db(), store.dataDir(), store.config());
        QFAIL("no error raised");
    } catch (const AppError& error) {
        QCOMPARE(error.number(), ErrorNumber::InvalidUseOfNull);
    }
}

void TestConfiguration::portSetting_data() {
    QTest::addColumn<QVariant>("port");
    QTest::addColumn<QVariant>("app");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("modemApp");
    QTest::newRow("port and app") << QVariant(4) << QVariant(QStringLiteral("modem.exe")) << 4
                                  << "modem.exe";
    // A null App clears the modem app, unlike a null Port, which returns 0 and leaves it
    // untouched.
    QTest::newRow("null app is empty") << QVariant(4) << QVariant() << 4 << "";
    QTest::newRow("null port keeps app")
        << QVariant() << QVariant(QStringLiteral("x")) << 0 << "before";
}

void TestConfiguration::portSetting() {
    QFETCH(QVariant, port);
    QFETCH(QVariant, app);
    QFETCH(int, expected);
    QFETCH(QString, modemApp);
    TestStore store;
    store.config().StrModemApp = QStringLiteral("before");
    // Device is always 'GSM'; only Port and App vary by row.
    RunStatement(store.db(),
                 QStringLiteral("insert into PortSetting (Port, Device, App) values (?, 'GSM', ?)"),
                 {port, app});
    QCOMPARE(ReadPortSetting(store.db(), store.config()), expected);
    QCOMPARE(store.config().StrModemApp, modemApp);
}

void TestConfiguration::noPortRowKeepsModemApp() {
    TestStore store;
    store.config().StrModemApp = QStringLiteral("before");
    QCOMPARE(ReadPortSetting(store.db(), store.config()), 0);
    QCOMPARE(store.config().StrModemApp, QStringLiteral("before"));
}

void TestConfiguration::passwordIsProtectedAtRest() {
    TestStore store;
    // A non-ASCII letter and ';' and '=' must survive the protect and reveal round trip unchanged.
    const QString secret = QStringLiteral("s3cr\u00e9t;pwd=x");
    const QString stored = ProtectSecret(secret, store.dataDir());
    QVERIFY(!stored.contains(secret));
    QVERIFY(ProtectSecret(secret, store.dataDir()) != stored); // a fresh nonce every time
    InsertSettings(store.db(), {QStringLiteral("Zek"), QStringLiteral("srv"), QStringLiteral("acc"),
                                QStringLiteral("sa"), stored, QStringLiteral("Office"), 0});
    QVERIFY(ReadSettings(store.db(), store.dataDir(), store.config()));
    QCOMPARE(store.config().StrPassword, secret);
    const auto keyPermissions =
        QFile::permissions(store.dataDir() + QStringLiteral("/telvora.key"));
    // The key file is created in the data folder by protecting, and neither group nor others may
    // read it.
    QVERIFY(!(keyPermissions & (QFile::ReadGroup | QFile::ReadOther)));
    // A store moved without its key cannot be read back as some other password.
    QTemporaryDir elsewhere;
    // A folder without the key cannot reveal the value; revealing throws instead of returning
    // text.
    QVERIFY_THROWS_EXCEPTION(AppError, RevealSecret(stored, elsewhere.path()));
}

void TestConfiguration::plainPasswordOfAnOlderStoreStillReads_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("protectedOnceRead");
    // protectedOnceRead tells whether the stored Password is replaced after the first reading: the
    // school and cooperative logins do so, while a blank under another login and an empty password
    // stay as they are.
    QTest::newRow("school") << "SMS"
                            << "plain" << true;
    QTest::newRow("cooperative") << "Zek"
                                 << "pa'ss word" << true;
    QTest::newRow("others keeps its blank") << "N/A"
                                            << " " << false;
    QTest::newRow("nothing to hide") << "SMS"
                                     << "" << false;
}

// The first reading protects it; it reads the same from then on.
void TestConfiguration::plainPasswordOfAnOlderStoreStillReads() {
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(bool, protectedOnceRead);
    TestStore store;
    InsertSettings(store.db(), {login, QStringLiteral("srv"), QStringLiteral("school.mdb"),
                                QStringLiteral("sa"), password, QStringLiteral("School"), 0});
    // Reads the Password column as stored now, or "no row" if the table is empty.
    const auto stored = [&store] {
        QSqlQuery row = RunQuery(store.db(), QStringLiteral("select Password from Settings"));
        return row.next() ? row.value(0).toString() : QStringLiteral("no row");
    };
    // The first pass replaces a plain password with its protected form; the second must read that
    // form back to the same plain text.
    for (int reading = 0; reading < 2; ++reading) {
        QVERIFY(ReadSettings(store.db(), store.dataDir(), store.config()));
        QCOMPARE(store.config().StrPassword, password);
        QCOMPARE(stored() != password, protectedOnceRead);
        // A protected value must not contain the plain password; rows that stay plain pass
        // trivially.
        QVERIFY(!stored().contains(password) || !protectedOnceRead);
    }
}

void TestConfiguration::accountingConnectionWithoutSettingsIsClosed() {
    TestStore store;
    store.openAccounting();
    // With no settings the connection is left closed rather than raising.
    QVERIFY(!store.accounting().isOpen());
}

void TestConfiguration::accountingConnectionOpensSqlite() {
    TestStore store;
    const QString file = store.dataDir() + QStringLiteral("/books.db");
    {
        QSqlDatabase books =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mk"));
        books.setDatabaseName(file);
        QVERIFY(books.open());
        RunStatement(books, QStringLiteral("create table Ledger (Lcode integer, Name text)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("mk"));
    // Points the settings at the new file with type SQLite, so the connection must find the Ledger
    // table made above.
    store.setSettings(QStringLiteral("zek"), file, QStringLiteral("Office"),
                      QStringLiteral("SQLite"));
    store.openAccounting();
    QVERIFY(store.accounting().isOpen());
    QVERIFY(store.accounting().tables().contains(QStringLiteral("Ledger")));
}

void TestConfiguration::accountingConnectionToMissingFileRaises() {
    TestStore store;
    store.setSettings(QStringLiteral("Zek"), store.dataDir() + QStringLiteral("/none.db"),
                      QStringLiteral("Office"), QStringLiteral("SQLite"));
    // A missing file must raise rather than leave SQLite to create an empty database, and the
    // connection must stay closed.
    QVERIFY_THROWS_EXCEPTION(AppError, store.openAccounting());
    QVERIFY(!store.accounting().isOpen());
}

void TestConfiguration::supportNumberIsASetting() {
    TestStore store;
    const QString standard = store.context().supportNumber;
    // Without telvora.ini the support number keeps the value the context began with.
    ReadLocalSettings(store.context());
    QCOMPARE(store.context().supportNumber, standard);
    QFile ini(store.dataDir() + "/telvora.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // An ini file in the data folder with SupportNumber under [Help] replaces it on the next
    // reading.
    ini.write("[Help]\nSupportNumber=061-555000\n");
    ini.close();
    ReadLocalSettings(store.context());
    QCOMPARE(store.context().supportNumber, QStringLiteral("061-555000"));
}

QTEST_GUILESS_MAIN(TestConfiguration)
#include "tst_configuration.moc"
