#include "base/Pieces.h"
#include "base/Sql.h"
#include "fixtures/FixtureFiles.h"
#include "gateway/Gateway.h"
#include "gateway/InboxIntake.h"
#include "support/CooperativeAnswers.h"
#include "support/ScriptedGateway.h"
#include "support/StoreRows.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

constexpr int WaitMs = 3000;
const QString Office = QStringLiteral("From: Bank");

QByteArray AnnouncementLine(int index) {
    return "\r\n+CMTI: \"SM\"," + QByteArray::number(index) + "\r\n";
}

QByteArray ReadLine(int index) {
    return "AT+CMGR=" + QByteArray::number(index) + "\r";
}

// The modem's answer to AT+CMGR for a message from +9779841000001 stamped 15 March 2012.
QByteArray ReadAnswer(const QByteArray& body, const QByteArray& status = "REC UNREAD") {
    return "\r\n+CMGR: \"" + status + "\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"\r\n" + body +
           "\r\n\r\nOK\r\n";
}

// A waiting reply to 9841000001 for the message stamped 15 March 2012.
QString Reply(int sn, const QString& text, int receiveSn) {
    return QStringLiteral("%1|9841000001|%2|03/15/12|10:20:30|9841000001|%3|0|null")
        .arg(sn)
        .arg(text)
        .arg(receiveSn);
}

QString Stored(int sn, const QString& body) {
    return QStringLiteral("%1|9841000001|%2|03/15/12|10:20:30|9841000001|0").arg(sn).arg(body);
}

// A gateway on a scripted modem, with its store, and books to answer from.
struct Bench : ScriptedGateway {
    QTemporaryDir books;

    Bench() : ScriptedGateway(Office) { gateway.setReceiveLimits({60ms, 150ms, 150ms, 60ms}); }

    void useCooperative() {
        const QString file = books.filePath(QStringLiteral("coop.db"));
        WriteCooperativeFile(file);
        store.setSettings(QStringLiteral("Zek"), file, Office, QStringLiteral("SQLite"));
    }
    void useSchool() {
        const QString file = books.filePath(QStringLiteral("school.db"));
        WriteSchoolFile(file);
        store.setSettings(QStringLiteral("SMS"), file, Office, QStringLiteral("SQLite"));
        RunStatement(store.db(), QStringLiteral("update Settings set Exam=2"));
    }
    // Every row of the table, each as its columns joined by "|".
    QStringList rows(const QString& columns, const QString& table) const {
        return RowTexts(store.db(), QStringLiteral("select ") + columns + QStringLiteral(" from ") +
                                        table + QStringLiteral(" order by SN"));
    }
    QStringList inbox() const {
        return rows(QStringLiteral("SN,Mobile,Msg,[Date],[Time],[Name],SendID"),
                    QStringLiteral("Receive"));
    }
    QStringList queue() const {
        return rows(QStringLiteral("SN,Mobile,Msg,[Date],[Time],[Name],ReceiveID,Send,Status"),
                    QStringLiteral("Send"));
    }
    // What the modem was told after the first write equal to command.
    QList<QByteArray> writtenAfter(const QByteArray& command) const {
        const qsizetype at = link.writes().indexOf(command);
        return at < 0 ? QList<QByteArray>{} : link.writes().mid(at + 1);
    }
    // Every exchange over and every reply built.
    bool idle() { return gateway.modemIdle() && gateway.replies().idle(); }
    // Waits until the modem has been told command and all is over.
    bool settledAfter(const QByteArray& command) {
        return QTest::qWaitFor([&] { return link.writes().contains(command) && idle(); }, WaitMs);
    }
    bool announce(int index) {
        const qsizetype reads = link.writes().count(ReadLine(index));
        link.inject(AnnouncementLine(index));
        return QTest::qWaitFor(
            [&] { return link.writes().count(ReadLine(index)) > reads && idle(); }, WaitMs);
    }
};

const QList<QByteArray> DeleteThree{"AT\r", "AT+CMGF=1\r", "AT+CMGD=3\r"};

} // namespace

class TestGatewayReceiving : public QObject {
    Q_OBJECT

private slots:
    void announcedRequestIsStoredAnsweredDeletedAndSent_data();
    void announcedRequestIsStoredAnsweredDeletedAndSent();
    void replyPiecesAreQueuedInOrder();
    void failedReadLeavesTheMessageInTheModem_data();
    void failedReadLeavesTheMessageInTheModem();
    void announcementDuringASendIsHandledAfterIt();
    void callIsRejectedOnce();
    void portOpeningTakesTheStoredMessages();
    void unreachableBooksLeaveTheRequestUnanswered();
    void undeletedMessageIsNotStoredTwice();
    void messageStoredBeforeARestartIsOnlyDeleted();
    void keptMessageLeavesTheModemHeard();
    void silentReadOrDeletionIsFollowedByAListing_data();
    void silentReadOrDeletionIsFollowedByAListing();
    void failedOpeningListingIsTriedAgain();
    void storageIsListedWhileIdle();
    void lostPortIsShownAtOnceAndReopened();
};

// The road of a balance request: announced, read once whatever the first reading reports,
// stored with the sender's ten digits, answered, deleted; a later tick sends the answer with the
// signature.
void TestGatewayReceiving::announcedRequestIsStoredAnsweredDeletedAndSent_data() {
    QTest::addColumn<QByteArray>("status");
    QTest::newRow("unread at the first reading") << QByteArray("REC UNREAD");
    QTest::newRow("read at the first reading") << QByteArray("REC READ");
}

void TestGatewayReceiving::announcedRequestIsStoredAnsweredDeletedAndSent() {
    QFETCH(QByteArray, status);
    Bench bench;
    bench.useCooperative();
    bench.link.on(ReadLine(3)).answer(ReadAnswer("bal 101", status));
    bench.link.behaveLikeModem();
    bench.gateway.LngTick = 30;
    QSignalSpy stored(&bench.gateway, &Gateway::messagesStored);
    QVERIFY(bench.announce(3));
    QCOMPARE(bench.inbox(), QStringList{Stored(1, QStringLiteral("bal 101"))});
    QVERIFY(!stored.isEmpty()); // an open Received list reads the new row
    QCOMPARE(bench.queue(), QStringList{Reply(1, Balance101, 1)});
    QCOMPARE(bench.writtenAfter(ReadLine(3)), DeleteThree);
    QCOMPARE(bench.gateway.status(), QStringLiteral("1 Message Received."));
    QCOMPARE(bench.gateway.LngTick, 0);

    bench.gateway.tick();
    QVERIFY(QTest::qWaitFor([&] { return bench.gateway.modemIdle(); }, WaitMs));
    QCOMPARE(bench.link.writes().count(ReadLine(3)), 1);
    QVERIFY(bench.link.writes().contains((Balance101 + QStringLiteral("\r\n") + Office).toLatin1() +
                                         '\x1A'));
    QCOMPARE(bench.rows(QStringLiteral("Send"), QStringLiteral("Send")),
             QStringList{QStringLiteral("1")});
}

// A school answer of two pieces: two waiting rows after the rows already queued, in order, both
// answering the same inbox row.
void TestGatewayReceiving::replyPiecesAreQueuedInOrder() {
    Bench bench;
    bench.useSchool();
    bench.store.insertSend(QStringLiteral("9841000009"), QStringLiteral("earlier"), true);
    bench.link.on(ReadLine(3)).answer(ReadAnswer("rd 1"));
    bench.link.behaveLikeModem();
    QVERIFY(bench.announce(3));
    const QString answer = QStringLiteral(
        "SID=1\r\nEnglish: 78, Nepali: 67.5, Mathematics: 92, Science: 85, Social Studies: 80, "
        "Computer: A, Drawing: B+, Total: 402.5, Div: Distinction, Percent: 80.5%");
    const QStringList queue = bench.queue();
    QCOMPARE(queue.mid(1),
             (QStringList{Reply(2, answer.left(150), 1), Reply(3, answer.mid(150), 1)}));
}

void TestGatewayReceiving::failedReadLeavesTheMessageInTheModem_data() {
    QTest::addColumn<QByteArray>("answer"); // empty: none at all
    QTest::newRow("ERROR") << QByteArray("\r\nERROR\r\n");
    QTest::newRow("empty place") << QByteArray("\r\n+CMS ERROR: 321\r\n");
    QTest::newRow("no answer") << QByteArray();
}

void TestGatewayReceiving::failedReadLeavesTheMessageInTheModem() {
    QFETCH(QByteArray, answer);
    Bench bench;
    if (!answer.isEmpty())
        bench.link.on(ReadLine(3)).answer(answer);
    bench.link.behaveLikeModem();
    bench.gateway.LngTick = 30;
    QSignalSpy stored(&bench.gateway, &Gateway::messagesStored);
    QVERIFY(bench.announce(3));
    QCOMPARE(bench.inbox(), QStringList{});
    QVERIFY(stored.isEmpty());
    QCOMPARE(bench.writtenAfter(ReadLine(3)), QList<QByteArray>{});
    QCOMPARE(bench.gateway.status(), QStringLiteral("Searching SMS in Range..."));
    QCOMPARE(bench.gateway.LngTick, 0);
}

// The announcement comes while a message is being sent: the read waits for the send's end.
void TestGatewayReceiving::announcementDuringASendIsHandledAfterIt() {
    Bench bench;
    const QByteArray text = "queued\r\n" + Office.toLatin1() + '\x1A';
    bench.link.on(text).answer("\r\n+CMGS: 7\r\n\r\nOK\r\n").held();
    bench.link.on(ReadLine(3)).answer(ReadAnswer("It's me"));
    bench.link.behaveLikeModem();
    bench.store.insertSend(QStringLiteral("9841000009"), QStringLiteral("queued"));
    bench.gateway.tick();
    QVERIFY(QTest::qWaitFor([&] { return bench.link.writes().contains(text); }, WaitMs));
    bench.link.inject(AnnouncementLine(3));
    QTest::qWait(50);
    QVERIFY(!bench.link.writes().contains(ReadLine(3)));
    bench.link.release();
    QVERIFY(bench.settledAfter(ReadLine(3)));
    QCOMPARE(bench.rows(QStringLiteral("Send"), QStringLiteral("Send")),
             QStringList{QStringLiteral("1")});
    QCOMPARE(bench.inbox(), QStringList{Stored(1, QStringLiteral("It's me"))});
    QVERIFY(bench.link.writes().indexOf(text) < bench.link.writes().indexOf(ReadLine(3)));
}

// RING, again and again while a send holds the modem: one "AT H" once the send is over.
void TestGatewayReceiving::callIsRejectedOnce() {
    Bench bench;
    const QByteArray text = "queued\r\n" + Office.toLatin1() + '\x1A';
    bench.link.on(text).answer("\r\n+CMGS: 7\r\n\r\nOK\r\n").held();
    bench.link.behaveLikeModem();
    bench.store.insertSend(QStringLiteral("9841000009"), QStringLiteral("queued"));
    bench.gateway.tick();
    QVERIFY(QTest::qWaitFor([&] { return bench.link.writes().contains(text); }, WaitMs));
    bench.gateway.LngTick = 30;
    bench.link.inject("\r\nRING\r\n");
    bench.link.inject("\r\nRING\r\n", 20);
    QTest::qWait(50);
    QCOMPARE(bench.gateway.LngTick, 0);
    bench.link.release();
    QVERIFY(bench.settledAfter("AT H\r"));
    QCOMPARE(bench.link.writes().count("AT H\r"), 1);
    QCOMPARE(bench.gateway.status(), QStringLiteral("Call Rejected."));
}

// What arrived while the port was closed is listed when it opens, each message read alone and
// taken like an announced one; an announcement of one of them that comes afterwards finds its
// place empty.
void TestGatewayReceiving::portOpeningTakesTheStoredMessages() {
    Bench bench;
    bench.link.close();
    bench.link.on("AT+CMGL=\"ALL\"\r")
        .answer("\r\n+CMGL: 1,\"REC READ\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"\r\n"
                "BOOK NOW\r\n"
                "+CMGL: 2,\"REC UNREAD\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"\r\n"
                "two\r\nlines\r\n\r\nOK\r\n");
    bench.link.on(ReadLine(1)).answer(ReadAnswer("BOOK NOW", "REC READ")).once();
    bench.link.on(ReadLine(1)).answer("\r\n+CMS ERROR: 321\r\n");
    bench.link.on(ReadLine(2)).answer(ReadAnswer("two\r\nlines", "REC READ"));
    bench.link.behaveLikeModem();
    bench.gateway.OpenModemPort(1);
    QVERIFY(bench.settledAfter("AT+CMGD=2\r"));
    QCOMPARE(bench.inbox(), (QStringList{Stored(1, QStringLiteral("BOOK NOW")),
                                         Stored(2, QStringLiteral("two\r\nlines"))}));
    QCOMPARE(bench.link.writes().first(), QByteArray("\x1B"));
    // Then the modem's state is read, behind the listing.
    QCOMPARE(bench.writtenAfter("AT+CMGL=\"ALL\"\r"),
             (QList<QByteArray>{ReadLine(1), "AT\r", "AT+CMGF=1\r", "AT+CMGD=1\r", ReadLine(2),
                                "AT\r", "AT+CMGF=1\r", "AT+CMGD=2\r", "AT+CSCS=\"GSM\"\r",
                                "AT+CPIN?\r", "AT+CREG?\r", "AT+COPS?\r", "AT+CSQ\r"}));
    QCOMPARE(bench.gateway.status(), QStringLiteral("1 Message Received."));
    QVERIFY(bench.announce(1));
    QCOMPARE(bench.inbox().size(), 2);
}

// The books cannot be reached: the request is kept unanswered, the message is deleted all the
// same, and the gateway goes on.
void TestGatewayReceiving::unreachableBooksLeaveTheRequestUnanswered() {
    Bench bench;
    bench.store.setSettings(QStringLiteral("Zek"), QStringLiteral("/nonexistent/coop.db"), Office,
                            QStringLiteral("SQLite"));
    bench.link.on(ReadLine(3)).answer(ReadAnswer("BAL 101"));
    bench.link.behaveLikeModem();
    QVERIFY(bench.announce(3));
    QCOMPARE(bench.inbox(), QStringList{Stored(1, QStringLiteral("BAL 101"))});
    QCOMPARE(bench.queue(), QStringList{});
    QCOMPARE(bench.writtenAfter(ReadLine(3)), DeleteThree);
    QCOMPARE(bench.gateway.status(), QStringLiteral("1 Message Received."));
    QSignalSpy inbox(&bench.gateway, &Gateway::inboxChanged);
    bench.gateway.tick();
    QCOMPARE(inbox.last().at(0).toString(), QStringLiteral("Inbox (1)"));
}

// The modem refuses to delete a stored message: read again, it is only deleted, not stored a
// second time; once deleted, a new message at the same place is stored as usual.
void TestGatewayReceiving::undeletedMessageIsNotStoredTwice() {
    Bench bench;
    bench.link.on("AT+CMGD=3\r").answer("\r\n+CMS ERROR: 500\r\n").once();
    bench.link.on(ReadLine(3)).answer(ReadAnswer("BAL 101")).once();
    bench.link.on(ReadLine(3)).answer(ReadAnswer("BAL 101", "REC READ")).once();
    bench.link.on(ReadLine(3)).answer(ReadAnswer("MST 101"));
    bench.link.behaveLikeModem();
    QVERIFY(bench.announce(3));
    QVERIFY(bench.announce(3));
    QCOMPARE(bench.inbox(), QStringList{Stored(1, QStringLiteral("BAL 101"))});
    QCOMPARE(bench.link.writes().count("AT+CMGD=3\r"), 2);
    QVERIFY(bench.announce(3));
    QCOMPARE(bench.inbox(), (QStringList{Stored(1, QStringLiteral("BAL 101")),
                                         Stored(2, QStringLiteral("MST 101"))}));
}

// The program stopped after storing a request and before the modem deleted it: started again, it
// finds the message stored already, deletes it, and neither stores nor answers it twice.
void TestGatewayReceiving::messageStoredBeforeARestartIsOnlyDeleted() {
    Bench bench;
    bench.useCooperative();
    InboxIntake(bench.store.context(), bench.gateway.replies())
        .take({3, QStringLiteral("REC UNREAD"), QStringLiteral("+9779841000001"),
               QStringLiteral("03/15/12"), QStringLiteral("10:20:30"), QStringLiteral("bal 101")});
    QTRY_COMPARE_WITH_TIMEOUT(bench.queue().size(), 1, WaitMs);
    bench.link.on(ReadLine(3)).answer(ReadAnswer("bal 101", "REC READ"));
    bench.link.behaveLikeModem();
    QVERIFY(bench.announce(3));
    QCOMPARE(bench.inbox(), QStringList{Stored(1, QStringLiteral("bal 101"))});
    QCOMPARE(bench.queue().size(), 1);
    QCOMPARE(bench.writtenAfter(ReadLine(3)), DeleteThree);
}

// A SIM that keeps a sent message: the listing at the port's opening shows it, and afterwards an
// announcement and a call are still handled at once.
void TestGatewayReceiving::keptMessageLeavesTheModemHeard() {
    Bench bench;
    bench.link.close();
    bench.link.on("AT+CMGL=\"ALL\"\r")
        .answer("\r\n+CMGL: 1,\"STO SENT\",\"+9779841000001\",,\r\nsent before\r\n\r\nOK\r\n");
    bench.link.on(ReadLine(2)).answer(ReadAnswer("hello"));
    bench.link.behaveLikeModem();
    bench.gateway.OpenModemPort(1);
    QVERIFY(bench.settledAfter("AT+CMGL=\"ALL\"\r"));
    bench.link.inject(AnnouncementLine(2) + "\r\nRING\r\n");
    QVERIFY(bench.settledAfter("AT H\r"));
    QVERIFY(bench.settledAfter("AT+CMGD=2\r"));
    QCOMPARE(bench.inbox(), QStringList{Stored(1, QStringLiteral("hello"))});
    QVERIFY(!bench.link.writes().contains(ReadLine(1)));
}

// The modem ignores one read or one deletion: as soon as it is idle the storage is listed, and
// the message is taken (or, stored already, deleted) then.
void TestGatewayReceiving::silentReadOrDeletionIsFollowedByAListing_data() {
    QTest::addColumn<QByteArray>("ignored");
    QTest::newRow("read") << ReadLine(3);
    QTest::newRow("deletion") << QByteArray("AT+CMGD=3\r");
}

void TestGatewayReceiving::silentReadOrDeletionIsFollowedByAListing() {
    QFETCH(QByteArray, ignored);
    Bench bench;
    bench.link.on(ignored).answer({}).once();
    bench.link.on(ReadLine(3)).answer(ReadAnswer("hello"));
    bench.link.on("AT+CMGL=\"ALL\"\r")
        .answer("\r\n+CMGL: 3,\"REC READ\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"\r\n"
                "hello\r\n\r\nOK\r\n");
    bench.link.behaveLikeModem();
    bench.link.inject(AnnouncementLine(3));
    QVERIFY(bench.settledAfter("AT+CMGL=\"ALL\"\r"));
    QCOMPARE(bench.inbox(), QStringList{Stored(1, QStringLiteral("hello"))});
    QVERIFY(bench.link.writes().indexOf(ignored) <
            bench.link.writes().indexOf("AT+CMGL=\"ALL\"\r"));
    QCOMPARE(bench.writtenAfter("AT+CMGL=\"ALL\"\r"),
             (QList<QByteArray>{ReadLine(3), "AT\r", "AT+CMGF=1\r", "AT+CMGD=3\r"}));
}

// The first listing at the port's opening goes unanswered: it is tried again, and takes what is
// stored.
void TestGatewayReceiving::failedOpeningListingIsTriedAgain() {
    Bench bench;
    bench.link.close();
    bench.link.on("AT+CMGL=\"ALL\"\r").answer({}).once();
    bench.link.on("AT+CMGL=\"ALL\"\r")
        .answer("\r\n+CMGL: 1,\"REC UNREAD\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"\r\n"
                "hello\r\n\r\nOK\r\n");
    bench.link.on(ReadLine(1)).answer(ReadAnswer("hello"));
    bench.link.behaveLikeModem();
    bench.gateway.OpenModemPort(1);
    QVERIFY(QTest::qWaitFor([&] { return bench.link.writes().contains("AT+CMGD=1\r"); }, WaitMs));
    QCOMPARE(bench.link.writes().count("AT+CMGL=\"ALL\"\r"), 2);
    QCOMPARE(bench.inbox(), QStringList{Stored(1, QStringLiteral("hello"))});
}

// A message whose announcement was lost is taken by the listing the gateway makes now and then
// while the modem is idle.
void TestGatewayReceiving::storageIsListedWhileIdle() {
    Bench bench;
    bench.gateway.receiving().setListInterval(100ms);
    bench.link.on("AT+CMGL=\"ALL\"\r")
        .answer("\r\n+CMGL: 4,\"REC UNREAD\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"\r\n"
                "hello\r\n\r\nOK\r\n")
        .once();
    bench.link.on(ReadLine(4)).answer(ReadAnswer("hello"));
    bench.link.behaveLikeModem();
    QTRY_COMPARE_WITH_TIMEOUT(bench.gateway.status(), QStringLiteral("1 Message Received."),
                              WaitMs);
    QCOMPARE(bench.inbox(), QStringList{Stored(1, QStringLiteral("hello"))});
    QVERIFY(bench.link.writes().contains("AT+CMGD=4\r"));
}

// The port goes away: the status line says so at once, nothing is written, and after 50 quiet
// ticks the port is opened again and the modem set up afresh.
void TestGatewayReceiving::lostPortIsShownAtOnceAndReopened() {
    Bench bench;
    bench.link.behaveLikeModem();
    bench.link.drop();
    QTRY_COMPARE_WITH_TIMEOUT(bench.gateway.status(),
                              QStringLiteral("Searching Device for connection."), WaitMs);
    const qsizetype written = bench.link.writes().size();
    for (int i = 0; i < Gateway::StatusTicks - 1; ++i)
        bench.gateway.tick();
    QVERIFY(!bench.link.isOpen());
    bench.gateway.tick();
    QVERIFY(bench.link.isOpen());
    QVERIFY(bench.settledAfter("AT+CMGL=\"ALL\"\r"));
    QCOMPARE(bench.link.writes().at(written), QByteArray("\x1B"));
}

QTEST_GUILESS_MAIN(TestGatewayReceiving)
#include "tst_gateway_receiving.moc"
