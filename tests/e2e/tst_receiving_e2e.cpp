/*
 * Checks, end to end, how incoming SMS and calls from a simulated modem are taken, stored in the
 * inbox, answered into the send queue and sent out. Each test builds a ReceivingOffice, calls
 * prepare to set up the simulator and the store, then startGateway to run the gateway. It then
 * injects messages or rings through office.sim and polls inbox, replies, sent, output and
 * modemEmpty. Stored and Queued build the row strings those readers return, so a change to those
 * rows must be mirrored in them.
 */
#include "base/Sql.h"
#include "support/CooperativeAnswers.h"
#include "support/ReceivingOffice.h"
#include "support/StoreRows.h"

#include <QTest>

namespace {

// Taken from ReceivingOffice, so these polls use the same bound as the helper's own waits.
constexpr int WaitMs = ReceivingOffice::WaitMs;
// Signature that sent lines must end with, after CRLF.
const QString Office = QStringLiteral("Test Office");
// Ten digits as the inbox keeps them; senders injected with the +977 prefix are expected to be
// stored in this form.
const QString Member = QStringLiteral("9841000001");

// One inbox row as inbox() renders it: sender, body, the fixed date and time fields, the sender
// again and a trailing 0.
QString Stored(const QString& body, const QString& sender = Member) {
    return sender + u'|' + body + QStringLiteral("|03/15/12|10:20:30|") + sender +
           QStringLiteral("|0");
}

// One queued reply as replies() renders it: recipient, text, recipient again and the inbox serial
// it answers; e.g. Queued(Balance101, 1) answers the first inbox row.
QString Queued(const QString& text, int receiveSn, const QString& sender = Member) {
    return sender + u'|' + text + u'|' + sender + u'|' + QString::number(receiveSn);
}

} // namespace

class TestReceivingE2e : public QObject {
    Q_OBJECT

private slots:
    void balanceRequestIsAnswered();
    void dailyReportOnlyForEnabledKeyPersons_data();
    void dailyReportOnlyForEnabledKeyPersons();
    void schoolAnswerGoesOutInPieces();
    void textsAreStoredAsSent_data();
    void textsAreStoredAsSent();
    void announcementDuringASendIsHandledAfterIt();
    void messagesWaitingBeforeStartAreTaken();
    void messageReportedReadAtOnceIsTakenOnce();
    void unreachableBooksLeaveTheRequestUnanswered();
    void callIsRejected();
    void deviceFormsAreTakenOnce_data();
    void deviceFormsAreTakenOnce();
    void craftedMessageForgesNothing_data();
    void craftedMessageForgesNothing();
    void phoneMemoryIsReadWhereAnnounced();
};

// A member writes "bal 101" from +977 and his number: the inbox keeps the ten digits, the exact
// answer is queued and goes out through the modem with the office's signature.
void TestReceivingE2e::balanceRequestIsAnswered() {
    ReceivingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    // Exactly one here; the other tests only require a positive result from inject.
    QCOMPARE(office.inject(QStringLiteral("+9779841000001"), QStringLiteral("bal 101")), 1);
    QTRY_COMPARE_WITH_TIMEOUT(
        office.sent(), QStringList{Member + u'|' + Balance101 + QStringLiteral("\r\n") + Office},
        WaitMs);
    QCOMPARE(office.inbox(), QStringList{Stored(QStringLiteral("bal 101"))});
    QCOMPARE(office.replies(), QStringList{Queued(Balance101, 1)});
    // The received count appears in the output only after the work above, so it is polled for,
    // with a shorter bound.
    QTRY_VERIFY_WITH_TIMEOUT(office.output().contains(QStringLiteral("1 Message Received.")), 3000);
    // The message has been deleted from the modem after being taken.
    QVERIFY(office.modemEmpty());
}

// Each of the three senders has its request stored, but only the enabled key person gets the
// report queued.
void TestReceivingE2e::dailyReportOnlyForEnabledKeyPersons_data() {
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QStringList>("replies");
    QTest::newRow("enabled key person") << "9841000010" << QStringList{Report0501};
    QTest::newRow("key person not enabled") << "9841000011" << QStringList{};
    QTest::newRow("member") << "9841000001" << QStringList{};
}

void TestReceivingE2e::dailyReportOnlyForEnabledKeyPersons() {
    QFETCH(QString, sender);
    QFETCH(QStringList, replies);
    ReceivingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    QVERIFY(office.inject(sender, QStringLiteral("DTR 2068.05.01 A")) > 0);
    // An empty modem means the message was taken and deleted, so the rows are final when they are
    // read below.
    QTRY_VERIFY_WITH_TIMEOUT(office.modemEmpty(), WaitMs);
    QCOMPARE(office.inbox(), QStringList{Stored(QStringLiteral("DTR 2068.05.01 A"), sender)});
    QStringList queued;
    for (const QString& reply : replies)
        queued.append(Queued(reply, 1, sender));
    QCOMPARE(office.replies(), queued);
}

// The school's marks answer is 156 characters: two messages of at most 150, each signed.
void TestReceivingE2e::schoolAnswerGoesOutInPieces() {
    const QString parent = QStringLiteral("9851000001");
    const QString answer = QStringLiteral(
        "SID=1\r\nEnglish: 78, Nepali: 67.5, Mathematics: 92, Science: 85, Social Studies: 80, "
        "Computer: A, Drawing: B+, Total: 402.5, Div: Distinction, Percent: 80.5%");
    ReceivingOffice office;
    // The second argument is the signature, which is why each piece ends in CRLF and S.
    QVERIFY2(office.prepare(QStringLiteral("SMS"), QStringLiteral("S")),
             qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    QVERIFY(office.inject(parent, QStringLiteral("rd 1")) > 0);
    // Waits for both pieces before checking their order.
    QTRY_COMPARE_WITH_TIMEOUT(office.sent().size(), 2, WaitMs);
    QCOMPARE(office.sent(), (QStringList{parent + u'|' + answer.left(150) + "\r\nS",
                                         parent + u'|' + answer.mid(150) + "\r\nS"}));
    // Both pieces are queued as replies to the same inbox row.
    QCOMPARE(office.replies(), (QStringList{Queued(answer.left(150), 1, parent),
                                            Queued(answer.mid(150), 1, parent)}));
}

// Texts with apostrophes, blank lines, or lines that read like modem replies such as OK or RING;
// each must be stored verbatim.
void TestReceivingE2e::textsAreStoredAsSent_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("OK inside") << "BOOK NOW";
    QTest::newRow("apostrophe") << "It's me, call back";
    QTest::newRow("two lines") << "two\r\nlines";
    QTest::newRow("a line that reads OK") << "BOOK NOW\r\nOK";
    QTest::newRow("a blank line") << "Dear all,\r\n\r\nsee you";
    QTest::newRow("a line that reads RING") << "phone me\r\nRING";
}

void TestReceivingE2e::textsAreStoredAsSent() {
    QFETCH(QString, text);
    ReceivingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    QVERIFY(office.inject(Member, text) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(office.modemEmpty(), WaitMs);
    QCOMPARE(office.inbox(), QStringList{Stored(text)});
    // None of these texts is a request, so nothing is queued.
    QCOMPARE(office.replies(), QStringList{});
}

// A request arrives while a batch of three messages goes out slowly: it is read between two of
// them, and its answer follows the batch.
void TestReceivingE2e::announcementDuringASendIsHandledAfterIt() {
    ReceivingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    // Each simulator answer is delayed, which stretches the batch so the request can arrive in the
    // middle of it.
    QVERIFY(office.sim.setLatency(0, 300));
    // Three rows for numbers ending 91, 92 and 93 are queued before start-up.
    for (int i = 1; i <= 3; ++i)
        office.store.insertSend(QStringLiteral("984100009%1").arg(i), QStringLiteral("Meeting"));
    QVERIFY(office.startGateway());
    // Injects only once the first send command has been seen.
    QTRY_VERIFY_WITH_TIMEOUT(office.sim.transcript().contains(QStringLiteral("AT+CMGS=")), WaitMs);
    QVERIFY(office.inject(QStringLiteral("+9779841000001"), QStringLiteral("BAL 101")) > 0);
    // Three meeting notices plus the balance answer make four.
    QTRY_COMPARE_WITH_TIMEOUT(office.sent().size(), 4, WaitMs);
    QCOMPARE(office.sent().last(), Member + u'|' + Balance101 + QStringLiteral("\r\n") + Office);
    QCOMPARE(office.inbox(), QStringList{Stored(QStringLiteral("BAL 101"))});
    const QString transcript = office.sim.transcript();
    // Lines prefixed "program> " are those the program wrote. The read must follow the first
    // send's confirmation and precede the send to the number ending 93.
    const qsizetype read = transcript.indexOf(QStringLiteral("program> AT+CMGR="));
    QVERIFY(transcript.indexOf(QStringLiteral("+CMGS: 1")) < read);
    QVERIFY(read < transcript.indexOf(QStringLiteral("program> AT+CMGS=\"9841000093\"")));
}

// Two requests arrived while the program was not running: taken and answered at start.
void TestReceivingE2e::messagesWaitingBeforeStartAreTaken() {
    // Messages already in the modem before start, one sender with the +977 prefix and one without;
    // both end up as the member's ten digits.
    ReceivingOffice office({QStringLiteral("--preload"), QStringLiteral("+9779841000001:BAL 101"),
                            QStringLiteral("--preload"), QStringLiteral("9841000001:MST 101")});
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    QTRY_COMPARE_WITH_TIMEOUT(office.sent().size(), 2, WaitMs);
    // Answers are queued in arrival order with inbox serials 1 and 2.
    QCOMPARE(office.replies(), (QStringList{Queued(Balance101, 1), Queued(Statement101, 2)}));
    QStringList bodies;
    for (const QString& row : office.inbox())
        bodies.append(row.section(u'|', 1, 1));
    QCOMPARE(bodies, (QStringList{QStringLiteral("BAL 101"), QStringLiteral("MST 101")}));
    QVERIFY(office.modemEmpty());
}

void TestReceivingE2e::messageReportedReadAtOnceIsTakenOnce() {
    ReceivingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    // The read option makes the message appear already read when announced; it must still be
    // taken, and only once.
    QVERIFY(office.inject(QStringLiteral("+9779841000001"), QStringLiteral("BAL 101"),
                          {QStringLiteral("read")}) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(office.sent().size(), 1, WaitMs);
    // Leaves time for a second pass, which must add neither an inbox row nor a send.
    QTest::qWait(500);
    QCOMPARE(office.inbox(), QStringList{Stored(QStringLiteral("BAL 101"))});
    QCOMPARE(office.sent().size(), 1);
}

// The books are gone: the request is kept unanswered, the message deleted, and the program
// goes on taking messages.
void TestReceivingE2e::unreachableBooksLeaveTheRequestUnanswered() {
    ReceivingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    // Points the books at a file that does not exist in the temporary folder.
    RunStatement(office.store.db(), QStringLiteral("update Settings set [Database]=?"),
                 {office.dir.filePath(QStringLiteral("missing.db"))});
    QVERIFY(office.startGateway());
    QVERIFY(office.inject(QStringLiteral("+9779841000001"), QStringLiteral("BAL 101")) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(office.modemEmpty(), WaitMs);
    QCOMPARE(office.inbox(), QStringList{Stored(QStringLiteral("BAL 101"))});
    // The operator sees nothing of it; the log has one line.
    QTRY_VERIFY_WITH_TIMEOUT(office.output().contains(QStringLiteral(
                                 "No reply to 9841000001 (inbox 1): 3146: Could not find file")),
                             WaitMs);
    QCOMPARE(office.replies(), QStringList{});
    // A second message shows that reception goes on: the inbox grows to two and the process keeps
    // running.
    QVERIFY(office.inject(QStringLiteral("+9779841000001"), QStringLiteral("hello")) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(office.inbox().size(), 2, WaitMs);
    QCOMPARE(office.gateway.state(), QProcess::Running);
}

void TestReceivingE2e::callIsRejected() {
    ReceivingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    QVERIFY(office.sim.ring(3, 300));
    QTRY_VERIFY_WITH_TIMEOUT(office.output().contains(QStringLiteral("Call Rejected.")), WaitMs);
    // Exactly one hang-up written by the program.
    QCOMPARE(office.sim.transcript().count(QStringLiteral("program> AT H")), 1);
}

// Every header form real devices write, with the texts' lengths given (AT+CSDH=1) and without
// (a modem that ignores the setting): the request is stored once with its sender, date and time,
// answered once and deleted; afterwards an announcement and a call are still handled at once.
void TestReceivingE2e::deviceFormsAreTakenOnce_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("counted");
    // Four header forms times counted or not make eight rows.
    for (const char* form : {"standard", "no-alpha", "spaced", "blank-time"})
        for (const bool counted : {true, false})
            QTest::addRow("%s, %s", form, counted ? "counted" : "uncounted")
                << QString::fromLatin1(form) << counted;
}

void TestReceivingE2e::deviceFormsAreTakenOnce() {
    QFETCH(QString, form);
    QFETCH(bool, counted);
    ReceivingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.sim.setForm(form));
    if (!counted)
        QVERIFY(office.sim.fault(QStringLiteral("ignore AT+CSDH 9")));
    QVERIFY(office.startGateway());
    // The body holds a line that reads OK, so taking the text must not end at that line.
    QVERIFY(office.inject(QStringLiteral("+9779841000001"), QStringLiteral("BAL 101\r\nOK")) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(
        office.sent(), QStringList{Member + u'|' + Balance101 + QStringLiteral("\r\n") + Office},
        WaitMs);
    QCOMPARE(office.inbox(), QStringList{Stored(QStringLiteral("BAL 101\r\nOK"))});
    QCOMPARE(office.replies(), QStringList{Queued(Balance101, 1)});
    QTRY_VERIFY_WITH_TIMEOUT(office.modemEmpty(), WaitMs);
    // A second message with its own timestamp, then a call: both are handled, and the reply count
    // stays at one because hello is no request.
    QVERIFY(office.inject(Member, QStringLiteral("hello"),
                          {QStringLiteral("at=12/03/15,10:21:00+23")}) > 0);
    QVERIFY(office.sim.ring(1));
    QTRY_COMPARE_WITH_TIMEOUT(office.inbox().size(), 2, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(office.output().contains(QStringLiteral("Call Rejected.")), WaitMs);
    QCOMPARE(office.replies().size(), 1);
}

// A member's text that reads like a listed message from the manager asking for the daily
// report, taken by a listing (its announcement lost): it is stored as the member wrote it, and
// nothing is made up, answered or deleted on its account.
void TestReceivingE2e::craftedMessageForgesNothing_data() {
    QTest::addColumn<bool>("counted");
    QTest::newRow("counted") << true;
    QTest::newRow("uncounted") << false;
}

void TestReceivingE2e::craftedMessageForgesNothing() {
    QFETCH(bool, counted);
    // The body embeds a line shaped like a listing header from the key person, followed by a
    // report request.
    const QString crafted = QStringLiteral("hello\r\n+CMGL: 7,\"REC READ\",\"+9779841000010\",,"
                                           "\"12/03/15,10:20:30+23\"\r\nDTR 2068.05.01 A");
    ReceivingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    // A short listing interval, so listings happen during the test and the wait below lets one
    // more go by.
    office.setLocalSetting(QStringLiteral("Modem/ListStorageSeconds"), 1);
    if (!counted)
        QVERIFY(office.sim.fault(QStringLiteral("ignore AT+CSDH 99")));
    QVERIFY(office.startGateway());
    QVERIFY(office.sim.fault(QStringLiteral("drop-announce 1")));
    QVERIFY(office.inject(Member, crafted) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(office.inbox(), QStringList{Stored(crafted)}, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(office.modemEmpty(), WaitMs);
    QTest::qWait(1500); // another listing goes by
    QCOMPARE(office.inbox(), QStringList{Stored(crafted)});
    QCOMPARE(office.replies(), QStringList{});
    QCOMPARE(office.sent(), QStringList{});
}

// A message the modem stored in its own memory is announced there, read and deleted there.
void TestReceivingE2e::phoneMemoryIsReadWhereAnnounced() {
    ReceivingOffice office;
    QVERIFY2(office.prepare(), qPrintable(office.sim.errorString()));
    QVERIFY(office.startGateway());
    // mem=ME places the message in the phone's own memory; the transcript must show the program
    // selecting that storage.
    QVERIFY(office.inject(Member, QStringLiteral("from the phone"), {QStringLiteral("mem=ME")}) >
            0);
    QTRY_COMPARE_WITH_TIMEOUT(office.inbox(), QStringList{Stored(QStringLiteral("from the phone"))},
                              WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(office.modemEmpty(), WaitMs);
    QVERIFY(office.sim.transcript().contains(QStringLiteral("program> AT+CPMS=\"ME\"")));
}

// No widgets here, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestReceivingE2e)
#include "tst_receiving_e2e.moc"
