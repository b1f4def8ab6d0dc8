/*
 * Runs the headless gateway against gsm-sim with text outside the plain alphabet and with a SIM
 * that asks for a PIN. Each test prepares a HeadlessOffice signed with the Office line, passing
 * gsm-sim arguments where needed, such as the SIM's PIN. It puts rows in the store, messages into
 * the simulated modem, or a PIN into the port settings, then starts the gateway. It waits on the
 * store's rows, the simulator's sent log, transcript and status, and the gateway's output.
 * Messages going out are checked piece by piece, messages coming in for being stored unchanged,
 * and a locked SIM for what the gateway does and does not send it.
 */
#include "base/Clock.h"
#include "store/SecretBox.h"
#include "store/SendQueue.h"
#include "support/HeadlessOffice.h"
#include "support/StoreRows.h"

#include <QSqlQuery>
#include <QTest>

namespace {

const QString Office = QStringLiteral("From: Bank");
const QString Member = QStringLiteral("9841000001");
// "Dear member, the general assembly is on Baisakh 15; please come." in Nepali: 105 characters.
const QString Notice = QStringLiteral(
    "\u092A\u094D\u0930\u093F\u092F \u0938\u0926\u0938\u094D\u092F\u091C\u094D\u092F\u0942, "
    "\u0938\u093E\u0927\u093E\u0930\u0923 \u0938\u092D\u093E \u0935\u0948\u0936\u093E\u0916 "
    "\u0967\u096B \u0917\u0924\u0947 \u092C\u093F\u0939\u093E\u0928 \u0967\u0966 "
    "\u092C\u091C\u0947 "
    "\u0938\u0939\u0915\u093E\u0930\u0940\u0915\u094B "
    "\u0915\u093E\u0930\u094D\u092F\u093E\u0932\u092F"
    "\u092E\u093E \u0939\u0941\u0928\u0947\u091B\u0964 \u0915\u0943\u092A\u092F\u093E "
    "\u0909\u092A\u0938\u094D\u0925\u093F\u0924 "
    "\u0939\u0941\u0928\u0941\u0939\u094B\u0932\u093E\u0964");

// Every test here prepares with the same arguments, so the signature added to outgoing text is the
// Office line that nepaliNoticeGoesOutInUcs2 expects after the notice.
bool Prepare(HeadlessOffice& office) {
    return office.prepare(QStringLiteral("N/A"), Office);
}

// Writes the PIN, passed through ProtectSecret with the store's data folder, into every
// PortSetting row; it must run before startGateway for the gateway to use that PIN.
void StorePin(HeadlessOffice& office, const QString& pin) {
    QSqlQuery query(office.store.db());
    query.prepare(QStringLiteral("Update PortSetting set Pin=?"));
    query.addBindValue(ProtectSecret(pin, office.store.context().dataDir));
    QVERIFY(query.exec());
}

} // namespace

class TestUnicodeE2e : public QObject {
    Q_OBJECT

private slots:
    void nepaliNoticeGoesOutInUcs2();
    void nepaliMessageIsStoredAsWritten_data();
    void nepaliMessageIsStoredAsWritten();
    void lockedSimIsOpenedWithTheStoredPin();
    void wrongPinIsEnteredOnce();
    void messagesWaitWhileTheSimIsLocked();
};

// Queued as the composer queues it: one row, cut by the sender into UCS2 messages of at most 70
// characters at blanks, the signature with the last.
void TestUnicodeE2e::nepaliNoticeGoesOutInUcs2() {
    HeadlessOffice office;
    QVERIFY2(Prepare(office), qPrintable(office.sim.errorString()));
    // The notice is queued whole: the comparison that follows shows one Send row holding all 105
    // characters, so the cutting happens only when the gateway sends.
    QueueMessage(office.store.db(), {Member}, Notice, QString(), Clock());
    QCOMPARE(RowTexts(office.store.db(), QStringLiteral("select Msg from Send")),
             QStringList{Notice});
    QVERIFY(office.startGateway());
    // "1|2" is the row marked sent with two pieces: the 105 characters, a CRLF and the
    // 10-character signature make 117, more than the 70 a UCS2 piece holds.
    QTRY_COMPARE_WITH_TIMEOUT(
        RowTexts(office.store.db(), QStringLiteral("select Send||'|'||Pieces from Send")),
        QStringList{"1|2"}, 10000);
    QStringList texts;
    for (const GsmSim::Sent& message : office.sim.sentLog()) {
        QCOMPARE(message.number, Member);
        QVERIFY2(message.text.size() <= 70, qPrintable(message.text));
        texts.append(message.text);
    }
    QCOMPARE(texts.size(), 2);
    // Joining with a blank gives the notice back, so each cut falls on a blank and that blank goes
    // with the cut; the signature follows the notice on the last piece.
    QCOMPARE(texts.join(u' '), Notice + QStringLiteral("\r\n") + Office);
}

void TestUnicodeE2e::nepaliMessageIsStoredAsWritten_data() {
    QTest::addColumn<QStringList>("simArguments");
    QTest::addColumn<QString>("text");
    // gsm-sim's default, with the message's length counted in octets, carries the full notice.
    QTest::newRow("lengths in octets") << QStringList{} << Notice;
    // With --csdh-length chars, gsm-sim counts the length in hex characters instead; a short BAL
    // request in UCS2 characters is enough to show the gateway reads it right.
    QTest::newRow("lengths in hex characters")
        << QStringList{"--csdh-length", "chars"} << QStringLiteral("BAL \u0967\u0966\u0967");
}

void TestUnicodeE2e::nepaliMessageIsStoredAsWritten() {
    QFETCH(QStringList, simArguments);
    QFETCH(QString, text);
    HeadlessOffice office(simArguments);
    QVERIFY2(Prepare(office), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    // The message is injected only once the gateway has reported the connection ready.
    QTRY_VERIFY_WITH_TIMEOUT(office.output().contains(QStringLiteral("Connection Ready.")), 5000);
    QVERIFY(office.sim.inject(QStringLiteral("+977") + Member, text) > 0);
    // The sender was injected with +977 in front, yet Name must hold the ten-digit Member number,
    // with the text byte for byte as written.
    QTRY_COMPARE_WITH_TIMEOUT(
        RowTexts(office.store.db(), QStringLiteral("select Name||'|'||Msg from Receive")),
        QStringList{Member + u'|' + text}, 10000);
    // After storing, the gateway must also delete the message from the modem.
    QTRY_VERIFY_WITH_TIMEOUT(office.modemEmpty(), 5000);
}

// The SIM asks for its PIN at every switching on: the stored one opens it, and the gateway says
// what it sees of the modem.
void TestUnicodeE2e::lockedSimIsOpenedWithTheStoredPin() {
    // gsm-sim starts with its SIM locked by PIN 4321.
    HeadlessOffice office({QStringLiteral("--pin"), QStringLiteral("4321")});
    QVERIFY2(Prepare(office), qPrintable(office.sim.errorString()));
    StorePin(office, QStringLiteral("4321"));
    // A signal value of 14 is what the line below reports as signal 4/5.
    QVERIFY(office.sim.setSignal(14));
    QVERIFY(office.startGateway());
    QTRY_VERIFY_WITH_TIMEOUT(office.output().contains(QStringLiteral(
                                 "Modem: SIM ready, registered (home), NT, signal 4/5")),
                             10000);
    QCOMPARE(office.sim.status().value(QStringLiteral("sim")).toString(), QStringLiteral("READY"));
    // The PIN opens the SIM but must never appear in the gateway's output.
    QVERIFY(!office.output().contains(QStringLiteral("4321")));
}

// Three wrong PINs lock a SIM for good: a refused PIN is entered once and not again.
void TestUnicodeE2e::wrongPinIsEnteredOnce() {
    HeadlessOffice office({QStringLiteral("--pin"), QStringLiteral("4321")});
    QVERIFY2(Prepare(office), qPrintable(office.sim.errorString()));
    // The stored 1111 differs from the SIM's 4321, so the SIM refuses it.
    StorePin(office, QStringLiteral("1111"));
    QVERIFY(office.startGateway());
    QTRY_VERIFY_WITH_TIMEOUT(
        office.output().contains(QStringLiteral("Modem: SIM PIN rejected, not registered")), 10000);
    // Leaves time for a second attempt, which the count below must not show.
    QTest::qWait(1500);
    // The program's own lines; the modem echoes what it is given.
    QCOMPARE(office.sim.transcript().count(QStringLiteral("program> AT+CPIN=\"1111\"")), 1);
    // The SIM still asks for its PIN after one refusal.
    QCOMPARE(office.sim.status().value(QStringLiteral("sim")).toString(),
             QStringLiteral("SIM PIN"));
}

// A locked SIM refuses every message: they wait for it rather than fail.
void TestUnicodeE2e::messagesWaitWhileTheSimIsLocked() {
    // No PIN is stored here, so the SIM stays locked.
    HeadlessOffice office({QStringLiteral("--pin"), QStringLiteral("4321")});
    QVERIFY2(Prepare(office), qPrintable(office.sim.errorString()));
    office.store.insertSend(Member, QStringLiteral("Hello"));
    QVERIFY(office.startGateway());
    QTRY_VERIFY_WITH_TIMEOUT(office.output().contains(QStringLiteral("Modem: SIM PIN required")),
                             10000);
    QTest::qWait(1500);
    // coalesce turns a null Status into 'waiting': "0|waiting" is a row neither sent nor marked
    // with a failure.
    QCOMPARE(RowTexts(office.store.db(),
                      QStringLiteral("select Send||'|'||coalesce(Status,'waiting') from Send")),
             QStringList{"0|waiting"});
    QVERIFY(office.sim.sentLog().isEmpty());
    QVERIFY(!office.output().contains(QStringLiteral("Error occured in sending SMS.")));
}

QTEST_GUILESS_MAIN(TestUnicodeE2e)
#include "tst_unicode_e2e.moc"
