#include "gateway/Gateway.h"
#include "support/ScriptedGateway.h"
#include "support/StoreRows.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// Stopping the gateway, as systemctl stop or Ctrl+C does: what the modem is doing is finished or
// cancelled, nothing new starts, and the port is closed with the modem back at commands.
class TestGatewayStop : public QObject {
    Q_OBJECT
private slots:
    void stopsAtOnceWhenTheModemIsIdle();
    void aMessageBeingSentIsRecordedFirst();
    void givesUpWaitingWithTheModemOutOfTextEntry_data();
    void givesUpWaitingWithTheModemOutOfTextEntry();
    void announcementsWhileStoppingStayInTheModem();
};

namespace {

constexpr int WaitMs = 3000;
const QByteArray Escape(1, '\x1B');

struct Bench : ScriptedGateway {
    Bench() : ScriptedGateway(QStringLiteral("From: Bank")) {
        store.insertSend(QStringLiteral("9841000001"), QStringLiteral("first"));
        store.insertSend(QStringLiteral("9841000002"), QStringLiteral("second"));
        // The network's answer to a text comes after 300 ms, well within its limit.
        gateway.setSendLimits({60ms, 60ms, 2s});
    }
    QList<int> sent() const { return SendSerials(store.db(), QStringLiteral("Send=1")); }
    QList<int> waiting() const {
        return SendSerials(store.db(), QStringLiteral("Send=0 and Status is null"));
    }
    bool wrote(const QByteArray& start) const {
        return std::any_of(link.writes().begin(), link.writes().end(),
                           [&](const QByteArray& bytes) { return bytes.startsWith(start); });
    }
    // Ticks until the first message's command is on its way.
    bool sendFirst() {
        gateway.tick();
        return QTest::qWaitFor([this] { return wrote("AT+CMGS=\"9841000001\""); }, WaitMs);
    }
};

} // namespace

void TestGatewayStop::stopsAtOnceWhenTheModemIsIdle() {
    Bench bench;
    bench.gateway.SetTimerInterval(Gateway::StartInterval);
    QSignalSpy stopped(&bench.gateway, &Gateway::stopped);
    bench.gateway.Stop();
    QCOMPARE(stopped.count(), 1);
    QVERIFY(!bench.link.isOpen());
    QVERIFY(!bench.gateway.timerActive());
    QVERIFY(bench.link.writes().isEmpty());
}

// The modem has the text and is waiting for the network: the stop waits for its answer, so the
// row is marked sent and is not sent again at the next start. The second row is left waiting.
void TestGatewayStop::aMessageBeingSentIsRecordedFirst() {
    Bench bench;
    bench.link.onEnd("\x1A").answer("\r\n+CMGS: 7\r\n\r\nOK\r\n").after(300).once();
    bench.link.behaveLikeModem();
    QVERIFY(bench.sendFirst());
    QVERIFY(QTest::qWaitFor([&] { return bench.link.written().endsWith('\x1A'); }, WaitMs));
    QSignalSpy stopped(&bench.gateway, &Gateway::stopped);
    bench.gateway.Stop();
    QVERIFY(stopped.isEmpty());
    QVERIFY(bench.link.isOpen());
    QVERIFY(stopped.wait(WaitMs));
    QCOMPARE(bench.sent(), QList<int>{1});
    QCOMPARE(bench.waiting(), QList<int>{2});
    QVERIFY(!bench.wrote("AT+CMGS=\"9841000002\""));
    QVERIFY(!bench.link.isOpen());
}

// The modem was asked for a message's text and the prompt has not come: when the grace runs out,
// or a second stop says not to wait, the modem gets ESC before the port closes, so the next
// program that opens it does not type its commands into a message.
void TestGatewayStop::givesUpWaitingWithTheModemOutOfTextEntry_data() {
    QTest::addColumn<bool>("stopTwice");
    QTest::newRow("the grace runs out") << false;
    QTest::newRow("stopped a second time") << true;
}

void TestGatewayStop::givesUpWaitingWithTheModemOutOfTextEntry() {
    QFETCH(bool, stopTwice);
    Bench bench;
    bench.gateway.setSendLimits({60ms, 10s, 200ms});
    bench.gateway.setStopGrace(stopTwice ? 10s : 100ms);
    bench.link.onStart("AT+CMGS=").answer("\r\n> ").held();
    bench.link.behaveLikeModem();
    QVERIFY(bench.sendFirst());
    QSignalSpy stopped(&bench.gateway, &Gateway::stopped);
    bench.gateway.Stop();
    if (stopTwice)
        bench.gateway.Stop();
    QVERIFY(stopped.count() == 1 || stopped.wait(WaitMs));
    QCOMPARE(bench.link.writes().last(), Escape);
    QVERIFY(!bench.link.isOpen());
    QCOMPARE(bench.waiting(), QList<int>({1, 2}));
}

void TestGatewayStop::announcementsWhileStoppingStayInTheModem() {
    Bench bench;
    bench.link.onEnd("\x1A").answer("\r\n+CMGS: 7\r\n\r\nOK\r\n").after(300).once();
    bench.link.behaveLikeModem();
    QVERIFY(bench.sendFirst());
    QSignalSpy stopped(&bench.gateway, &Gateway::stopped);
    bench.gateway.Stop();
    bench.link.inject("\r\n+CMTI: \"SM\",3\r\n");
    bench.link.inject("\r\nRING\r\n");
    QVERIFY(stopped.wait(WaitMs));
    QVERIFY(!bench.wrote("AT+CMGR"));
    QVERIFY(!bench.wrote("AT H"));
}

QTEST_GUILESS_MAIN(TestGatewayStop)
#include "tst_gateway_stop.moc"
