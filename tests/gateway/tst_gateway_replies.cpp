#include "base/Sql.h"
#include "fixtures/FixtureFiles.h"
#include "gateway/Gateway.h"
#include "support/AccountingFixtures.h"
#include "support/CooperativeAnswers.h"
#include "support/LatencyProbe.h"
#include "support/ScriptedGateway.h"
#include "support/SilentServer.h"
#include "support/StoreRows.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int WaitMs = 3000;
// Beyond the accounting connection's login limit of 5 s.
constexpr int LoginWaitMs = 8000;
// How long every statement on the slowed books' Master takes.
constexpr int SlowMs = 3000;
// Far below any wait on the books: the event loop was never held up by one.
constexpr auto Responsive = 1000ms;

const QString Office = QStringLiteral("From: Bank");

QByteArray ReadCommand(int index) {
    return "AT+CMGR=" + QByteArray::number(index) + "\r";
}

// The modem's answer to AT+CMGR for a message from +9779841000001 stamped 15 March 2012.
QByteArray ReadAnswer(const QByteArray& body) {
    return "\r\n+CMGR: \"REC UNREAD\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"\r\n" + body +
           "\r\n\r\nOK\r\n";
}

// A gateway on a scripted modem, with the lines it gives the log about replies it could not
// build.
struct Bench : ScriptedGateway {
    QStringList failures;

    Bench() : ScriptedGateway(Office) {
        gateway.setReceiveLimits({60ms, 150ms, 150ms, 60ms});
        link.behaveLikeModem();
        QObject::connect(&gateway, &Gateway::replyFailed, &gateway,
                         [this](const QString& line) { failures.append(line); });
    }

    // The message at index is announced with this text; true once it has been read, stored and
    // deleted from the modem, whatever became of its reply.
    bool receive(int index, const QByteArray& body) {
        link.on(ReadCommand(index)).answer(ReadAnswer(body)).once();
        link.inject("\r\n+CMTI: \"SM\"," + QByteArray::number(index) + "\r\n");
        const QByteArray deletion = "AT+CMGD=" + QByteArray::number(index) + "\r";
        return QTest::qWaitFor(
            [&] { return link.writes().contains(deletion) && gateway.modemIdle(); }, WaitMs);
    }
    QStringList inbox() const {
        return RowTexts(store.db(), QStringLiteral("select SN,Msg from Receive order by SN"));
    }
    // The queued answers: the text and the inbox row each answers.
    QStringList answers() const {
        return RowTexts(store.db(), QStringLiteral("select Msg,ReceiveID from Send order by SN"));
    }
    void useBooks(const QString& server, const QString& engine) {
        RunStatement(store.db(), QStringLiteral("delete from Settings"));
        RunStatement(store.db(),
                     QStringLiteral("insert into Settings (Login, Server, [Database], UserName, "
                                    "Password, Office, Exam, Engine) values ('Zek', ?, 'acc', "
                                    "'sa', 'pw', ?, 0, ?)"),
                     {server, Office, engine});
    }
};

QString Answer(const QString& text, int receiveSn) {
    return text + u'|' + QString::number(receiveSn);
}

QByteArray Milliseconds(std::chrono::milliseconds ms) {
    return QByteArray::number(static_cast<qlonglong>(ms.count())) + " ms";
}

} // namespace

class TestGatewayReplies : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void silentBooksDoNotHoldUpTheEventLoop_data();
    void silentBooksDoNotHoldUpTheEventLoop();
    void overrunningReplyIsGivenUpAndTheNextIsAnswered();
    void slowBooksAnswerLater();
    void stopQueuesTheAnswerBeingBuilt();
    void answersKeepTheOrderOfTheMessages();

private:
    std::unique_ptr<AccountingFixtures> fixtures_;
    QTemporaryDir books_;
    QString cooperative_; // the cooperative's books in SQLite, as fast as they come
};

// The cooperative's books twice: in SQLite, and on PostgreSQL with every statement on Master
// held up by pg_sleep.
void TestGatewayReplies::initTestCase() {
    cooperative_ = books_.filePath(QStringLiteral("coop.db"));
    WriteCooperativeFile(cooperative_);
    fixtures_ = std::make_unique<AccountingFixtures>();
    QVERIFY2(fixtures_->ready(), qPrintable(fixtures_->error()));
    const QString admin = QStringLiteral("slow books");
    {
        const QSqlDatabase db = fixtures_->postgres().open(
            AccountingFixtures::postgresDatabase(AccountingFixtures::Books::Cooperative), admin);
        // Definitions cannot be prepared on PostgreSQL: run as they are.
        QSqlQuery define(db);
        QVERIFY(define.exec(QStringLiteral("alter table master rename to master_rows")));
        QVERIFY(define.exec(QStringLiteral("create view master as with pause as materialized "
                                           "(select pg_sleep(%1)) select m.* from master_rows m, "
                                           "pause")
                                .arg(SlowMs / 1000.0)));
    }
    QSqlDatabase::removeDatabase(admin);
}

void TestGatewayReplies::silentBooksDoNotHoldUpTheEventLoop_data() {
    AddSilentServerEngines();
}

// The accounting server takes the login and never answers. The request is stored and deleted at
// once; while its reply waits for the login's time limit the event loop keeps running; then the
// failure comes, is logged, and the message stays unanswered. The next request, once the books
// answer again, is answered: nothing stays stuck behind the silent server.
void TestGatewayReplies::silentBooksDoNotHoldUpTheEventLoop() {
    QFETCH(QString, engine);
    Bench bench;
    SilentServer server;
    QVERIFY(server.listening());
    bench.useBooks(server.server(engine), engine);
    LatencyProbe probe;
    probe.start();

    QVERIFY(bench.receive(1, "BAL 101"));
    QCOMPARE(bench.inbox(), QStringList{QStringLiteral("1|BAL 101")});
    QTRY_COMPARE_WITH_TIMEOUT(bench.failures.size(), 1, LoginWaitMs);
    probe.stop();
    QVERIFY2(probe.worst() < Responsive, Milliseconds(probe.worst()));
    QVERIFY2(bench.failures.first().startsWith(
                 QStringLiteral("No reply to 9841000001 (inbox 1): 3146: ")),
             qPrintable(bench.failures.first()));
    QCOMPARE(server.accepted(), 1);
    QCOMPARE(bench.answers(), QStringList{});

    bench.store.setSettings(QStringLiteral("Zek"), cooperative_, Office, QStringLiteral("SQLite"));
    QVERIFY(bench.receive(2, "MST 101"));
    QTRY_COMPARE_WITH_TIMEOUT(bench.answers(), QStringList{Answer(Statement101, 2)}, WaitMs);
}

// A reply that overruns its time limit is given up and logged; the request behind it is answered
// by a fresh worker long before the slow statement would have ended.
void TestGatewayReplies::overrunningReplyIsGivenUpAndTheNextIsAnswered() {
    Bench bench;
    bench.gateway.replies().setTimeLimit(300ms);
    fixtures_->use(bench.store.db(), QStringLiteral("PostgreSQL"),
                   AccountingFixtures::Books::Cooperative, QStringLiteral("Zek"));
    QElapsedTimer since;
    since.start();
    QVERIFY(bench.receive(1, "BAL 101"));
    QTRY_COMPARE_WITH_TIMEOUT(bench.failures.size(), 1, WaitMs);
    QVERIFY2(bench.failures.first().startsWith(
                 QStringLiteral("No reply to 9841000001 (inbox 1): 3234: ")),
             qPrintable(bench.failures.first()));

    bench.store.setSettings(QStringLiteral("Zek"), cooperative_, Office, QStringLiteral("SQLite"));
    QVERIFY(bench.receive(2, "MST 101"));
    QTRY_COMPARE_WITH_TIMEOUT(bench.answers(), QStringList{Answer(Statement101, 2)}, WaitMs);
    QVERIFY2(since.elapsed() < SlowMs, QByteArray::number(since.elapsed()));
}

// A slow statement: the request is stored and deleted before its reply exists, the event loop
// keeps running, and the reply is queued when it comes, as it would have been at once.
void TestGatewayReplies::slowBooksAnswerLater() {
    Bench bench;
    fixtures_->use(bench.store.db(), QStringLiteral("PostgreSQL"),
                   AccountingFixtures::Books::Cooperative, QStringLiteral("Zek"));
    LatencyProbe probe;
    probe.start();
    QVERIFY(bench.receive(1, "BAL 101"));
    QCOMPARE(bench.inbox(), QStringList{QStringLiteral("1|BAL 101")});
    QCOMPARE(bench.answers(), QStringList{});
    QTRY_COMPARE_WITH_TIMEOUT(bench.answers(), QStringList{Answer(Balance101, 1)}, SlowMs + WaitMs);
    probe.stop();
    QVERIFY2(probe.worst() < Responsive, Milliseconds(probe.worst()));
    QCOMPARE(bench.failures, QStringList{});
}

// The program is asked to end while an answer is being built: it ends once the answer is
// queued, so that it goes out at the next start.
void TestGatewayReplies::stopQueuesTheAnswerBeingBuilt() {
    Bench bench;
    fixtures_->use(bench.store.db(), QStringLiteral("PostgreSQL"),
                   AccountingFixtures::Books::Cooperative, QStringLiteral("Zek"));
    QSignalSpy stopped(&bench.gateway, &Gateway::stopped);
    QVERIFY(bench.receive(1, "BAL 101"));
    bench.gateway.Stop();
    QCOMPARE(stopped.size(), 0);
    QVERIFY(stopped.wait(SlowMs + WaitMs));
    QCOMPARE(bench.answers(), QStringList{Answer(Balance101, 1)});
}

// Requests read together are answered in their order, each answer naming its own inbox row.
void TestGatewayReplies::answersKeepTheOrderOfTheMessages() {
    Bench bench;
    bench.store.setSettings(QStringLiteral("Zek"), cooperative_, Office, QStringLiteral("SQLite"));
    bench.link.close();
    bench.link.on("AT+CMGL=\"ALL\"\r")
        .answer("\r\n+CMGL: 1,\"REC READ\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"\r\n"
                "MST 101\r\n"
                "+CMGL: 2,\"REC UNREAD\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"\r\n"
                "BAL 101\r\n\r\nOK\r\n");
    bench.link.on(ReadCommand(1)).answer(ReadAnswer("MST 101"));
    bench.link.on(ReadCommand(2)).answer(ReadAnswer("BAL 101"));
    bench.gateway.OpenModemPort(1);
    QTRY_COMPARE_WITH_TIMEOUT(
        bench.answers(), (QStringList{Answer(Statement101, 1), Answer(Balance101, 2)}), WaitMs);
}

QTEST_GUILESS_MAIN(TestGatewayReplies)
#include "tst_gateway_replies.moc"
