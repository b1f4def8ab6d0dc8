/*
 * Tests how accounting connections are described and opened. It checks the connection text and
 * parameters built from a configuration for SQL Server and PostgreSQL, and that an open connection
 * is kept while the Settings row is unchanged and released when the row is gone. It also checks
 * that logins to a server that hangs up or never answers, or to an Access file without its driver,
 * raise AppError within a time limit and leave the connection closed. Local helpers write a
 * Settings row, run a listener that hangs up after one byte, and mark a connection with a
 * temporary table.
 */
#include "accounting/AccountingConnection.h"
#include "accounting/ConnectionParameters.h"
#include "base/AppError.h"
#include "base/Sql.h"
#include "support/AccountingFixtures.h"
#include "support/SilentServer.h"
#include "support/TestStore.h"

#include <QElapsedTimer>
#include <QTest>
#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using Books = AccountingFixtures::Books;

class TestAccountingConnection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sqlServerConnectionText_data();
    void sqlServerConnectionText();
    void postgresServerNames_data();
    void postgresServerNames();
    void openConnectionIsKeptWhileSettingsAreUnchanged_data();
    void openConnectionIsKeptWhileSettingsAreUnchanged();
    void withoutSettingsTheConnectionIsReleased();
    void unreachableSqlServerRaises();
    void silentServerFailsWithinTheLoginLimit_data();
    void silentServerFailsWithinTheLoginLimit();
    void postgresStatementsHaveATimeLimit();
    void accessWithoutItsDriverRaises();

private:
    std::unique_ptr<AccountingFixtures> fixtures_;
};

namespace {

// The engine is left empty; sqlServerConnectionText expects ParametersFor to build the FreeTDS
// form through QODBC from such a configuration.
Configuration SqlServerConfig(const QString& server, const QString& password) {
    Configuration config;
    config.StrLogin = QStringLiteral("Zek");
    config.StrServer = server;
    config.StrDatabase = QStringLiteral("acc");
    config.StrUserName = QStringLiteral("sa");
    config.StrPassword = password;
    return config;
}

// A listener that takes one connection, reads its first byte and hangs up: enough to see that a
// SQL Server login reached the network as a TDS pre-login packet, and to make that login fail.
class HangUpListener {
public:
    // Binds port 0 on the loopback address so the system picks a free port, read back by
    // getsockname; the serving thread starts at once.
    HangUpListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
        listen(fd_, 4);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // join waits for serve(), which gives up after at most two 5-second waits, so a test that
    // never connects still finishes.
    ~HangUpListener() {
        thread_.join();
        close(fd_);
    }
    int port() const { return port_; }
    int firstByte() const { return firstByte_; }

private:
    // Waits up to 5 s for a connection and then up to 5 s for its first byte; firstByte_ stays -1
    // if either wait runs out. firstByte_ is atomic because this thread writes it while the test
    // thread reads it.
    void serve() {
        pollfd waiting{fd_, POLLIN, 0};
        if (poll(&waiting, 1, 5000) <= 0)
            return;
        const int client = accept(fd_, nullptr, nullptr);
        pollfd reading{client, POLLIN, 0};
        unsigned char byte = 0;
        if (poll(&reading, 1, 5000) > 0 && recv(client, &byte, 1, 0) == 1)
            firstByte_ = byte;
        close(client);
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<int> firstByte_{-1};
    std::thread thread_;
};

// Inserts one Settings row with user 'sa', password 'pw', office 'Office' and exam 0; login,
// server, database and engine come from the caller.
void WriteSettings(const QSqlDatabase& store, const QString& login, const QString& server,
                   const QString& database, const QString& engine) {
    RunStatement(store,
                 QStringLiteral("insert into Settings (Login, Server, [Database], UserName, "
                                "Password, Office, Exam, Engine) values (?, ?, ?, 'sa', 'pw', "
                                "'Office', 0, ?)"),
                 {login, server, database, engine});
}

// A temporary table exists only on the connection that created it.
void CreateMarker(const TestStore& store) {
    RunAccountingDefinition(store.context().accountingConnection,
                            QStringLiteral("create temp table marker (x int)"));
}

// A failing select means the table isn't there, so the accounting connection is not the one that
// made the marker.
bool HasMarker(const TestStore& store) {
    try {
        RunQuery(store.accounting(), QStringLiteral("select x from marker"));
        return true;
    } catch (const AppError&) {
        return false;
    }
}

} // namespace

void TestAccountingConnection::initTestCase() {
    fixtures_ = std::make_unique<AccountingFixtures>();
    QVERIFY2(fixtures_->ready(), qPrintable(fixtures_->error()));
}

void TestAccountingConnection::sqlServerConnectionText_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    // Every expected text ends with the same tail: TDS version, character set and a 15-second
    // timeout.
    const QString tail = QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;Timeout=15;");
    QTest::newRow("server name")
        << QStringLiteral("OFFICE-PC") << QStringLiteral("secret")
        << QStringLiteral("DRIVER={FreeTDS};SERVER={OFFICE-PC};DATABASE={acc};UID={sa};"
                          "PWD={secret};") +
               tail;
    QTest::newRow("named instance")
        << QStringLiteral("OFFICE-PC\\SQLEXPRESS") << QStringLiteral("secret")
        << QStringLiteral("DRIVER={FreeTDS};SERVER={OFFICE-PC\\SQLEXPRESS};DATABASE={acc};UID={sa};"
                          "PWD={secret};") +
               tail;
    QTest::newRow("port after a comma")
        << QStringLiteral("10.0.0.5,1433") << QStringLiteral("secret")
        << QStringLiteral("DRIVER={FreeTDS};SERVER={10.0.0.5};PORT=1433;DATABASE={acc};UID={sa};"
                          "PWD={secret};") +
               tail;
    QTest::newRow("port after a colon")
        << QStringLiteral("10.0.0.5:1500") << QStringLiteral("secret")
        << QStringLiteral("DRIVER={FreeTDS};SERVER={10.0.0.5};PORT=1500;DATABASE={acc};UID={sa};"
                          "PWD={secret};") +
               tail;
    QTest::newRow("a password cannot add attributes")
        << QStringLiteral("OFFICE-PC") << QStringLiteral("p;DATABASE=x}")
        << QStringLiteral("DRIVER={FreeTDS};SERVER={OFFICE-PC};DATABASE={acc};UID={sa};"
                          "PWD={p;DATABASE=x}}};") +
               tail;
}

// The credentials travel only inside the connection text; the separate user name and password stay
// empty.
void TestAccountingConnection::sqlServerConnectionText() {
#ifdef Q_OS_WIN
    QSKIP("The FreeTDS form is the Linux one");
#endif
    QFETCH(QString, server);
    QFETCH(QString, password);
    QFETCH(QString, text);
    const ConnectionParameters parameters = ParametersFor(SqlServerConfig(server, password));
    QCOMPARE(parameters.driver, QStringLiteral("QODBC"));
    QCOMPARE(parameters.databaseName, text);
    QVERIFY(parameters.userName.isEmpty() && parameters.password.isEmpty());
}

// A port follows a colon: "/tmp/pg:5439" gives host "/tmp/pg" and port 5439. Without a colon the
// port is -1 and the whole name, socket folder included, is the host.
void TestAccountingConnection::postgresServerNames_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("host") << QStringLiteral("books.local") << QStringLiteral("books.local") << -1;
    QTest::newRow("host and port")
        << QStringLiteral("books.local:5433") << QStringLiteral("books.local") << 5433;
    QTest::newRow("socket folder")
        << QStringLiteral("/run/postgresql") << QStringLiteral("/run/postgresql") << -1;
    QTest::newRow("socket folder and port")
        << QStringLiteral("/tmp/pg:5439") << QStringLiteral("/tmp/pg") << 5439;
}

void TestAccountingConnection::postgresServerNames() {
    QFETCH(QString, server);
    QFETCH(QString, host);
    QFETCH(int, port);
    Configuration config;
    config.StrLogin = QStringLiteral("Zek");
    config.StrEngine = QStringLiteral("PostgreSQL");
    config.StrServer = server;
    const ConnectionParameters parameters = ParametersFor(config);
    QCOMPARE(parameters.driver, QStringLiteral("QPSQL"));
    QCOMPARE(parameters.hostName, host);
    QCOMPARE(parameters.port, port);
}

void TestAccountingConnection::openConnectionIsKeptWhileSettingsAreUnchanged_data() {
    QTest::addColumn<QString>("engine");
    // One row for each engine the fixtures provide.
    for (const QString& engine : AccountingFixtures::engines())
        QTest::newRow(qPrintable(engine)) << engine;
}

// A temporary table lives as long as its connection: it tells a kept connection from a new one.
void TestAccountingConnection::openConnectionIsKeptWhileSettingsAreUnchanged() {
    QFETCH(QString, engine);
    TestStore store;
    fixtures_->use(store.db(), engine, Books::Cooperative, QStringLiteral("Zek"));
    store.openAccounting();
    CreateMarker(store);
    // Opening again with unchanged settings, and calling ConnectAccounting with the same
    // configuration, must both keep the connection, so the marker is still seen each time.
    store.openAccounting();
    QVERIFY(HasMarker(store));
    ConnectAccounting(store.config(), store.context().accountingConnection);
    QVERIFY(HasMarker(store));

    // Switching to school books under login "SMS" changes the Settings row, so the next open must
    // make a new connection: one that is open, lacks the marker, and reads the school's Details
    // table.
    fixtures_->use(store.db(), engine, Books::School, QStringLiteral("SMS"));
    store.openAccounting();
    QVERIFY(store.accounting().isOpen());
    QVERIFY(!HasMarker(store));
    RunQuery(store.accounting(), QStringLiteral("select SID from Details"));
}

void TestAccountingConnection::withoutSettingsTheConnectionIsReleased() {
    TestStore store;
    fixtures_->use(store.db(), QStringLiteral("SQLite"), Books::Cooperative, QStringLiteral("Zek"));
    store.openAccounting();
    QVERIFY(store.accounting().isOpen());
    // With every Settings row deleted, the next open closes the connection instead of keeping the
    // previous one.
    RunStatement(store.db(), QStringLiteral("delete from Settings"));
    store.openAccounting();
    QVERIFY(!store.accounting().isOpen());
}

// No SQL Server runs here: the login goes through FreeTDS to a listener that hangs up. It must
// fail quickly as an error, with the connection left closed.
void TestAccountingConnection::unreachableSqlServerRaises() {
    TestStore store;
    HangUpListener listener;
    // The server uses the comma form with the listener's port, and the engine is left empty, the
    // same shape that sqlServerConnectionText turns into FreeTDS text with a PORT.
    WriteSettings(store.db(), QStringLiteral("zek"),
                  QStringLiteral("127.0.0.1,") + QString::number(listener.port()),
                  QStringLiteral("acc"), QString());
    QElapsedTimer timer;
    timer.start();
    try {
        store.openAccounting();
        QFAIL("no error");
    } catch (const AppError& error) {
        QCOMPARE(error.number(), ErrorNumber::Database);
    }
    // The failure must come within 10 s, which is still above the listener's own waits of at most
    // 5 s each.
    QVERIFY(timer.elapsed() < 10000);
    QVERIFY(!store.accounting().isOpen());
    QCOMPARE(listener.firstByte(), 0x12); // TDS pre-login
}

void TestAccountingConnection::silentServerFailsWithinTheLoginLimit_data() {
    // Rows come from AddSilentServerEngines, each giving the engine column fetched below.
    AddSilentServerEngines();
}

// A server that takes the connection and never answers: the login gives up after its time limit
// (5 s) with an error, instead of waiting for ever.
void TestAccountingConnection::silentServerFailsWithinTheLoginLimit() {
    QFETCH(QString, engine);
    TestStore store;
    SilentServer server;
    QVERIFY(server.listening());
    WriteSettings(store.db(), QStringLiteral("Zek"), server.server(engine), QStringLiteral("acc"),
                  engine);
    QElapsedTimer timer;
    timer.start();
    QVERIFY_THROWS_EXCEPTION(AppError, store.openAccounting());
    // 8 s leaves room above the 5 s login limit; the elapsed time is printed if the check fails.
    QVERIFY2(timer.elapsed() < 8000, qPrintable(QString::number(timer.elapsed())));
    // Exactly one accepted connection: the login reached the silent server once and was not
    // retried.
    QCOMPARE(server.accepted(), 1);
    QVERIFY(!store.accounting().isOpen());
}

// The server gives up a statement that runs too long: the connection carries the limit.
void TestAccountingConnection::postgresStatementsHaveATimeLimit() {
    TestStore store;
    fixtures_->use(store.db(), QStringLiteral("PostgreSQL"), Books::Cooperative,
                   QStringLiteral("Zek"));
    store.openAccounting();
    QSqlQuery limit =
        RunQuery(store.accounting(), QStringLiteral("select current_setting('statement_timeout')"));
    QVERIFY(limit.next());
    // current_setting returns the session's statement_timeout as text, expected here as "15s".
    QCOMPARE(limit.value(0).toString(), QStringLiteral("15s"));
}

void TestAccountingConnection::accessWithoutItsDriverRaises() {
#ifdef Q_OS_WIN
    QSKIP("Windows has the Access driver");
#endif
    TestStore store;
    // Login "SMS" with an .mdb path and no engine; where the Access driver is absent, opening must
    // raise and leave the connection closed.
    WriteSettings(store.db(), QStringLiteral("SMS"), QString(),
                  QStringLiteral("/nonexistent/school.mdb"), QString());
    QVERIFY_THROWS_EXCEPTION(AppError, store.openAccounting());
    QVERIFY(!store.accounting().isOpen());
}

// The test runs without a GUI application object, since it opens no windows.
QTEST_GUILESS_MAIN(TestAccountingConnection)
#include "tst_accountingconnection.moc"
