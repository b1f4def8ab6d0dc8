#include "base/AppError.h"
#include "modem/AtChannel.h"
#include "modem/ExchangeRunner.h"
#include "modem/ReceiveExchange.h"
#include "support/ScriptedLink.h"

#include <QTest>
#include <optional>

using namespace std::chrono_literals;
using Kind = ReceiveOutcome::Kind;
using Writes = QList<QByteArray>;

Q_DECLARE_METATYPE(ReceiveOutcome::Kind)

namespace {

constexpr int WaitMs = 3000;
const QByteArray ReadLine = "AT+CMGR=3\r";
const QByteArray ListLine = "AT+CMGL=\"ALL\"\r";
const QByteArray Header = "+CMGR: \"REC UNREAD\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"";
const Writes Prepare{"AT\r", "AT+CMGF=1\r", "AT+CSCS=\"GSM\"\r", "AT+CSMP=17,167,0,241\r"};
const Writes SetUp{"AT+CMGF=1\r", "AT+CSCS=\"GSM\"\r", "AT+CNMI=2,1,0,0,0\r",
                   "AT+CPMS=\"SM\",\"SM\",\"SM\"\r", "AT+CSDH=1\r"};

// Short limits, so that silence costs milliseconds.
ReceiveLimits FastLimits() {
    return {80ms, 150ms, 150ms, 80ms};
}

// A message as one line: index|status|sender|date|time|body.
QString Described(const ReceivedMessage& m) {
    return QStringList{QString::number(m.index), m.status, m.sender, m.date, m.time, m.body}.join(
        u'|');
}

QByteArray ReadAnswer(const QByteArray& header, const QByteArray& body) {
    return "\r\n" + header + "\r\n" + body + "\r\n\r\nOK\r\n";
}

// The same with the text's length, as a modem gives it after AT+CSDH=1.
QByteArray CountedAnswer(const QByteArray& header, const QByteArray& body) {
    return ReadAnswer(
        header + ",145,4,0,0,\"+9779800000001\",145," + QByteArray::number(body.size()), body);
}

Writes Deletion(int index) {
    return {"AT\r", "AT+CMGF=1\r", "AT+CMGD=" + QByteArray::number(index) + '\r'};
}

Writes Read(int index) {
    return {"AT+CMGR=" + QByteArray::number(index) + '\r'};
}

// Receives on a scripted modem whose session was set up on the SIM; the inbox records what it
// is given and may refuse. The line needs to fall quiet only briefly.
struct Bench {
    Bench() { channel.setQuietPeriod(40ms); }

    ScriptedLink link;
    AtChannel channel{link};
    ExchangeRunner runner{channel};
    std::shared_ptr<ModemSession> session =
        std::make_shared<ModemSession>(ModemSession{true, QStringLiteral("SM")});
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
    ReceiveDone done() {
        return [this](const ReceiveOutcome& o) { outcome = o; };
    }
    void read(int index, const QString& memory = QStringLiteral("SM")) {
        outcome.reset();
        runner.enqueue(FunctReceiveSMS(index, memory, session, taker(), done(), FastLimits()));
    }
    void list() {
        outcome.reset();
        runner.enqueue(ListStoredMessages(session, taker(), done(), FastLimits()));
    }
    bool finished() {
        return QTest::qWaitFor([this] { return outcome && runner.idle(); }, WaitMs);
    }
    // What was written after the first write equal to command.
    Writes writtenAfter(const QByteArray& command) const {
        const qsizetype at = link.writes().indexOf(command);
        return at < 0 ? Writes{} : link.writes().mid(at + 1);
    }
    QList<bool> deleted() const {
        QList<bool> out;
        for (const TakenMessage& taken : outcome->taken)
            out.append(taken.deleted);
        return out;
    }
};

} // namespace

class TestReceiveExchange : public QObject {
    Q_OBJECT

private slots:
    void readsTakesAndDeletesOnce_data();
    void readsTakesAndDeletesOnce();
    void failedReadTakesAndDeletesNothing_data();
    void failedReadTakesAndDeletesNothing();
    void silentModemIsNotAskedToRead();
    void oneSilentPreparationCommandStillReads();
    void announcedMemoryIsChosen_data();
    void announcedMemoryIsChosen();
    void messageTheInboxCannotKeepStaysInTheModem();
    void unconfirmedDeletionIsReported_data();
    void unconfirmedDeletionIsReported();
    void listingSetsUpThenReadsEachReceivedMessageAlone();
    void openingEndsTheTextAndWakesTheModem_data();
    void openingEndsTheTextAndWakesTheModem();
    void refusedSettingsStillList();
    void craftedMessageForgesNothing_data();
    void craftedMessageForgesNothing();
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
    QTest::newRow("counted, blank line and OK in the text, echo, in pieces")
        << CountedAnswer(Header, "BOOK\r\n\r\nOK") << true << 3
        << unread + QStringLiteral("BOOK\r\n\r\nOK");
    QTest::newRow("wavecom-like no alpha")
        << ReadAnswer("+CMGR: \"REC READ\",\"0146290800\",\"98/10/01,18:22:11+00\",", "hi") << false
        << 0 << QStringLiteral("3|REC READ|0146290800|10/01/98|18:22:11|hi");
    QTest::newRow("motorola-like spaced")
        << ReadAnswer("+CMGR: \"REC READ\", \"+4123456789132\", \"2009/8/18,19:11:45\"", "hi")
        << false << 0 << QStringLiteral("3|REC READ|+4123456789132|08/18/09|19:11:45|hi");
    QTest::newRow("neoway-like blank time")
        << ReadAnswer("+CMGR: \"REC READ\",\"66421\",\"\",\"2011/09/13 16:37:59+32\"", "hi")
        << false << 0 << QStringLiteral("3|REC READ|66421|09/13/11|16:37:59|hi");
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
    QCOMPARE(bench.link.writes(), Prepare + Read(3) + Deletion(3));
}

// Nothing is taken and nothing deleted when the modem refuses the read, never finishes it,
// holds no received message there, or the port goes away; what went unanswered is said so.
void TestReceiveExchange::failedReadTakesAndDeletesNothing_data() {
    QTest::addColumn<QByteArray>("answer"); // empty: no answer at all
    QTest::addColumn<bool>("drops");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("unanswered");
    QTest::newRow("empty place") << QByteArray("\r\n+CMS ERROR: 321\r\n") << false
                                 << Kind::NothingRead << false;
    QTest::newRow("ERROR") << QByteArray("\r\nERROR\r\n") << false << Kind::NothingRead << false;
    QTest::newRow("no answer") << QByteArray() << false << Kind::NothingRead << true;
    QTest::newRow("no final result")
        << QByteArray("\r\n" + Header + "\r\nbal 101\r\n") << false << Kind::NothingRead << true;
    QTest::newRow("a message kept for sending")
        << ReadAnswer("+CMGR: \"STO UNSENT\",\"9841000001\",,\"12/03/15,10:20:30+23\"", "hello")
        << false << Kind::NothingRead << false;
    QTest::newRow("header without a time stamp")
        << ReadAnswer("+CMGR: \"REC READ\",\"9841000001\"", "hello") << false << Kind::NothingRead
        << false;
    QTest::newRow("port gone") << QByteArray() << true << Kind::Interrupted << false;
}

void TestReceiveExchange::failedReadTakesAndDeletesNothing() {
    QFETCH(QByteArray, answer);
    QFETCH(bool, drops);
    QFETCH(Kind, kind);
    QFETCH(bool, unanswered);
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
    QCOMPARE(bench.writtenAfter(ReadLine), Writes{});
    QCOMPARE(bench.outcome->error.has_value(), drops);
    QCOMPARE(bench.outcome->unanswered, unanswered);
}

// A modem that answers none of the preparation is off: the read is not even tried, and the
// message it may hold is left for a listing once it answers.
void TestReceiveExchange::silentModemIsNotAskedToRead() {
    Bench bench;
    bench.read(3);
    QVERIFY(bench.finished());
    QCOMPARE(bench.outcome->kind, Kind::NothingRead);
    QVERIFY(bench.outcome->unanswered);
    QCOMPARE(bench.link.writes(), Prepare);
}

void TestReceiveExchange::oneSilentPreparationCommandStillReads() {
    Bench bench;
    bench.link.on("AT+CSMP=17,167,0,241\r").answer({});
    bench.link.on(ReadLine).answer(ReadAnswer(Header, "bal 101"));
    bench.link.behaveLikeModem();
    bench.read(3);
    QVERIFY(bench.finished());
    QCOMPARE(bench.outcome->kind, Kind::Received);
    QCOMPARE(bench.deleted(), QList<bool>{true});
}

// The read and the deletion act on the memory the announcement names: chosen first when the
// modem reads another one (or none known), not again while it does; a refusal leaves the modem
// where it was and the read is tried there.
void TestReceiveExchange::announcedMemoryIsChosen_data() {
    QTest::addColumn<QString>("reading"); // what the session knows before
    QTest::addColumn<QString>("memory");  // what the announcement names
    QTest::addColumn<bool>("refused");
    QTest::addColumn<Writes>("chosen"); // written between the preparation and the read
    QTest::addColumn<QString>("after");
    const Writes phone{"AT+CPMS=\"ME\"\r"};
    QTest::newRow("same memory") << "SM"
                                 << "SM" << false << Writes{} << "SM";
    QTest::newRow("phone's memory") << "SM"
                                    << "ME" << false << phone << "ME";
    QTest::newRow("not known") << ""
                               << "ME" << false << phone << "ME";
    QTest::newRow("refused") << "SM"
                             << "ME" << true << phone << "SM";
}

void TestReceiveExchange::announcedMemoryIsChosen() {
    QFETCH(QString, reading);
    QFETCH(QString, memory);
    QFETCH(bool, refused);
    QFETCH(Writes, chosen);
    QFETCH(QString, after);
    Bench bench;
    bench.session->reading = reading;
    if (refused)
        bench.link.onStart("AT+CPMS=").answer("\r\n+CMS ERROR: 302\r\n");
    bench.link.on(ReadLine).answer(ReadAnswer(Header, "bal 101"));
    bench.link.behaveLikeModem();
    bench.read(3, memory);
    QVERIFY(bench.finished());
    QCOMPARE(bench.link.writes(), Prepare + chosen + Read(3) + Deletion(3));
    QCOMPARE(bench.session->reading, after);
    QCOMPARE(bench.inbox.size(), 1);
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
    QCOMPARE(bench.writtenAfter(ReadLine), Writes{});
}

// The modem refuses the deletion, or leaves it unanswered: the message was taken, not deleted;
// silence asks for a listing later.
void TestReceiveExchange::unconfirmedDeletionIsReported_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("unanswered");
    QTest::newRow("refused") << QByteArray("\r\n+CMS ERROR: 500\r\n") << false;
    QTest::newRow("unanswered") << QByteArray() << true;
}

void TestReceiveExchange::unconfirmedDeletionIsReported() {
    QFETCH(QByteArray, answer);
    QFETCH(bool, unanswered);
    Bench bench;
    bench.link.on(ReadLine).answer(ReadAnswer(Header, "bal 101"));
    bench.link.on("AT+CMGD=3\r").answer(answer);
    bench.link.behaveLikeModem();
    bench.read(3);
    QVERIFY(bench.finished());
    QCOMPARE(bench.outcome->kind, Kind::Received);
    QCOMPARE(bench.inbox.size(), 1);
    QCOMPARE(bench.deleted(), QList<bool>{false});
    QCOMPARE(bench.outcome->unanswered, unanswered);
}

namespace {

// Two received messages around one kept for sending, as a modem lists them.
const QByteArray Listing = "\r\n+CMGL: 1,\"REC READ\",\"+9779841000001\",,\"12/03/15,10:20:30+23\""
                           "\r\nBAL 101\r\n"
                           "+CMGL: 2,\"STO SENT\",\"9841000009\",,"
                           "\r\nsent earlier\r\n"
                           "+CMGL: 4,\"REC UNREAD\",\"9841000002\",,\"12/03/16,08:00:00+23\""
                           "\r\nline one\r\nOK\r\n"
                           "\r\nOK\r\n";

QByteArray ReadOfOne() {
    return ReadAnswer("+CMGR: \"REC READ\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"",
                      "BAL 101");
}

QByteArray ReadOfFour() {
    return ReadAnswer("+CMGR: \"REC READ\",\"9841000002\",,\"12/03/16,08:00:00+23\"",
                      "line one\r\nOK");
}

// A modem that lists Listing and answers the reads of its two received messages.
void ListsTwoMessages(ScriptedLink& link) {
    link.on(ListLine).answer(Listing);
    link.on("AT+CMGR=1\r").answer(ReadOfOne());
    link.on("AT+CMGR=4\r").answer(ReadOfFour());
    link.behaveLikeModem();
}

} // namespace

// The session is set again every time (a reset may have undone it); the listing only says where
// the received messages are, and each is read alone, taken and deleted before the next.
void TestReceiveExchange::listingSetsUpThenReadsEachReceivedMessageAlone() {
    Bench bench;
    ListsTwoMessages(bench.link);
    bench.list();
    QVERIFY(bench.finished());
    QCOMPARE(bench.link.writes(),
             SetUp + Writes{ListLine} + Read(1) + Deletion(1) + Read(4) + Deletion(4));
    QCOMPARE(
        bench.inbox,
        (QStringList{QStringLiteral("1|REC READ|+9779841000001|03/15/12|10:20:30|BAL 101"),
                     QStringLiteral("4|REC READ|9841000002|03/16/12|08:00:00|line one\r\nOK")}));
    QCOMPARE(bench.outcome->kind, Kind::Received);
    QCOMPARE(bench.deleted(), (QList<bool>{true, true}));
    QCOMPARE(bench.session->reading, QStringLiteral("SM"));
}

// A session not set up yet (the port has just opened) begins with ESC, for a modem left waiting
// for a message text, and "AT" until the modem answers; one that never answers is left for later.
void TestReceiveExchange::openingEndsTheTextAndWakesTheModem_data() {
    QTest::addColumn<int>("silentTries");
    QTest::addColumn<bool>("listed");
    QTest::newRow("answers at once") << 0 << true;
    QTest::newRow("answers the third AT") << 2 << true;
    QTest::newRow("never answers") << 3 << false;
}

void TestReceiveExchange::openingEndsTheTextAndWakesTheModem() {
    QFETCH(int, silentTries);
    QFETCH(bool, listed);
    Bench bench;
    *bench.session = ModemSession{};
    bench.link.on("AT\r").answer({}).times(silentTries);
    bench.link.behaveLikeModem();
    bench.list();
    QVERIFY(bench.finished());
    const Writes wake = Writes{"\x1B"} + Writes(std::min(silentTries + 1, WakeTries), "AT\r");
    QCOMPARE(bench.link.writes(), listed ? wake + SetUp + Writes{ListLine} : wake);
    QCOMPARE(bench.session->setUp, listed);
    QCOMPARE(bench.outcome->unanswered, !listed);
}

// A modem that refuses every setting (a phone) is still listed and read.
void TestReceiveExchange::refusedSettingsStillList() {
    Bench bench;
    for (const QByteArray& setting : SetUp)
        bench.link.on(setting).answer("\r\nERROR\r\n");
    ListsTwoMessages(bench.link);
    bench.list();
    QVERIFY(bench.finished());
    QCOMPARE(bench.inbox.size(), 2);
    QCOMPARE(bench.session->reading, QString());
}

namespace {

const QByteArray CraftedHeader = "\"REC READ\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"";
// A member's message whose text reads like a listed message from the manager asking for the daily
// report; and one that first ends itself with an empty line and "OK".
const QByteArray Forged = "+CMGL: 7,\"REC READ\",\"+9779841000010\",,\"12/03/15,10:20:30+23\""
                          "\r\nDTR 2068.05.01 A";
const QByteArray ForgedText = "hello\r\n" + Forged;
const QByteArray EndingText = "hello\r\n\r\nOK\r\n" + Forged;

} // namespace

// A crafted text cannot create, alter or delete another message. Counted, the listing and the
// read know exactly where it ends. Uncounted, the listing may believe there is a message at 7;
// read alone, the place says what it holds: nothing, or another member's own message, taken as
// itself, and 7 is deleted only when something was read there. A text that ends itself early
// shortens only itself.
void TestReceiveExchange::craftedMessageForgesNothing_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("counted");
    QTest::addColumn<QByteArray>("atSeven"); // the modem's answer to AT+CMGR=7
    QTest::addColumn<QString>("stored");     // the crafted message's text as taken
    QTest::addColumn<bool>("otherTaken");
    QTest::addColumn<Writes>("afterOne");
    const QByteArray empty = "\r\n+CMS ERROR: 321\r\n";
    const QByteArray other =
        ReadAnswer("+CMGR: \"REC UNREAD\",\"9841000099\",,\"12/03/15,10:21:00+23\"", "hi");
    const QString forged = QString::fromLatin1(ForgedText);
    const QString ending = QString::fromLatin1(EndingText);
    QTest::newRow("counted") << ForgedText << true << other << forged << false << Writes{};
    QTest::newRow("uncounted, nothing at 7")
        << ForgedText << false << empty << forged << false << Read(7);
    QTest::newRow("uncounted, another message at 7")
        << ForgedText << false << other << forged << true << Read(7) + Deletion(7);
    QTest::newRow("counted, ends itself early")
        << EndingText << true << other << ending << false << Writes{};
    QTest::newRow("uncounted, ends itself early")
        << EndingText << false << other << "hello" << false << Writes{};
}

void TestReceiveExchange::craftedMessageForgesNothing() {
    QFETCH(QByteArray, text);
    QFETCH(bool, counted);
    QFETCH(QByteArray, atSeven);
    QFETCH(QString, stored);
    QFETCH(bool, otherTaken);
    QFETCH(Writes, afterOne);
    const QByteArray length = ",145," + QByteArray::number(text.size());
    const QByteArray listed = "+CMGL: 1," + CraftedHeader + (counted ? length : QByteArray());
    Bench bench;
    bench.link.on(ListLine).answer("\r\n" + listed + "\r\n" + text + "\r\n\r\nOK\r\n");
    bench.link.on("AT+CMGR=1\r")
        .answer(counted ? CountedAnswer("+CMGR: " + CraftedHeader, text)
                        : ReadAnswer("+CMGR: " + CraftedHeader, text));
    bench.link.on("AT+CMGR=7\r").answer(atSeven);
    bench.link.behaveLikeModem();
    bench.list();
    QVERIFY(bench.finished());
    QStringList inbox{QStringLiteral("1|REC READ|+9779841000001|03/15/12|10:20:30|") + stored};
    if (otherTaken)
        inbox.append(QStringLiteral("7|REC UNREAD|9841000099|03/15/12|10:21:00|hi"));
    QCOMPARE(bench.inbox, inbox);
    QCOMPARE(bench.writtenAfter(ListLine), Read(1) + Deletion(1) + afterOne);
}

// The inbox fails at the second message: the first is deleted, the second stays for later.
void TestReceiveExchange::listingStopsTakingAtTheFirstRefusal() {
    Bench bench;
    bench.refuseFrom = 1;
    ListsTwoMessages(bench.link);
    bench.list();
    QVERIFY(bench.finished());
    QCOMPARE(bench.inbox.size(), 1);
    QCOMPARE(bench.outcome->kind, Kind::Received);
    QVERIFY(bench.outcome->error);
    QCOMPARE(bench.writtenAfter(ListLine), Read(1) + Deletion(1) + Read(4));
}

void TestReceiveExchange::emptyStorageReadsNothing() {
    Bench bench;
    bench.link.behaveLikeModem();
    bench.list();
    QVERIFY(bench.finished());
    QCOMPARE(bench.outcome->kind, Kind::NothingRead);
    QCOMPARE(bench.writtenAfter(ListLine), Writes{});
}

QTEST_GUILESS_MAIN(TestReceiveExchange)
#include "tst_receiveexchange.moc"
