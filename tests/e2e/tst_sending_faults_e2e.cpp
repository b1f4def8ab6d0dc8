#include "store/SendJournal.h"
#include "store/StoreSchema.h"
#include "support/Immutable.h"
#include "support/SendingOffice.h"
#include "support/StoreLock.h"
#include "support/StoreRows.h"

#include <QFile>
#include <QMap>
#include <QTest>

namespace {

QString Number(int i) {
    return SendingOffice::Number(i);
}

// The office, the store's file and journal at hand, and the modem's transcript read for what
// the gateway is doing.
struct FaultyOffice : SendingOffice {
    // Rows 1..rows queued, the modem taking sendLatencyMs over each message, the gateway started.
    bool start(int rows, int sendLatencyMs) {
        if (!prepare() || !sim.setLatency(0, sendLatencyMs))
            return false;
        queue(1, rows);
        return startGateway();
    }
    QString storePath() const { return StorePath(store.dataDir()); }
    QString journal() const {
        QFile file(SendJournal(store.dataDir()).path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The modem has been asked to send to the number: its row was checked and journalled.
    bool submitted(int i) const {
        return sim.transcript().contains(QStringLiteral("AT+CMGS=\"") + Number(i) + u'"');
    }
    void killGateway() {
        gateway.kill();
        gateway.waitForFinished(3000);
    }
    QString storeStatus(const QString& reason) const {
        return QStringLiteral("Local store cannot be written (") + storePath() +
               QStringLiteral("): ") + reason + u'.';
    }
};

QMap<QString, int> OnceEach(int from, int to) {
    QMap<QString, int> count;
    for (int i = from; i <= to; ++i)
        count[Number(i)] = 1;
    return count;
}

} // namespace

class TestSendingFaultsE2e : public QObject {
    Q_OBJECT

private slots:
    void storeLockedThenNotWritableWhileSending();
    void killedAfterTheModemTookAMessage();
    void killedBeforeTheModemAnswered();
};

// Another program locks the store while a message is on its way, then the store cannot be written
// at all, then both end: the status line said why each time, every message went exactly once,
// and a message that arrived meanwhile waited in the modem.
void TestSendingFaultsE2e::storeLockedThenNotWritableWhileSending() {
    FaultyOffice office;
    QVERIFY2(office.start(4, 1000), qPrintable(office.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(office.submitted(2), 15000);
    StoreLock lock(office.storePath());
    QVERIFY(lock.held());
    QTRY_VERIFY_WITH_TIMEOUT(
        office.output().contains(office.storeStatus(QStringLiteral("database is locked"))), 15000);
    QCOMPARE(office.copies(), OnceEach(1, 2));
    QVERIFY(office.sim.inject(QStringLiteral("+9779841000009"), QStringLiteral("Hello")) > 0);
    QTest::qWait(3000);
    QCOMPARE(office.copies(), OnceEach(1, 2));
    QVERIFY(!office.modemEmpty()); // the arrival waits in the modem's storage

    Immutable notWritable({office.storePath(), office.storePath() + QStringLiteral("-wal")});
    if (notWritable.set()) {
        lock.release();
        QTRY_VERIFY_WITH_TIMEOUT(
            office.output().contains(office.storeStatus(QStringLiteral("disk I/O error"))), 15000);
        QTest::qWait(2000);
        QCOMPARE(office.copies(), OnceEach(1, 2));
        notWritable.lift();
    } else {
        qInfo("chattr +i is not available: the store is only locked");
        lock.release();
    }
    QTRY_COMPARE_WITH_TIMEOUT(office.serials(QStringLiteral("Send=1")), Range(1, 4), 30000);
    QTest::qWait(1000);
    QCOMPARE(office.copies(), OnceEach(1, 4));
    qInfo("copies of each message in the sent log: %s",
          qPrintable(QStringList(office.copies().keys()).join(u',') + QStringLiteral(" -> ") +
                     QString::number(office.sim.sentLog().size()) + QStringLiteral(" lines")));
    const QStringList received =
        RowTexts(office.store.db(), QStringLiteral("select Name, Msg from Receive"));
    QVERIFY(!office.modemEmpty() || received == QStringList{QStringLiteral("9841000009|Hello")});
}

// Killed once the modem has taken a message and before its row is marked (the store is held
// by another program meanwhile): started again, the gateway marks the row from its journal and
// does not send the message again.
void TestSendingFaultsE2e::killedAfterTheModemTookAMessage() {
    FaultyOffice office;
    QVERIFY2(office.start(2, 1000), qPrintable(office.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(office.submitted(1), 15000);
    std::optional<StoreLock> lock(std::in_place, office.storePath());
    QVERIFY(lock->held());
    QTRY_COMPARE_WITH_TIMEOUT(office.copies(), OnceEach(1, 1), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(office.journal().contains(QStringLiteral("\nA 1 1 ")), 5000);
    office.killGateway();
    lock.reset();
    QCOMPARE(office.serials(QStringLiteral("Send=1")), QList<int>{});

    QVERIFY(office.startGateway());
    QTRY_COMPARE_WITH_TIMEOUT(office.serials(QStringLiteral("Send=1")), Range(1, 2), 15000);
    QTest::qWait(1000);
    QCOMPARE(office.copies(), OnceEach(1, 2));
    QCOMPARE(RowTexts(office.store.db(), QStringLiteral("select Status, Pieces from Send")),
             (QStringList{"null|1", "null|1"}));
}

// Killed after the text went and before the modem answered: nobody knows whether it went, so
// the row fails (shown among the drafts) instead of going out again; the next row goes.
void TestSendingFaultsE2e::killedBeforeTheModemAnswered() {
    FaultyOffice office;
    QVERIFY2(office.start(2, 3000), qPrintable(office.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(
        office.sim.transcript().contains(QStringLiteral("program> ") + SendingOffice::Body(1) +
                                         QStringLiteral("\\r\\n") + SendingOffice::Office +
                                         QStringLiteral("\\x1a")),
        15000);
    office.killGateway();
    QVERIFY(office.journal().contains(QStringLiteral("T 1 1 1 ")));
    // The modem finishes the message on its own; the next program finds it idle.
    QTRY_VERIFY_WITH_TIMEOUT(office.sim.transcript().contains(QStringLiteral("+CMGS: 1")), 10000);

    QVERIFY(office.startGateway());
    QTRY_COMPARE_WITH_TIMEOUT(office.serials(QStringLiteral("Send=1")), QList<int>{2}, 15000);
    QTest::qWait(1000);
    QCOMPARE(office.serials(QStringLiteral("Status='Error'")), QList<int>{1});
    QCOMPARE(office.copies(), OnceEach(1, 2));
}

QTEST_GUILESS_MAIN(TestSendingFaultsE2e)
#include "tst_sending_faults_e2e.moc"
