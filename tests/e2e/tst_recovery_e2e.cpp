#include "support/CooperativeAnswers.h"
#include "support/ReceivingOffice.h"
#include "support/StoreRows.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>

namespace {

constexpr int WaitMs = ReceivingOffice::WaitMs;
const QString Member = QStringLiteral("9841000001");
const QString Reply = Member + u'|' + Balance101 + QStringLiteral("\r\nTest Office");

// The modem waits for a message's text after AT+CMGS.
bool AtThePrompt(GsmSim& sim) {
    return sim.status()
        .value(QStringLiteral("textEntry"))
        .toObject()
        .value(QStringLiteral("active"))
        .toBool();
}

} // namespace

class TestRecoveryE2e : public QObject {
    Q_OBJECT

private slots:
    void lostPortIsSeenAtOnceAndReopenedWithoutSpinning();
    void restartAfterAKillAtThePromptSendsAndReceives();
    void silentReadOrDeletionIsFollowedByAListing_data();
    void silentReadOrDeletionIsFollowedByAListing();
    void rowWithOneSilentPreparationCommandIsSent();
    void lostAnnouncementIsTakenByAListing_data();
    void lostAnnouncementIsTakenByAListing();
};

// The modem is unplugged and comes back on another device node: the gateway sees the port lost
// within a second, uses no CPU meanwhile, reopens it by the 50-tick rule and takes the request
// that arrived while it was away.
void TestRecoveryE2e::lostPortIsSeenAtOnceAndReopenedWithoutSpinning() {
    ReceivingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    const QString device = office.sim.status().value(QStringLiteral("device")).toString();
    QVERIFY(office.sim.unplug(4000));
    QTRY_VERIFY_WITH_TIMEOUT(
        office.output().contains(QStringLiteral("Searching Device for connection.")), 1000);
    const qint64 cpuBefore = office.gatewayCpuMs();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(3000);
    const qint64 cpuUsed = office.gatewayCpuMs() - cpuBefore;
    QVERIFY2(cpuBefore >= 0 && cpuUsed * 10 < wall.elapsed(),
             qPrintable(QStringLiteral("%1 ms of CPU in %2 ms").arg(cpuUsed).arg(wall.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(office.sim.status().value(QStringLiteral("online")).toBool(), WaitMs);
    QVERIFY(office.sim.status().value(QStringLiteral("device")).toString() != device);
    QVERIFY(office.inject(QStringLiteral("+9779841000001"), QStringLiteral("BAL 101")) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(office.sent(), QStringList{Reply}, 15000);
    QCOMPARE(office.inbox().size(), 1);
}

// Killed while the modem waited for a message's text, the gateway is started again: it ends
// that text, sends the row it had not sent, once, and answers a new request.
void TestRecoveryE2e::restartAfterAKillAtThePromptSendsAndReceives() {
    ReceivingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.sim.fault(QStringLiteral("no-prompt 1")));
    office.store.insertSend(QStringLiteral("9841000009"), QStringLiteral("Meeting at 4"));
    QVERIFY(office.startGateway());
    QTRY_VERIFY_WITH_TIMEOUT(AtThePrompt(office.sim), WaitMs);
    QVERIFY(office.killGateway());
    QVERIFY(AtThePrompt(office.sim));
    QVERIFY(office.startGateway());
    QTRY_COMPARE_WITH_TIMEOUT(office.sent(),
                              QStringList{QStringLiteral("9841000009|Meeting at 4\r\nTest Office")},
                              WaitMs);
    QVERIFY(office.inject(QStringLiteral("+9779841000001"), QStringLiteral("BAL 101")) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(office.sent().size(), 2, WaitMs);
    QCOMPARE(office.sent().last(), Reply);
    // The modem's log comes before the row is marked: wait for the store too.
    QTRY_COMPARE_WITH_TIMEOUT(SendSerials(office.store.db(), QStringLiteral("Send=1")),
                              (QList<int>{1, 2}), WaitMs);
}

// The modem ignores one read or one deletion: a listing follows once it answers again, and the
// request is stored, answered and deleted once.
void TestRecoveryE2e::silentReadOrDeletionIsFollowedByAListing_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("read") << "AT+CMGR";
    QTest::newRow("deletion") << "AT+CMGD";
}

void TestRecoveryE2e::silentReadOrDeletionIsFollowedByAListing() {
    QFETCH(QString, command);
    ReceivingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    QVERIFY(office.sim.fault(QStringLiteral("ignore %1 1").arg(command)));
    QVERIFY(office.inject(QStringLiteral("+9779841000001"), QStringLiteral("BAL 101")) > 0);
    // The read waits its whole limit (ReadLimit) before it counts as unanswered.
    QTRY_COMPARE_WITH_TIMEOUT(office.sent(), QStringList{Reply}, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(office.modemEmpty(), WaitMs);
    QCOMPARE(office.inbox().size(), 1);
    QCOMPARE(office.replies().size(), 1);
    QVERIFY(office.sim.transcript().count(QStringLiteral("program> AT+CMGL")) >= 2);
}

// The modem ignores AT+CSMP once: the other preparation commands were answered, so the row goes
// out.
void TestRecoveryE2e::rowWithOneSilentPreparationCommandIsSent() {
    ReceivingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    QVERIFY(office.sim.fault(QStringLiteral("ignore AT+CSMP 1")));
    office.store.insertSend(QStringLiteral("9841000009"), QStringLiteral("Meeting at 4"));
    QTRY_COMPARE_WITH_TIMEOUT(office.sent(),
                              QStringList{QStringLiteral("9841000009|Meeting at 4\r\nTest Office")},
                              WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(SendSerials(office.store.db(), QStringLiteral("Send=1")),
                              QList<int>{1}, WaitMs);
}

// An announcement dropped, or never given because a SIM swap reset the indications: the listing
// the gateway makes while idle takes the request, and sets the indications again.
void TestRecoveryE2e::lostAnnouncementIsTakenByAListing_data() {
    QTest::addColumn<QString>("loss");
    QTest::newRow("dropped") << "drop";
    QTest::newRow("indications reset") << "reset";
}

void TestRecoveryE2e::lostAnnouncementIsTakenByAListing() {
    QFETCH(QString, loss);
    ReceivingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    office.setLocalSetting(QStringLiteral("Modem/ListStorageSeconds"), 1);
    QVERIFY(office.startGateway());
    QVERIFY(loss == QStringLiteral("drop") ? office.sim.fault(QStringLiteral("drop-announce 1"))
                                           : office.sim.resetSettings());
    QVERIFY(office.inject(QStringLiteral("+9779841000001"), QStringLiteral("BAL 101")) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(office.sent(), QStringList{Reply}, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(office.modemEmpty(), WaitMs);
    const QJsonObject settings = office.sim.status().value(QStringLiteral("settings")).toObject();
    QCOMPARE(settings.value(QStringLiteral("indications")).toString(), QStringLiteral("2,1,0,0,0"));
    QCOMPARE(office.inbox().size(), 1);
}

QTEST_GUILESS_MAIN(TestRecoveryE2e)
#include "tst_recovery_e2e.moc"
