/*
 * Unit tests of Gateway's start-up, its tick-driven status and port reopening, its inbox, outbox
 * and clock signals, its pause after a batch and its timer. Rig holds a TestStore, a flag that the
 * stub link reads at each open, a Gateway on that store and link, and a spy on statusChanged.
 * Tests call gateway.tick() by hand rather than through the timer, so tick counts are exact. One
 * test uses ScriptedGateway instead, whose link answers like a modem, to follow a new-message
 * announcement through to the counts.
 */
#include "base/Sql.h"
#include "gateway/Gateway.h"
#include "support/ScriptedGateway.h"
#include "support/TestStore.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A link that opens when told to and records nothing else.
class SwitchLink : public SerialLink {
public:
    // Keeps a pointer to the test's flag so the test can change it after the Gateway has taken
    // ownership of the link.
    explicit SwitchLink(bool* opens) : opens_(opens) {}
    void open(const PortChoice&) override {
        // A refused open throws, and the gateway passes the error on through startupFailed and the
        // status line.
        if (!*opens_)
            throw AppError(ErrorNumber::PortOpenFailed, QStringLiteral("Invalid port number"));
        open_ = true;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void write(const QByteArray&) override {}
    void clearInput() override {}

private:
    bool* opens_;
    bool open_ = false;
};

// Members are built in declaration order: portOpens and store must exist before gateway, which
// takes the flag's address and the store's context, and the spy needs the gateway.
struct Rig {
    TestStore store;
    bool portOpens = false;
    Gateway gateway{store.context(), std::make_unique<SwitchLink>(&portOpens)};
    QSignalSpy status{&gateway, &Gateway::statusChanged};

    // Each statusChanged carries text, font size and level, in that order; with no status yet this
    // gives an empty string.
    QString lastStatus() const {
        return status.isEmpty() ? QString() : status.last().at(0).toString();
    }
    int lastFont() const { return status.isEmpty() ? 0 : status.last().at(1).toInt(); }
    // Unlike its neighbours this has no empty check, so callers use it only after a status was
    // emitted.
    Gateway::StatusLevel lastLevel() const {
        return status.last().at(2).value<Gateway::StatusLevel>();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            gateway.tick();
    }
};

} // namespace

class TestGateway : public QObject {
    Q_OBJECT
private slots:
    void startUpWithoutPortRowFails();
    void startUpOpensTheConfiguredPort();
    void startUpWithoutSettingsSignsAsTheSupplier();
    void statusIsRefreshedEvery50Ticks_data();
    void statusIsRefreshedEvery50Ticks();
    void closedPortIsReopenedAfterQuietTicks();
    void countsAndClock();
    void countsShowWhatTheGatewayStoredAtTheNextTick();
    void countsShowWhatOthersStoredWithinASecond();
    void pauseFreezesEverything();
    void timerIntervalZeroStops();
};

void TestGateway::startUpWithoutPortRowFails() {
    Rig rig;
    QStringList failed;
    connect(&rig.gateway, &Gateway::startupFailed, this,
            [&](const AppError& error) { failed.append(error.text()); });
    QSignalSpy device(&rig.gateway, &Gateway::deviceSettingEnabledChanged);
    bool presented = false;
    // StartUp fails, yet the callback still runs, which shows the port comes after presenting.
    QVERIFY(!rig.gateway.StartUp([&] { presented = true; }));
    QCOMPARE(rig.gateway.LngPort, 0);
    QVERIFY(presented); // the port is the last step
    QCOMPARE(failed, QStringList{QStringLiteral("8002: Invalid port number")});
    QCOMPARE(rig.lastStatus(), QStringLiteral("Invalid port number."));
    QCOMPARE(rig.lastLevel(), Gateway::StatusLevel::Error);
    // With no port the device setting is enabled (true) so it can be set.
    QCOMPARE(device.last().at(0).toBool(), true);
    // The timer keeps running after the failure, so the gateway goes on ticking and looking for
    // the port.
    QVERIFY(rig.gateway.timerActive());
}

void TestGateway::startUpOpensTheConfiguredPort() {
    Rig rig;
    // Port 3 is the value StartUp must report in LngPort.
    rig.store.setPort(3, QStringLiteral("/dev/pts/9"));
    rig.portOpens = true;
    QVERIFY(rig.gateway.StartUp());
    QCOMPARE(rig.gateway.LngPort, 3);
    QVERIFY(rig.gateway.link().isOpen());
    QCOMPARE(rig.lastStatus(), QStringLiteral("Connection Ready."));
    QCOMPARE(rig.lastLevel(), Gateway::StatusLevel::Info);
    QCOMPARE(rig.gateway.timerInterval(), Gateway::StartInterval);
}

void TestGateway::startUpWithoutSettingsSignsAsTheSupplier() {
    Rig rig;
    // With no port row StartUp fails, yet the default signature has already been written to the
    // config.
    rig.gateway.StartUp();
    QCOMPARE(rig.store.config().StrOffice, QStringLiteral("From: Quorvex"));
}

void TestGateway::statusIsRefreshedEvery50Ticks_data() {
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<QString>("status");
    QTest::addColumn<Gateway::StatusLevel>("level");
    QTest::newRow("port open") << true << "Searching SMS in Range..." << Gateway::StatusLevel::Info;
    QTest::newRow("port closed") << false << "Searching Device for connection."
                                 << Gateway::StatusLevel::Warning;
}

void TestGateway::statusIsRefreshedEvery50Ticks() {
    QFETCH(bool, portOpen);
    QFETCH(QString, status);
    QFETCH(Gateway::StatusLevel, level);
    Rig rig;
    rig.portOpens = portOpen;
    // The port is opened only in the "port open" row; otherwise the link stays closed and the
    // status becomes a warning.
    if (portOpen)
        rig.gateway.OpenModemPort(1);
    // 49 ticks only count up LngTick; the 50th emits the status at font size 12 and sets LngTick
    // back to 0.
    rig.ticks(49);
    QVERIFY(rig.status.isEmpty());
    QCOMPARE(rig.gateway.LngTick, 49);
    rig.ticks(1);
    QCOMPARE(rig.lastStatus(), status);
    QCOMPARE(rig.lastFont(), 12);
    QCOMPARE(rig.lastLevel(), level);
    QCOMPARE(rig.gateway.LngTick, 0);
}

void TestGateway::closedPortIsReopenedAfterQuietTicks() {
    Rig rig;
    QSignalSpy device(&rig.gateway, &Gateway::deviceSettingEnabledChanged);
    // At tick 50 the refused open leaves the link closed and emits no change to the device
    // setting.
    rig.ticks(50);
    QVERIFY(!rig.gateway.link().isOpen());
    QVERIFY(device.isEmpty());
    rig.portOpens = true;
    // Once the port would open, nothing happens until the next 50th tick, here tick 100.
    rig.ticks(49);
    QVERIFY(!rig.gateway.link().isOpen());
    rig.ticks(1);
    QVERIFY(rig.gateway.link().isOpen());
    // A successful reopen disables the device setting (false).
    QCOMPARE(device.last().at(0).toBool(), false);
    QCOMPARE(rig.lastStatus(), QStringLiteral("Searching SMS in Range..."));
}

void TestGateway::countsAndClock() {
    Rig rig;
    QSignalSpy inbox(&rig.gateway, &Gateway::inboxChanged);
    QSignalSpy outbox(&rig.gateway, &Gateway::outboxChanged);
    QSignalSpy clock(&rig.gateway, &Gateway::clockChanged);
    // Two Receive rows give "Inbox (2)"; of the three Send rows, sent, waiting and failed with
    // Status "Error", the outbox count is one.
    RunStatement(rig.store.db(), QStringLiteral("insert into Receive (SN) values (1), (2)"));
    rig.store.insertSend(QStringLiteral("9841000001"), QStringLiteral("sent"), true);
    rig.store.insertSend(QStringLiteral("9841000001"), QStringLiteral("waiting"), false);
    rig.store.insertSend(QStringLiteral("9841000001"), QStringLiteral("failed"), false,
                         QStringLiteral("Error"));
    // The clock signal shows the store's clock as HH:mm:ss.
    rig.store.clock().set(QDateTime(QDate(2012, 3, 15), QTime(21, 5, 9)));
    rig.gateway.setAutoReply(false);
    rig.ticks(1);
    QCOMPARE(inbox.last().at(0).toString(), QStringLiteral("Inbox (2)"));
    QCOMPARE(outbox.last().at(0).toString(), QStringLiteral("Outbox (1)"));
    QCOMPARE(clock.last().at(0).toString(), QStringLiteral("21:05:09"));
}

// A message received and a row sent by the gateway itself show at the very next tick.
void TestGateway::countsShowWhatTheGatewayStoredAtTheNextTick() {
    using namespace std::chrono_literals;
    ScriptedGateway bench(QStringLiteral("From: Bank"));
    // Short receive limits keep each receive well within the 3000 ms waits below.
    bench.gateway.setReceiveLimits({60ms, 150ms, 150ms, 60ms});
    bench.link.on("AT+CMGR=1\r")
        .answer("\r\n+CMGR: \"REC UNREAD\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"\r\n"
                "hello\r\n\r\nOK\r\n");
    bench.link.behaveLikeModem();
    QSignalSpy inbox(&bench.gateway, &Gateway::inboxChanged);
    QSignalSpy outbox(&bench.gateway, &Gateway::outboxChanged);
    bench.gateway.tick();
    QCOMPARE(inbox.last().at(0).toString(), QStringLiteral("Inbox (0)"));

    // The announcement of slot 1 makes the gateway read it with AT+CMGR=1, then delete it with
    // AT+CMGD=1.
    bench.link.inject("\r\n+CMTI: \"SM\",1\r\n");
    QVERIFY(QTest::qWaitFor(
        [&] { return bench.link.writes().contains("AT+CMGD=1\r") && bench.gateway.modemIdle(); },
        3000));
    // The inbox count rises at the very next tick after the message is stored.
    bench.gateway.tick();
    QCOMPARE(inbox.last().at(0).toString(), QStringLiteral("Inbox (1)"));

    bench.store.insertSend(QStringLiteral("9841000009"), QStringLiteral("notice"));
    // The tick that sends the new row still emits the old outbox count; the tick after it shows
    // the row.
    bench.gateway.tick();
    QVERIFY(QTest::qWaitFor([&] { return bench.gateway.modemIdle(); }, 3000));
    QCOMPARE(outbox.last().at(0).toString(), QStringLiteral("Outbox (0)"));
    bench.gateway.tick();
    QCOMPARE(outbox.last().at(0).toString(), QStringLiteral("Outbox (1)"));
}

// Rows a window writes behind the gateway's back show within a second or so.
void TestGateway::countsShowWhatOthersStoredWithinASecond() {
    Rig rig;
    QSignalSpy inbox(&rig.gateway, &Gateway::inboxChanged);
    rig.gateway.setAutoReply(false);
    rig.ticks(1);
    QCOMPARE(inbox.last().at(0).toString(), QStringLiteral("Inbox (0)"));
    RunStatement(rig.store.db(), QStringLiteral("insert into Receive (SN) values (1)"));
    // Rows written outside the gateway are reread only every CountsInterval, so ticks run for up
    // to twice that.
    QVERIFY(QTest::qWaitFor(
        [&] {
            rig.ticks(1);
            return inbox.last().at(0).toString() == QStringLiteral("Inbox (1)");
        },
        2 * Gateway::CountsInterval));
}

void TestGateway::pauseFreezesEverything() {
    Rig rig;
    QSignalSpy clock(&rig.gateway, &Gateway::clockChanged);
    // A full batch starts the pause: for PauseTicks-1 ticks nothing runs, not even the clock.
    rig.gateway.IntSent = Gateway::BatchSize;
    rig.ticks(Gateway::PauseTicks - 1);
    QVERIFY(clock.isEmpty());
    QCOMPARE(rig.gateway.IntSent, Gateway::BatchSize);
    // The PauseTicks-th tick clears IntSent and LngPause and does nothing more; normal work, the
    // clock signal included, resumes on the next tick.
    rig.ticks(1);
    QCOMPARE(rig.gateway.IntSent, 0);
    QCOMPARE(rig.gateway.LngPause, 0);
    QVERIFY(clock.isEmpty()); // the tick that ends the pause does nothing else
    rig.ticks(1);
    QCOMPARE(clock.count(), 1);
}

void TestGateway::timerIntervalZeroStops() {
    Rig rig;
    rig.gateway.StartUp();
    // An interval of 0 stops the timer; setting QueueingInterval starts it again at 100 ms.
    rig.gateway.SetTimerInterval(0);
    QVERIFY(!rig.gateway.timerActive());
    rig.gateway.SetTimerInterval(Gateway::QueueingInterval);
    QCOMPARE(rig.gateway.timerInterval(), 100);
}

QTEST_GUILESS_MAIN(TestGateway)
#include "tst_gateway.moc"
