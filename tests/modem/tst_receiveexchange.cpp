#include "base/AppError.h"
#include "modem/AtChannel.h"
#include "modem/ExchangeRunner.h"
#include "modem/ReceiveExchange.h"
#include "support/ScriptedLink.h"

#include <QTest>
#include <optional>

using namespace std::chrono_literals;
using Kind = ReceiveOutcome::Kind;

Q_DECLARE_METATYPE(ReceiveOutcome::Kind)

namespace {

constexpr int WaitMs = 2000;
const QByteArray ReadLine = "AT+CMGR=3\r";
const QByteArray ListLine = "AT+CMGL=\"ALL\"\r";
const QByteArray Header = "+CMGR: \"REC UNREAD\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"";

// Short limits, so that silence costs milliseconds.
ReceiveLimits FastLimits() {
    return {80ms, 150ms, 150ms, 80ms, 20ms};
}

// A message as one line: index|status|sender|date|time|body.
QString Described(const ReceivedMessage& m) {
    return QStringList{QString::number(m.index), m.status, m.sender, m.date, m.time, m.body}.join(
        u'|');
}

QByteArray ReadAnswer(const QByteArray& header, const QByteArray& body) {
    return "\r\n" + header + "\r\n" + body + "\r\n\r\nOK\r\n";
}

// Receives on a scripted modem; the inbox records what it is given and may refuse.
struct Bench {
    ScriptedLink link;
    AtChannel channel{link};
    ExchangeRunner runner{channel};
    QStringList inbox;
    int refuseFrom = -1; // the inbox fails from this message on (0: the first)
    std::optional<ReceiveOutcome> outcome;

    InboxTaker taker() {
        return [this](const ReceivedMessage& message) {
            if (refuseFrom >= 0 && inbox.size() >= refuseFrom)
                throw AppError(ErrorNumber::Database, QStringLiteral("database is locked"));
            inbox.append(Described(message));
        };
    }
    void read(int index) {
        runner.enqueue(FunctReceiveSMS(
            index, taker(), [this](const ReceiveOutcome& o) { outcome = o; }, FastLimits()));
    }
    void list() {
        runner.enqueue(ListStoredMessages(
            taker(), [this](const ReceiveOutcome& o) { outcome = o; }, FastLimits()));
    }
    bool finished() {
        return QTest::qWaitFor([this] { return outcome && runner.idle(); }, WaitMs);
    }
    // What was written after the first write equal to command (echo excluded).
    QList<QByteArray> writtenAfter(const QByteArray& command) const {
        const qsizetype at = link.writes().indexOf(command);
        return at < 0 ? QList<QByteArray>{} : link.writes().mid(at + 1);
    }
    QList<bool> deleted() const {
        QList<bool> out;
        for (const TakenMessage& taken : outcome->taken)
            out.append(taken.deleted);
        return out;
    }
};

const QList<QByteArray> DeleteThree{"AT\r", "AT+CMGF=1\r", "AT+CMGD=3\r"};

} // namespace

class TestReceiveExchange : public QObject {
    Q_OBJECT

private slots:
    void readsTakesAndDeletesOnce_data();
    void readsTakesAndDeletesOnce();
    void failedReadTakesAndDeletesNothing_data();
    void failedReadTakesAndDeletesNothing();
    void silentModemIsNotAskedToRead();
    void messageTheInboxCannotKeepStaysInTheModem();
    void refusedDeletionIsReported();
    void listingTakesEveryReceivedMessage();
    void listingStopsTakingAtTheFirstRefusal();
    void emptyStorageReadsNothing();
};

// Whatever the first reading reports, unread or read, the message is read once, taken once and
// deleted with AT, AT+CMGF=1 and AT+CMGD=<index>; the body is the text as sent.
void TestReceiveExchange::readsTakesAndDeletesOnce_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("echo");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<QString>("taken");
    const QString unread = QStringLiteral("3|REC UNREAD|+9779841000001|03/15/12|10:20:30|");
    QTest::newRow("unread") << ReadAnswer(Header, "bal 101") << false << 0
                            << unread + QStringLiteral("bal 101");
    QTest::newRow("read at the first reading")
        << ReadAnswer("+CMGR: \"REC READ\",\"9841000002\",,\"68/05/01,07:08:09+23\"", "MST 201")
        << false << 0 << QStringLiteral("3|REC READ|9841000002|05/01/68|07:08:09|MST 201");
    QTest::newRow("echo and a line in pieces")
        << ReadAnswer(Header, "bal 101") << true << 5 << unread + QStringLiteral("bal 101");
    QTest::newRow("OK inside the text")
        << ReadAnswer(Header, "BOOK NOW") << false << 0 << unread + QStringLiteral("BOOK NOW");
    QTest::newRow("a body line that reads OK") << ReadAnswer(Header, "BOOK NOW\r\nOK") << false << 0
                                               << unread + QStringLiteral("BOOK NOW\r\nOK");
    QTest::newRow("apostrophe") << ReadAnswer(Header, "It's me") << false << 0
                                << unread + QStringLiteral("It's me");
    QTest::newRow("two lines") << ReadAnswer(Header, "first\r\nsecond") << false << 0
                               << unread + QStringLiteral("first\r\nsecond");
    QTest::newRow("GSM alphabet") << ReadAnswer(Header, QByteArray("Rs 5\x00 paid", 10)) << false
                                  << 0 << unread + QStringLiteral("Rs 5@ paid");
}

void TestReceiveExchange::readsTakesAndDeletesOnce() {
    QFETCH(QByteArray, answer);
    QFETCH(bool, echo);
    QFETCH(int, chunk);
    QFETCH(QString, taken);
    Bench bench;
    bench.link.setEcho(echo);
    bench.link.setChunkSize(chunk);
    bench.link.on(ReadLine).answer(answer);
    bench.link.behaveLikeModem();
    bench.read(3);
    QVERIFY(bench.finished());
    QCOMPARE(bench.inbox, QStringList{taken});
    QCOMPARE(bench.outcome->kind, Kind::Received);
    QCOMPARE(bench.deleted(), QList<bool>{true});
    QCOMPARE(bench.link.writes().count(ReadLine), 1);
    QCOMPARE(bench.writtenAfter(ReadLine), DeleteThree);
    QCOMPARE(
        bench.link.writes().mid(0, 4),
        (QList<QByteArray>{"AT\r", "AT+CMGF=1\r", "AT+CSCS=\"GSM\"\r", "AT+CSMP=17,167,0,241\r"}));
}

// Nothing is taken and nothing deleted when the modem refuses the read, never finishes it,
// holds no received message there, or the port goes away.
void TestReceiveExchange::failedReadTakesAndDeletesNothing_data() {
    QTest::addColumn<QByteArray>("answer"); // empty: no answer at all
    QTest::addColumn<bool>("drops");
    QTest::addColumn<Kind>("kind");
    QTest::newRow("empty place") << QByteArray("\r\n+CMS ERROR: 321\r\n") << false
                                 << Kind::NothingRead;
    QTest::newRow("ERROR") << QByteArray("\r\nERROR\r\n") << false << Kind::NothingRead;
    QTest::newRow("no final result")
        << QByteArray("\r\n" + Header + "\r\nbal 101\r\n") << false << Kind::NothingRead;
    QTest::newRow("a message kept for sending")
        << ReadAnswer("+CMGR: \"STO UNSENT\",\"9841000001\",,\"12/03/15,10:20:30+23\"", "hello")
        << false << Kind::NothingRead;
    QTest::newRow("header without a time stamp")
        << ReadAnswer("+CMGR: \"REC READ\",\"9841000001\"", "hello") << false << Kind::NothingRead;
    QTest::newRow("port gone") << QByteArray() << true << Kind::Interrupted;
}

void TestReceiveExchange::failedReadTakesAndDeletesNothing() {
    QFETCH(QByteArray, answer);
    QFETCH(bool, drops);
    QFETCH(Kind, kind);
    Bench bench;
    if (drops)
        bench.link.on(ReadLine).drops();
    else if (!answer.isEmpty())
        bench.link.on(ReadLine).answer(answer);
    bench.link.behaveLikeModem();
    bench.read(3);
    QVERIFY(bench.finished());
    QCOMPARE(bench.outcome->kind, kind);
    QVERIFY(bench.inbox.isEmpty());
    QVERIFY(bench.outcome->taken.isEmpty());
    QCOMPARE(bench.writtenAfter(ReadLine), QList<QByteArray>{});
    QCOMPARE(bench.outcome->error.has_value(), drops);
}

// A modem that does not answer the preparation is off: the read is not even tried.
void TestReceiveExchange::silentModemIsNotAskedToRead() {
    Bench bench;
    bench.read(3);
    QVERIFY(bench.finished());
    QCOMPARE(bench.outcome->kind, Kind::NothingRead);
    QCOMPARE(bench.link.writes(), QList<QByteArray>{"AT\r"});
}

void TestReceiveExchange::messageTheInboxCannotKeepStaysInTheModem() {
    Bench bench;
    bench.refuseFrom = 0;
    bench.link.on(ReadLine).answer(ReadAnswer(Header, "bal 101"));
    bench.link.behaveLikeModem();
    bench.read(3);
    QVERIFY(bench.finished());
    QCOMPARE(bench.outcome->kind, Kind::Interrupted);
    QCOMPARE(bench.outcome->error->description(), QStringLiteral("database is locked"));
    QCOMPARE(bench.writtenAfter(ReadLine), QList<QByteArray>{});
}

void TestReceiveExchange::refusedDeletionIsReported() {
    Bench bench;
    bench.link.on(ReadLine).answer(ReadAnswer(Header, "bal 101"));
    bench.link.on("AT+CMGD=3\r").answer("\r\n+CMS ERROR: 500\r\n");
    bench.link.behaveLikeModem();
    bench.read(3);
    QVERIFY(bench.finished());
    QCOMPARE(bench.outcome->kind, Kind::Received);
    QCOMPARE(bench.inbox.size(), 1);
    QCOMPARE(bench.deleted(), QList<bool>{false});
}

namespace {

// Two received messages around one kept for sending, as a modem lists them.
const QByteArray Listing = "\r\n+CMGL: 1,\"REC READ\",\"+9779841000001\",,\"12/03/15,10:20:30+23\""
                           "\r\nBAL 101\r\n"
                           "+CMGL: 2,\"STO SENT\",\"9841000009\",,\"12/03/14,09:00:00+23\""
                           "\r\nsent earlier\r\n"
                           "+CMGL: 4,\"REC UNREAD\",\"9841000002\",,\"12/03/16,08:00:00+23\""
                           "\r\nline one\r\nOK\r\n"
                           "\r\nOK\r\n";

} // namespace

void TestReceiveExchange::listingTakesEveryReceivedMessage() {
    Bench bench;
    bench.link.on(ListLine).answer(Listing);
    bench.link.behaveLikeModem();
    bench.list();
    QVERIFY(bench.finished());
    QCOMPARE(
        bench.inbox,
        (QStringList{QStringLiteral("1|REC READ|+9779841000001|03/15/12|10:20:30|BAL 101"),
                     QStringLiteral("4|REC UNREAD|9841000002|03/16/12|08:00:00|line one\r\nOK")}));
    QCOMPARE(bench.outcome->kind, Kind::Received);
    QCOMPARE(bench.deleted(), (QList<bool>{true, true}));
    QCOMPARE(bench.writtenAfter(ListLine),
             (QList<QByteArray>{"AT\r", "AT+CMGF=1\r", "AT+CMGD=1\r", "AT\r", "AT+CMGF=1\r",
                                "AT+CMGD=4\r"}));
}

// The inbox fails at the second message: the first is deleted, the second stays for later.
void TestReceiveExchange::listingStopsTakingAtTheFirstRefusal() {
    Bench bench;
    bench.refuseFrom = 1;
    bench.link.on(ListLine).answer(Listing);
    bench.link.behaveLikeModem();
    bench.list();
    QVERIFY(bench.finished());
    QCOMPARE(bench.inbox.size(), 1);
    QCOMPARE(bench.outcome->kind, Kind::Received);
    QVERIFY(bench.outcome->error);
    QCOMPARE(bench.writtenAfter(ListLine),
             (QList<QByteArray>{"AT\r", "AT+CMGF=1\r", "AT+CMGD=1\r"}));
}

void TestReceiveExchange::emptyStorageReadsNothing() {
    Bench bench;
    bench.link.behaveLikeModem();
    bench.list();
    QVERIFY(bench.finished());
    QCOMPARE(bench.outcome->kind, Kind::NothingRead);
    QCOMPARE(bench.writtenAfter(ListLine), QList<QByteArray>{});
}

QTEST_GUILESS_MAIN(TestReceiveExchange)
#include "tst_receiveexchange.moc"
