/*
 * Exercises sending rows from the store's Send table through the simulated modem. SendingOffice
 * queues numbered rows, starts the gateway and lets each test read back row serials by condition,
 * the modem's sent log and the gateway's output. The cases cover the batch limit per tick, a
 * message the modem refuses, and rows queued while the port is unplugged.
 */
#include "support/SendingOffice.h"
#include "support/StoreRows.h"

#include <QTest>

class TestSendingE2e : public QObject {
    Q_OBJECT

private slots:
    void batchGoesOutWithTheSignature();
    void refusedMessageIsMarkedError();
    void rowsWaitWhileThePortIsGone();
};

// Seven waiting rows: the first tick hands five to the modem, the rest wait for the pause.
void TestSendingE2e::batchGoesOutWithTheSignature() {
    SendingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    // Rows 1 to 7 are queued before the gateway starts, so its first tick sees all seven.
    office.queue(1, 7);
    QVERIFY(office.startGateway());
    QTRY_COMPARE_WITH_TIMEOUT(office.serials(QStringLiteral("Send=1")), Range(1, 5), 10000);
    QList<QPair<QString, QString>> sent;
    for (const GsmSim::Sent& message : office.sim.sentLog())
        sent.append({message.number, message.text});
    QList<QPair<QString, QString>> expected;
    for (int i = 1; i <= 5; ++i)
        expected.append({SendingOffice::Number(i),
                         SendingOffice::Body(i) + QStringLiteral("\r\n") + SendingOffice::Office});
    // Each message carries its own number and body, followed by CRLF and the office name, in row
    // order.
    QCOMPARE(sent, expected);
    QTRY_VERIFY_WITH_TIMEOUT(office.output().contains(QStringLiteral("1 Message sent to user.")),
                             2000);
    // The extra second shows that rows 6 and 7 stay unsent and unmarked after the first tick.
    QTest::qWait(1000);
    QCOMPARE(office.serials(QStringLiteral("Send=0 and Status is null")), Range(6, 7));
}

void TestSendingE2e::refusedMessageIsMarkedError() {
    SendingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    // The modem refuses the first message it is given, so row 1 is marked Error while rows 2 and 3
    // go out.
    QVERIFY(office.sim.fault(QStringLiteral("send-error 1 500")));
    office.queue(1, 3);
    QVERIFY(office.startGateway());
    QTRY_COMPARE_WITH_TIMEOUT(office.serials(QStringLiteral("Send=1")), Range(2, 3), 10000);
    QCOMPARE(office.serials(QStringLiteral("Status='Error'")), QList<int>{1});
    QTRY_VERIFY_WITH_TIMEOUT(
        office.output().contains(QStringLiteral("Error occured in sending SMS.")), 3000);
    QTest::qWait(1000); // a refused row is not tried again
    QStringList numbers;
    for (const GsmSim::Sent& message : office.sim.sentLog())
        numbers.append(message.number);
    // The sent log holds only rows 2 and 3, so the refused row was never logged as sent.
    QCOMPARE(numbers, (QStringList{SendingOffice::Number(2), SendingOffice::Number(3)}));
    QCOMPARE(office.serials(QStringLiteral("Status='Error'")), QList<int>{1});
}

// The line goes away while the gateway runs: queued rows wait, and go out once it is back and
// the gateway has reopened the port.
void TestSendingE2e::rowsWaitWhileThePortIsGone() {
    SendingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    // Waiting for the ready line makes the unplug happen while the port is open.
    QTRY_VERIFY_WITH_TIMEOUT(office.output().contains(QStringLiteral("Connection Ready.")), 5000);
    QVERIFY(office.sim.unplug());
    office.queue(1, 2);
    QTest::qWait(2000);
    // Two seconds without the line leave both rows unsent and without an Error status.
    QCOMPARE(office.serials(QStringLiteral("Send=0 and Status is null")), Range(1, 2));
    QVERIFY(office.sim.plug());
    // The long limit allows for the gateway to notice that the line is back and to reopen the
    // port.
    QTRY_COMPARE_WITH_TIMEOUT(office.serials(QStringLiteral("Send=1")), Range(1, 2), 25000);
}

QTEST_GUILESS_MAIN(TestSendingE2e)
#include "tst_sending_e2e.moc"
