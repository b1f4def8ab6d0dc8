/*
 * Tests the SMS send exchange against a scripted modem link: which AT commands go out and in what
 * order, how each modem answer or silence maps to a send outcome, and how that outcome lands in
 * the Send row. A Bench wires a TestStore, ScriptedLink, AtChannel and ExchangeRunner together and
 * enqueues one FunctSendSMS. It then waits until the outcome callback has run and the runner is
 * idle; each case scripts the link before calling send. The pure helpers are checked directly on
 * data rows, and transcripts of earlier GSM sends pin their bytes exactly.
 */
#include "base/Sql.h"
#include "base/TextCoding.h"
#include "gateway/AttemptRecord.h"
#include "modem/AtChannel.h"
#include "modem/ExchangeRunner.h"
#include "modem/ModemText.h"
#include "modem/SendExchange.h"
#include "store/Outbox.h"
#include "support/ScriptedLink.h"
#include "support/TestStore.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <optional>

using namespace std::chrono_literals;
using Kind = SendOutcome::Kind;
using Script = std::function<void(ScriptedLink&)>;

// Registers the two types so the data tables can carry them as columns and QFETCH can pull them
// back out.
Q_DECLARE_METATYPE(SendOutcome::Kind)
Q_DECLARE_METATYPE(Script)

namespace {

// Upper bound for each qWaitFor below, so a hang fails the check instead of blocking the run.
constexpr int WaitMs = 2000;
// The store's clock reads this instant, so a row written at this attempt shows 04/16/13 and
// 11:22:33, as the expected row strings in outcomes_data spell out.
const QDateTime Attempt(QDate(2013, 4, 16), QTime(11, 22, 33));
const QString Text = QStringLiteral("Hello\r\nFrom: Bank");
const QByteArray SubmitLine = "AT+CMGS=\"9841000001\"\r";
// Text as the modem receives it: one byte per character, closed by the 0x1A byte that ends a
// text-mode message. outcomes looks for this exact write to tell whether the text was typed.
const QByteArray TextLine = "Hello\r\nFrom: Bank\x1A";

// Short limits, so that silence costs milliseconds.
SendLimits FastLimits() {
    // All three limits sit above the channel's 30 ms quiet period set in Bench.
    return {60ms, 60ms, 60ms};
}

// A Send row as the outcome leaves it: "send|status|date|time".
QString RowState(const QSqlDatabase& store, int sn) {
    QSqlQuery query = RunQuery(store,
                               QStringLiteral("select Send, Status, [Date], [Time] from Send "
                                              "where SN=?"),
                               {sn});
    // A row the query cannot find yields "missing" rather than an empty string, so a lost row
    // cannot match any expected state.
    if (!query.next())
        return QStringLiteral("missing");
    // A null Status reads as "null" through TextOr, which keeps a null apart from an empty status;
    // a sent row gives 1|null|04/16/13|11:22:33.
    return QStringList{query.value(0).toString(), TextOr(query.value(1), QStringLiteral("null")),
                       query.value(2).toString(), query.value(3).toString()}
        .join(u'|');
}

// One send of Text to 9841000001 on a scripted modem, its outcome recorded in the row as the
// gateway records it. The line needs to fall quiet only briefly after a silent command.
struct Bench {
    Bench() { channel.setQuietPeriod(30ms); }

    // Members are built in declaration order: the link must exist before the channel that talks
    // over it, and the channel before the runner that drives it, so reordering these fields would
    // hand a constructor an unbuilt object.
    TestStore store{Attempt};
    ScriptedLink link;
    AtChannel channel{link};
    ExchangeRunner runner{channel};
    // The row is inserted with "Hello" though Text is what gets sent; only its SN ties the outcome
    // to it.
    int sn = store.insertSend(QStringLiteral("9841000001"), QStringLiteral("Hello"));
    QString number = QStringLiteral("9841000001");
    // Empty until the send's callback runs; finished() waits on it.
    std::optional<SendOutcome> outcome;

    // The callback both keeps the outcome and records it through RecordAttempt, so the row checks
    // see exactly what the gateway would write. The store's clock is passed in so dates come out
    // as Attempt.
    void send(const QString& text = Text, SendWatch watch = {}) {
        runner.enqueue(FunctSendSMS(
            number, text, sn,
            [this](const SendOutcome& o) {
                outcome = o;
                RecordAttempt(store.db(), o);
            },
            store.context().clock, FastLimits(), std::move(watch)));
    }
    // The row's Pieces; -1 while never written.
    int pieces() const {
        QSqlQuery query =
            RunQuery(store.db(), QStringLiteral("select Pieces from Send where SN=?"), {sn});
        // Also -1 when no row has this SN.
        return query.next() && !query.value(0).isNull() ? query.value(0).toInt() : -1;
    }
    bool finished() {
        // Waiting for idle as well as for the outcome lets exchanges queued after the send, such
        // as a read, run to their end; returns false after WaitMs.
        return QTest::qWaitFor([this] { return outcome && runner.idle(); }, WaitMs);
    }
};

// A read of one message, standing in for the receive exchange.
class ReadProbe : public StepExchange {
public:
    // One step with a 200 ms limit whose verdict is Done whatever the modem answers, so the probe
    // only leaves its command among the link's writes.
    explicit ReadProbe(int index) {
        AtRequest read;
        read.command = "AT+CMGR=" + QByteArray::number(index);
        read.limit = 200ms;
        setSteps({{read, [](const AtResult&) { return StepVerdict::Done; }}});
    }
};

} // namespace

// Each slot ending in _data fills the table that QTest runs the same-named test over, once per
// row.
class TestSendExchange : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
    void commandsInOrder();
    void waitingMessages();
    void modemText_data();
    void modemText();
    void announcementWaitsForTheSend();
    void modemMessages_data();
    void modemMessages();
    void longTextGoesOutAsSeveralMessages_data();
    void longTextGoesOutAsSeveralMessages();
    void piecesTakenBeforeAreNotSentAgain();
    void callerHearsOfEachPiece();
    void callerKeepsATextBack_data();
    void callerKeepsATextBack();
    void gsmTextsGoOutAsRecorded_data();
    void gsmTextsGoOutAsRecorded();
    void unicodeTextGoesOutInUcs2();
    void ucs2Messages_data();
    void ucs2Messages();
};

// Each row holds a script for the link, the expected outcome kind and status text, the row
// afterwards, and whether TextLine was written.
void TestSendExchange::outcomes_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("textWritten");
    // A sent row gets Send 1 and the attempt's date. failedNow gets Error with the attempt's date.
    // failedQueued gets Error but keeps the date and time the row already had. waiting is the row
    // left untouched.
    const QString sent = QStringLiteral("1|null|04/16/13|11:22:33");
    const QString failedNow = QStringLiteral("0|Error|04/16/13|11:22:33");
    const QString failedQueued = QStringLiteral("0|Error|03/15/12|10:00:00");
    const QString waiting = QStringLiteral("0|null|03/15/12|10:00:00");
    const QString sentText = QStringLiteral("1 Message sent to user.");
    const QString refusedText = QStringLiteral("Error occured in sending SMS.");
    const QString notPreparedText = QStringLiteral("Message not sent to user.");
    // Builds a script in which the modem answers the typed text (the write ending in 0x1A) with
    // the given bytes and otherwise behaves normally; an empty answer means silence.
    auto refuseText = [](const QByteArray& answer) {
        return Script([answer](ScriptedLink& link) {
            link.onEnd("\x1A").answer(answer);
            link.behaveLikeModem();
        });
    };

    QTest::newRow("accepted") << Script([](ScriptedLink& link) { link.behaveLikeModem(); })
                              << Kind::Sent << sentText << sent << true;
    QTest::newRow("accepted, echo on") << Script([](ScriptedLink& link) {
        link.setEcho(true);
        link.behaveLikeModem();
    }) << Kind::Sent << sentText << sent
                                       << true;
    // A refused or silent preparation command does not stop the send; this row and the next two
    // still end Sent.
    QTest::newRow("one preparation command refused") << Script([](ScriptedLink& link) {
        link.on("AT+CSMP=17,167,0,241\r").answer("\r\nERROR\r\n");
        link.behaveLikeModem();
    }) << Kind::Sent << sentText << sent << true;
    QTest::newRow("one preparation command silent") << Script([](ScriptedLink& link) {
        link.on("AT+CSMP=17,167,0,241\r").answer({});
        link.behaveLikeModem();
    }) << Kind::Sent << sentText << sent << true;
    // Only AT is answered and the three commands after it stay silent, yet the send is still Sent.
    QTest::newRow("only the first preparation command answered") << Script([](ScriptedLink& link) {
        link.on("AT\r").answer("\r\nOK\r\n");
        link.behaveLikeModem();
        link.on("AT+CMGF=1\r").answer({});
        link.on("AT+CSCS=\"GSM\"\r").answer({});
        link.on("AT+CSMP=17,167,0,241\r").answer({});
    }) << Kind::Sent << sentText << sent << true;
    // Every command starts with AT, so this refuses all of them, AT itself included; nothing past
    // preparation is written, which outcomes checks against SubmitLine.
    QTest::newRow("preparation refused")
        << Script([](ScriptedLink& link) { link.onStart("AT").answer("\r\nERROR\r\n"); })
        << Kind::NotPrepared << notPreparedText << failedNow << false;
    QTest::newRow("modem silent") << Script([](ScriptedLink&) {}) << Kind::NotPrepared
                                  << notPreparedText << failedNow << false;
    // Once the text has gone, a refusal or silence fails the row with Error but leaves its earlier
    // date and time in place.
    QTest::newRow("+CMS ERROR") << refuseText("\r\n+CMS ERROR: 500\r\n") << Kind::Refused
                                << refusedText << failedQueued << true;
    QTest::newRow("ERROR") << refuseText("\r\nERROR\r\n") << Kind::Refused << refusedText
                           << failedQueued << true;
    QTest::newRow("silence after the text")
        << refuseText({}) << Kind::Refused << refusedText << failedQueued << true;
    // The modem answers AT+CMGS with an error where the prompt should be, so the text is never
    // typed.
    QTest::newRow("error before the prompt") << Script([](ScriptedLink& link) {
        link.on(SubmitLine).answer("\r\n+CMS ERROR: 330\r\n");
        link.behaveLikeModem();
    }) << Kind::Refused << refusedText << failedQueued
                                             << false;
    QTest::newRow("prompt missing") << Script([](ScriptedLink& link) {
        link.on(SubmitLine).answer({});
        link.behaveLikeModem();
    }) << Kind::Refused << refusedText
                                    << failedQueued << false;
    // Losing the port before the text leaves the row waiting for another attempt, with no status
    // text.
    QTest::newRow("port lost at the message") << Script([](ScriptedLink& link) {
        link.on(SubmitLine).drops();
        link.behaveLikeModem();
    }) << Kind::Interrupted << QString() << waiting
                                              << false;
    QTest::newRow("port closed") << Script([](ScriptedLink& link) { link.close(); })
                                 << Kind::Interrupted << QString() << waiting << false;
    // The text went and the port went before the answer: it may have been sent, so the row
    // fails rather than go again.
    QTest::newRow("port lost after the text") << Script([](ScriptedLink& link) {
        link.onEnd("\x1A").drops();
        link.behaveLikeModem();
    }) << Kind::Unconfirmed << refusedText << failedQueued
                                              << true;
}

// Each row runs on a fresh Bench, so no link rule or row state carries between rows.
void TestSendExchange::outcomes() {
    QFETCH(Script, script);
    QFETCH(Kind, kind);
    QFETCH(QString, status);
    QFETCH(QString, row);
    QFETCH(bool, textWritten);
    Bench bench;
    script(bench.link);
    bench.send();
    QVERIFY(bench.finished());
    QCOMPARE(bench.outcome->kind, kind);
    QCOMPARE(bench.outcome->status, status);
    QCOMPARE(RowState(bench.store.db(), bench.sn), row);
    QCOMPARE(bench.link.writes().contains(TextLine), textWritten);
    // Both kinds that end in a lost port carry PortNotOpen as their error.
    if (kind == Kind::Interrupted || kind == Kind::Unconfirmed)
        QCOMPARE(bench.outcome->error->number(), ErrorNumber::PortNotOpen);
    if (kind == Kind::NotPrepared)
        QVERIFY(!bench.link.writes().contains(SubmitLine));
}

void TestSendExchange::commandsInOrder() {
    Bench bench;
    bench.link.behaveLikeModem();
    bench.send();
    QVERIFY(bench.finished());
    // The four preparation commands come first, then the submit with the number, then the text;
    // clearCount stays 0 in this plain run.
    const QList<QByteArray> expected{
        "AT\r", "AT+CMGF=1\r", "AT+CSCS=\"GSM\"\r", "AT+CSMP=17,167,0,241\r", SubmitLine, TextLine};
    QCOMPARE(bench.link.writes(), expected);
    QCOMPARE(bench.link.clearCount(), 0);
}

// Rows 2 (sent) and 3 (failed with Error) are skipped. With a limit of 5, the waiting rows 1, 4,
// 5, 6 and 7 come back in SN order, each text followed by a line break and the given signature,
// and rows 8 and 9 are left out.
void TestSendExchange::waitingMessages() {
    TestStore store;
    store.insertSend(QStringLiteral("9841000001"), QStringLiteral("first"));
    store.insertSend(QStringLiteral("9841000002"), QStringLiteral("sent"), true);
    store.insertSend(QStringLiteral("9841000003"), QStringLiteral("failed"), false,
                     QStringLiteral("Error"));
    for (int i = 4; i <= 9; ++i)
        store.insertSend(QStringLiteral("984100000") + QString::number(i),
                         QStringLiteral("m") + QString::number(i));
    const QList<OutgoingMessage> messages =
        WaitingMessages(store.db(), 5, QStringLiteral("From: Bank"));
    QStringList seen;
    for (const OutgoingMessage& m : messages)
        seen << QString::number(m.sn) + u' ' + m.number + u' ' + m.text;
    QCOMPARE(seen, (QStringList{
                       QStringLiteral("1 9841000001 first\r\nFrom: Bank"),
                       QStringLiteral("4 9841000004 m4\r\nFrom: Bank"),
                       QStringLiteral("5 9841000005 m5\r\nFrom: Bank"),
                       QStringLiteral("6 9841000006 m6\r\nFrom: Bank"),
                       QStringLiteral("7 9841000007 m7\r\nFrom: Bank"),
                   }));
}

// Pairs of text and the bytes ModemText is expected to turn it into.
void TestSendExchange::modemText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << QStringLiteral("BAL 101: Rs 1234.50")
                           << QByteArray("BAL 101: Rs 1234.50");
    QTest::newRow("line break kept") << QStringLiteral("a\r\nb") << QByteArray("a\r\nb");
    // Each of these four characters becomes one byte of the modem's own alphabet, none of them its
    // ASCII value; the explicit length keeps the leading zero byte.
    QTest::newRow("alphabet's own") << QStringLiteral("@£$è") << QByteArray("\x00\x01\x02\x04", 4);
    // The brackets, braces and euro sign each become a single '?', while '/' passes as it is.
    QTest::newRow("escape characters")
        << QStringLiteral("A/C [101] {x} €5") << QByteArray("A/C ?101? ?x? ?5");
    QTest::newRow("Ctrl-Z's place") << QStringLiteral("\u039E") << QByteArray("?");
    QTest::newRow("Devanagari") << QStringLiteral("\u0928\u092E") << QByteArray("??");
    // The emoji is two UTF-16 units yet gives one '?', so a character is not written as its two
    // halves.
    QTest::newRow("outside the plane") << QStringLiteral("\U0001F600!") << QByteArray("?!");
}

void TestSendExchange::modemText() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ModemText(text), bytes);
}

// An announcement in the middle of a send is signalled at once; the read it leads to runs after
// the send, which is not disturbed by it.
void TestSendExchange::announcementWaitsForTheSend() {
    Bench bench;
    // The text's answer carries an unsolicited +CMTI announcing message 3 ahead of the +CMGS
    // reference and OK.
    bench.link.onEnd("\x1A").answer("\r\n+CMTI: \"SM\",3\r\n\r\n+CMGS: 9\r\n\r\nOK\r\n");
    bench.link.on("AT+CMGR=3\r").answer("\r\nOK\r\n");
    bench.link.behaveLikeModem();
    // The announcement enqueues a ReadProbe behind the running send.
    QObject::connect(&bench.channel, &AtChannel::messageAnnounced, &bench.runner,
                     [&bench](const QString&, int index) {
                         bench.runner.enqueue(std::make_unique<ReadProbe>(index));
                     });
    bench.send();
    QVERIFY(QTest::qWaitFor([&] { return bench.runner.idle(); }, WaitMs));
    QCOMPARE(bench.outcome->kind, Kind::Sent);
    // Skips the four preparation commands; the read comes only after the text, so the send was not
    // broken into.
    const QList<QByteArray> tail = bench.link.writes().mid(4);
    QCOMPARE(tail, (QList<QByteArray>{SubmitLine, TextLine, "AT+CMGR=3\r"}));
}

// Worked cuts at 160 characters a message; where no usable line break exists, the text is cut hard
// at 160.
void TestSendExchange::modemMessages_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("sizes");
    const QString line = QString(50, u'x') + QStringLiteral("\r\n"); // 52 characters a line
    QTest::newRow("fits") << QString(160, u'a') << QList<int>{160};
    QTest::newRow("one over") << QString(161, u'a') << QList<int>{160, 1};
    // Four 52-character lines make 208. The last line break within 160 ends the third line at 154,
    // so the first message is 154 characters and that break is dropped. The fourth line, with its
    // own break kept, makes 52.
    QTest::newRow("cut at a line break") << line.repeated(4) << QList<int>{154, 52};
    // 70 + 2 + 200 = 272 characters. The only break, at 70, lies in the first half of 160, so it
    // is ignored; the text is cut at 160, leaving 112.
    QTest::newRow("no break in the second half")
        << QString(70, u'a') + QStringLiteral("\r\n") + QString(200, u'b') << QList<int>{160, 112};
}

void TestSendExchange::modemMessages() {
    QFETCH(QString, text);
    QFETCH(QList<int>, sizes);
    QList<int> actual;
    for (const QByteArray& message : ModemMessages(text))
        actual.append(static_cast<int>(message.size()));
    QCOMPARE(actual, sizes);
}

void TestSendExchange::longTextGoesOutAsSeveralMessages_data() {
    QTest::addColumn<bool>("secondRefused");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("pieces"); // taken by the modem, as the row records them
    QTest::newRow("both taken") << false << Kind::Sent << 2;
    QTest::newRow("second refused") << true << Kind::Refused << 1;
}

void TestSendExchange::longTextGoesOutAsSeveralMessages() {
    QFETCH(bool, secondRefused);
    QFETCH(Kind, kind);
    QFETCH(int, pieces);
    Bench bench;
    // 150 + 2 + 10 = 162 characters, two over. The cut at the line break gives 150 r's and "From:
    // Bank", with the break itself in neither.
    const QString text = QString(150, u'r') + QStringLiteral("\r\nFrom: Bank");
    // The rule matches only the second piece's write, so the first piece is still taken.
    if (secondRefused)
        bench.link.onEnd("From: Bank\x1A").answer("\r\n+CMS ERROR: 500\r\n");
    bench.link.behaveLikeModem();
    bench.send(text);
    QVERIFY(bench.finished());
    QCOMPARE(bench.outcome->kind, kind);
    const QList<QByteArray> writes = bench.link.writes().mid(4);
    QCOMPARE(writes, (QList<QByteArray>{SubmitLine, QByteArray(150, 'r') + "\x1A", SubmitLine,
                                        "From: Bank\x1A"}));
    // Both the outcome and the row's Pieces count the pieces the modem took, which is 1 when the
    // second was refused.
    QCOMPARE(bench.outcome->accepted, pieces);
    QCOMPARE(bench.pieces(), pieces);
}

namespace {

const QString LongText = QString(150, u'r') + QStringLiteral("\r\nFrom: Bank");
const QByteArray FirstPiece = QByteArray(150, 'r') + '\x1A';
const QByteArray SecondPiece = "From: Bank\x1A";

} // namespace

// A row whose first piece the modem took in an earlier attempt: only the rest is typed.
void TestSendExchange::piecesTakenBeforeAreNotSentAgain() {
    Bench bench;
    bench.link.behaveLikeModem();
    SendWatch watch;
    // Piece 0 counts as taken already, so only piece 1 gets a command; the row's Pieces then reads
    // 2, the total taken.
    watch.alreadyAccepted = 1;
    bench.send(LongText, watch);
    QVERIFY(bench.finished());
    QCOMPARE(bench.outcome->kind, Kind::Sent);
    QCOMPARE(bench.link.writes().mid(4), (QList<QByteArray>{SubmitLine, "From: Bank\x1A"}));
    QCOMPARE(bench.pieces(), 2);
}

// Asked before each piece's command and again at its prompt, told of each piece the modem took,
// in that order.
void TestSendExchange::callerHearsOfEachPiece() {
    Bench bench;
    bench.link.behaveLikeModem();
    QStringList heard;
    // Logs each call with how many writes came before it, which fixes where in the sequence it
    // happens; returning true lets every piece go.
    const auto hear = [&](const char* what, int piece, int pieces) {
        heard << QStringLiteral("%1 %2/%3 after %4 writes")
                     .arg(QLatin1String(what))
                     .arg(piece)
                     .arg(pieces)
                     .arg(bench.link.writes().size());
        return true;
    };
    SendWatch watch;
    watch.mayGo = [&](int piece, int pieces) { return hear("may go", piece, pieces); };
    watch.typing = [&](int piece, int pieces) { return hear("typing", piece, pieces); };
    watch.accepted = [&](int piece, int pieces, const QDateTime& when) {
        heard << QStringLiteral("taken %1/%2 at %3").arg(piece).arg(pieces).arg(when.toString());
    };
    bench.send(LongText, watch);
    QVERIFY(bench.finished());
    const QString at = Attempt.toString();
    // Pieces are numbered from 0. mayGo for piece 0 comes after the four preparation commands and
    // typing after its AT+CMGS. Piece 1's calls come after the first text (6 writes) and after its
    // own command (7 writes). accepted gets the store clock's time.
    QCOMPARE(heard, (QStringList{"may go 0/2 after 4 writes", "typing 0/2 after 5 writes",
                                 "taken 0/2 at " + at, "may go 1/2 after 6 writes",
                                 "typing 1/2 after 7 writes", "taken 1/2 at " + at}));
}

void TestSendExchange::callerKeepsATextBack_data() {
    QTest::addColumn<bool>("atPrompt"); // else before the piece's command
    QTest::addColumn<int>("keptBack");  // the piece the caller refuses
    QTest::addColumn<int>("submitted"); // AT+CMGS written
    QTest::addColumn<int>("pieces");    // as the row records them
    // A piece kept back before its command gets no AT+CMGS, and with piece 0 the row's Pieces is
    // never written (-1). Kept back at the prompt, its command is written, so submitted is one
    // more.
    QTest::newRow("first piece, before its command") << false << 0 << 0 << -1;
    QTest::newRow("second piece, before its command") << false << 1 << 1 << 1;
    QTest::newRow("first piece, at its prompt") << true << 0 << 1 << -1;
    QTest::newRow("second piece, at its prompt") << true << 1 << 2 << 1;
}

// A text the caller keeps back is never typed (at the prompt, ESC cancels the command); the row
// keeps waiting, with the pieces already taken counted.
void TestSendExchange::callerKeepsATextBack() {
    QFETCH(bool, atPrompt);
    QFETCH(int, keptBack);
    QFETCH(int, submitted);
    QFETCH(int, pieces);
    Bench bench;
    bench.link.behaveLikeModem();
    SendWatch watch;
    // Lets every piece but keptBack go; the conditional then picks which callback member receives
    // the refusal.
    const auto refuse = [keptBack](int piece, int) { return piece != keptBack; };
    (atPrompt ? watch.typing : watch.mayGo) = refuse;
    bench.send(LongText, watch);
    QVERIFY(bench.finished());
    QCOMPARE(bench.outcome->kind, Kind::Withheld);
    QCOMPARE(bench.outcome->status, QString());
    QCOMPARE(bench.link.writes().count(SubmitLine), submitted);
    // ESC (0x1B) is written once, and only when refusing at the prompt.
    QCOMPARE(bench.link.writes().count("\x1B"), atPrompt ? 1 : 0);
    QCOMPARE(bench.link.writes().count(keptBack == 0 ? FirstPiece : SecondPiece), 0);
    // The row stays as it was inserted, still waiting.
    QCOMPARE(RowState(bench.store.db(), bench.sn), QStringLiteral("0|null|03/15/12|10:00:00"));
    QCOMPARE(bench.pieces(), pieces);
}

namespace {

// The program's side of a transcript line as gsm-sim writes it (\r, \n, \xHH escaped).
QByteArray Unescaped(const QString& line) {
    // Turns "\r" and "\n" into CR and LF and "\xHH" into the byte with that hex value; any other
    // escaped character becomes itself, and a backslash that ends the line is kept. For example,
    // "OK\x1a" becomes O, K and byte 0x1A.
    QByteArray out;
    const QByteArray in = line.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in.at(i) != '\\' || i + 1 == in.size()) {
            out += in.at(i);
            continue;
        }
        const char next = in.at(++i);
        if (next == 'x') {
            // Reads exactly the two characters after x and steps over them; the loop's ++i then
            // moves past the second.
            out += static_cast<char>(in.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
        }
    }
    return out;
}

// What the gateway wrote for two GSM texts before it knew UCS2, recorded from gsm-sim's
// transcript ("program>" lines of the sends).
const QString LongNotice = QStringLiteral(
    "Dear member, your loan instalment of Rs. 1234.50 is due on 2081/05/01. Please pay at the "
    "office {A/C [101]} by the 5th; late fees apply: 2% a month. Thank you for banking with "
    "us.\r\nDemo Co-op");
// The first piece is 160 bytes and ends mid-word at "Thank you f". The text has blanks in the
// second half but no line break within 160, and this GSM piece is not cut at a blank, so the
// second piece starts at "or".
const char* const LongNoticeTranscript[] = {
    R"(AT\r)",
    R"(AT+CMGF=1\r)",
    R"(AT+CSCS="GSM"\r)",
    R"(AT+CSMP=17,167,0,241\r)",
    R"(AT+CMGS="9841000001"\r)",
    R"(Dear member, your loan instalment of Rs. 1234.50 is due on 2081/05/01. Please pay at the office ?A/C ?101?? by the 5th; late fees apply: 2% a month. Thank you f\x1a)",
    R"(AT+CMGS="9841000001"\r)",
    R"(or banking with us.\r\nDemo Co-op\x1a)",
};
const QString BalanceReply = QStringLiteral(
    "BAL reply: Rs. 5000.00 Cr till date: 81/05/01. @\u00A3$\u00E8 ok\r\nDemo Co-op");
// Fits one message; \x00\x01\x02\x04 are the same four bytes that modemText's "alphabet's own" row
// expects.
const char* const BalanceReplyTranscript[] = {
    R"(AT\r)",
    R"(AT+CMGF=1\r)",
    R"(AT+CSCS="GSM"\r)",
    R"(AT+CSMP=17,167,0,241\r)",
    R"(AT+CMGS="9841000002"\r)",
    R"(BAL reply: Rs. 5000.00 Cr till date: 81/05/01. \x00\x01\x02\x04 ok\r\nDemo Co-op\x1a)",
};

// Joins the lines in order into one byte stream, compared against all writes joined, so every byte
// of the session, commands included, must match in order.
template <std::size_t N> QByteArray Recorded(const char* const (&lines)[N]) {
    QByteArray bytes;
    for (const char* line : lines)
        bytes += Unescaped(QString::fromUtf8(line));
    return bytes;
}

// Six UTF-16 units, each inside the basic plane.
const QString Devanagari = QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947"); // नमस्ते

} // namespace

// One long notice with characters the alphabet lacks, needing two messages, and one short reply
// with characters it has.
void TestSendExchange::gsmTextsGoOutAsRecorded_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("recorded");
    QTest::newRow("two messages, extension characters")
        << QStringLiteral("9841000001") << LongNotice << Recorded(LongNoticeTranscript);
    QTest::newRow("the alphabet's own characters")
        << QStringLiteral("9841000002") << BalanceReply << Recorded(BalanceReplyTranscript);
}

// A text the GSM alphabet carries reaches the modem byte for byte as it always has.
void TestSendExchange::gsmTextsGoOutAsRecorded() {
    QFETCH(QString, number);
    QFETCH(QString, text);
    QFETCH(QByteArray, recorded);
    Bench bench;
    // Set before send, which passes it to the exchange it builds.
    bench.number = number;
    bench.link.behaveLikeModem();
    bench.send(text);
    QVERIFY(bench.finished());
    QCOMPARE(bench.outcome->kind, Kind::Sent);
    QCOMPARE(bench.link.writes().join(), recorded);
}

// A text the alphabet cannot carry: the UCS2 character set and coding, the number and each
// piece of at most 70 characters in hex.
void TestSendExchange::unicodeTextGoesOutInUcs2() {
    Bench bench;
    bench.link.behaveLikeModem();
    // Nine words, each followed by a blank, make 63 units; two more make 65. The whole text is 65
    // + 1 + 6 + 12 = 84 units, over 70. The last blank within 70 sits at 65, so the first piece is
    // first, with the blank dropped, and the second is the last word plus the signature, its line
    // break kept.
    const QString first = (Devanagari + u' ').repeated(9) + QStringLiteral("\u0927\u0928");
    const QString text = first + u' ' + Devanagari + QStringLiteral("\r\nFrom: Bank");
    bench.send(text);
    QVERIFY(bench.finished());
    QCOMPARE(bench.outcome->kind, Kind::Sent);
    QCOMPARE(bench.outcome->pieces, 2);
    // The number in UCS2 hex, four hex digits per digit: 9 is 0039, 8 is 0038, and so on.
    const QByteArray number = "0039003800340031003000300030003000300031";
    // The UCS2 character set and a different last CSMP value replace the GSM ones; AT+CMGS carries
    // the hex number, and each piece is typed as hex closed by 0x1A.
    QCOMPARE(
        bench.link.writes(),
        (QList<QByteArray>{"AT\r", "AT+CMGF=1\r", "AT+CSCS=\"UCS2\"\r", "AT+CSMP=17,167,0,8\r",
                           "AT+CMGS=\"" + number + "\"\r", ToUcs2Hex(first) + '\x1A',
                           "AT+CMGS=\"" + number + "\"\r",
                           ToUcs2Hex(Devanagari + QStringLiteral("\r\nFrom: Bank")) + '\x1A'}));
}

// Worked cuts at 70 UTF-16 units a message.
void TestSendExchange::ucs2Messages_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    const QString ka = QStringLiteral("\u0915");
    const QString smile = QStringLiteral("\U0001F600");
    QTest::newRow("fits") << ka.repeated(70) << QStringList{ka.repeated(70)};
    QTest::newRow("one over, no blank") << ka.repeated(71) << QStringList{ka.repeated(70), ka};
    // 40 + 1 + 20 + 1 + 20 = 82 units. The blank at 61 is the last within 70 and lies in the
    // second half, so the first message is 61 units and that blank is dropped.
    QTest::newRow("cut at the last blank in the second half")
        << ka.repeated(40) + u' ' + ka.repeated(20) + u' ' + ka.repeated(20)
        << QStringList{ka.repeated(40) + u' ' + ka.repeated(20), ka.repeated(20)};
    // 81 units. The only blank, at 20, is in the first half of 70, so it is passed over; the cut
    // falls at 70, giving 70 and 11.
    QTest::newRow("a blank only in the first half")
        << ka.repeated(20) + u' ' + ka.repeated(60)
        << QStringList{ka.repeated(20) + u' ' + ka.repeated(49), ka.repeated(11)};
    // 72 units; the cut falls at the line break after 60, and the break goes into neither piece.
    QTest::newRow("cut at the signature's line break")
        << ka.repeated(60) + QStringLiteral("\r\nFrom: Bank")
        << QStringList{ka.repeated(60), QStringLiteral("From: Bank")};
    // 69 + 2 = 71 units. A cut at 70 would split the surrogate pair, so the first message stops at
    // 69.
    QTest::newRow("a character outside the plane is never parted")
        << ka.repeated(69) + smile << QStringList{ka.repeated(69), smile};
    // One accented letter the alphabet lacks is enough for the whole short text to go as UCS2.
    QTest::newRow("latin text with one accent a GSM message lacks")
        << QStringLiteral("Caf\u00E1") << QStringList{QStringLiteral("Caf\u00E1")};
}

void TestSendExchange::ucs2Messages() {
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    // Every row must be classed as UCS2, so ModemMessages yields hex for each piece.
    QCOMPARE(CodingOf(text), MessageCoding::Ucs2);
    QStringList decoded;
    for (const QByteArray& hex : ModemMessages(text))
        decoded.append(FromUcs2Hex(hex).value_or(QStringLiteral("not hex")));
    QCOMPARE(decoded, messages);
    // CountMessages must agree with the number of pieces ModemMessages produced.
    QCOMPARE(CountMessages(text).messages, messages.size());
}

QTEST_GUILESS_MAIN(TestSendExchange)
#include "tst_sendexchange.moc"
