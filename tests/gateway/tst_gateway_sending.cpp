#include "base/Sql.h"
#include "gateway/Gateway.h"
#include "support/SendingGateway.h"
#include "support/StoreRows.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

using Bench = SendingGateway;

class TestGatewaySending : public QObject {
    Q_OBJECT

private slots:
    void batchesOfFiveWithPauses();
    void pauseCountsOnceTheModemIsIdle();
    void refusedRowIsNeverRetried();
    void closedPortKeepsRowsWaiting();
    void portLostMidBatch();
    void trafficKeepsTheStatusText_data();
    void trafficKeepsTheStatusText();
    void nothingGoesOutWithAutoReplyOff();
};

// Twelve waiting rows: 1 to 5 go out on the first tick, then 200 ticks of rest, 6 to 10, rest,
// 11 and 12; each text closed by CR LF and the signature.
void TestGatewaySending::batchesOfFiveWithPauses() {
    Bench bench;
    bench.link.behaveLikeModem();
    bench.queue(1, 12);
    for (const int last : {5, 10, 12}) {
        QVERIFY(bench.tick());
        QCOMPARE(bench.sent(), Range(1, last));
        QCOMPARE(bench.gateway.status(), QStringLiteral("1 Message sent to user."));
        QVERIFY(bench.ticks(Gateway::PauseTicks));
        QCOMPARE(bench.sent(), Range(1, last));
    }
    QList<QByteArray> expected;
    for (int i = 1; i <= 12; ++i)
        expected.append(Bench::TextLine(i));
    QCOMPARE(bench.texts(), expected);
}

// Four sent, then a batch of five whose last answer is slow: the count reaches five during the
// batch, yet the 200 ticks of rest begin only once the batch is over.
void TestGatewaySending::pauseCountsOnceTheModemIsIdle() {
    Bench bench;
    bench.link.onEnd(Bench::TextLine(9)).answer(Bench::Accepted).held();
    bench.link.behaveLikeModem();
    bench.queue(1, 4);
    QVERIFY(bench.tick());
    bench.queue(5, 9);
    bench.gateway.tick();
    QVERIFY(QTest::qWaitFor([&] { return bench.texts().size() == 9; }, Bench::WaitMs));
    for (int i = 0; i < 300; ++i)
        bench.gateway.tick();
    bench.queue(10, 10);
    bench.link.release();
    QVERIFY(QTest::qWaitFor([&] { return bench.gateway.modemIdle(); }, Bench::WaitMs));
    QCOMPARE(bench.sent(), Range(1, 9));
    QVERIFY(bench.ticks(Gateway::PauseTicks));
    QVERIFY(!bench.texts().contains(Bench::TextLine(10)));
    QVERIFY(bench.tick());
    QCOMPARE(bench.sent(), Range(1, 10));
}

void TestGatewaySending::refusedRowIsNeverRetried() {
    Bench bench;
    bench.link.onEnd(Bench::TextLine(2)).answer("\r\n+CMS ERROR: 500\r\n");
    bench.link.behaveLikeModem();
    bench.queue(1, 3);
    QVERIFY(bench.tick());
    QCOMPARE(bench.sent(), (QList<int>{1, 3}));
    QCOMPARE(SendSerials(bench.store.db(), QStringLiteral("Status='Error' and Send=0")),
             QList<int>{2});
    QVERIFY(bench.ticks(20));
    QCOMPARE(bench.link.writes().count(Bench::SubmitLine(2)), 1);
}

// A port that cannot be opened: rows stay waiting, the status says so; once it opens, they go.
void TestGatewaySending::closedPortKeepsRowsWaiting() {
    Bench bench;
    bench.link.behaveLikeModem();
    bench.link.close();
    bench.link.refuseOpen(true);
    bench.queue(1, 3);
    QVERIFY(bench.ticks(Gateway::StatusTicks + 10));
    QVERIFY(bench.link.writes().isEmpty());
    QCOMPARE(bench.waiting(), Range(1, 3));
    QCOMPARE(bench.gateway.status(), QStringLiteral("Searching Device for connection."));
    bench.link.refuseOpen(false);
    QVERIFY(bench.ticks(Gateway::StatusTicks));
    QCOMPARE(bench.sent(), Range(1, 3));
}

// The port goes away at the first message: that row and the rest of the batch stay waiting, the
// next tick has the port error in hand, and the rows go out once the port is back.
void TestGatewaySending::portLostMidBatch() {
    Bench bench;
    bench.link.on(Bench::SubmitLine(1)).drops().once();
    bench.link.behaveLikeModem();
    bench.queue(1, 5);
    QSignalSpy status(&bench.gateway, &Gateway::statusChanged);
    bench.gateway.LngTick = Gateway::StatusTicks - 2;
    QVERIFY(bench.tick());
    QCOMPARE(bench.waiting(), Range(1, 5));
    QVERIFY(!bench.link.isOpen());
    QVERIFY(bench.tick());
    const QVariantList portError{QStringLiteral("Operation valid only when the port is open."), 10,
                                 QVariant::fromValue(Gateway::StatusLevel::Error)};
    QVERIFY(status.contains(portError));
    QVERIFY(QTest::qWaitFor([&] { return bench.sent() == Range(1, 5); }, Bench::WaitMs));
}

void TestGatewaySending::trafficKeepsTheStatusText_data() {
    QTest::addColumn<bool>("modemAnswers");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("ticksShown"); // ticks until the status line is refreshed
    QTest::addColumn<Gateway::StatusLevel>("level");
    // A send that reached the modem counts as traffic and restarts the quiet count; a modem that
    // never confirmed the preparation does not. A message that did not go out is a warning.
    QTest::newRow("sent") << true << "1 Message sent to user." << Gateway::StatusTicks
                          << Gateway::StatusLevel::Info;
    QTest::newRow("not prepared") << false << "Message not sent to user." << 9
                                  << Gateway::StatusLevel::Warning;
}

void TestGatewaySending::trafficKeepsTheStatusText() {
    QFETCH(bool, modemAnswers);
    QFETCH(QString, outcome);
    QFETCH(int, ticksShown);
    QFETCH(Gateway::StatusLevel, level);
    Bench bench;
    if (modemAnswers)
        bench.link.behaveLikeModem();
    bench.queue(1, 1);
    bench.gateway.LngTick = 40;
    QSignalSpy status(&bench.gateway, &Gateway::statusChanged);
    QVERIFY(bench.tick());
    QCOMPARE(bench.gateway.status(), outcome);
    QCOMPARE(status.last().at(2).value<Gateway::StatusLevel>(), level);
    QVERIFY(bench.ticks(ticksShown - 1));
    QCOMPARE(bench.gateway.status(), outcome);
    QVERIFY(bench.tick());
    QCOMPARE(bench.gateway.status(), QStringLiteral("Searching SMS in Range..."));
}

void TestGatewaySending::nothingGoesOutWithAutoReplyOff() {
    Bench bench;
    bench.link.behaveLikeModem();
    bench.gateway.setAutoReply(false);
    bench.queue(1, 2);
    QSignalSpy outbox(&bench.gateway, &Gateway::outboxChanged);
    QVERIFY(bench.ticks(Gateway::StatusTicks));
    QVERIFY(bench.link.writes().isEmpty());
    QCOMPARE(outbox.last().first().toString(), QStringLiteral("Outbox (0)"));
    bench.gateway.setAutoReply(true);
    QVERIFY(bench.tick());
    QCOMPARE(bench.sent(), Range(1, 2));
}

QTEST_GUILESS_MAIN(TestGatewaySending)
#include "tst_gateway_sending.moc"
