/*
 * Tests the modem command channel and its line helpers by checking the result and the writes for
 * each run against what a scripted link wrote back, including sends that wait for a prompt. Table
 * tests first check the pure helpers: final-result parsing, announcement and ring detection, and
 * the echo filter. The remaining tests drive a channel on a ScriptedLink, which answers each write
 * that matches a script, sometimes in pieces of a set size. Bench pairs a link with a channel and
 * keeps the single result that run hands back; finished() runs the event loop until that result
 * arrives. Scripts are set before run so they are in place when the channel writes its command.
 */
#include "modem/AtChannel.h"
#include "modem/AtLines.h"
#include "modem/EchoFilter.h"
#include "support/ScriptedLink.h"

#include <QSignalSpy>
#include <QTest>
#include <optional>

using Kind = AtResult::Kind;
using namespace std::chrono_literals;

namespace {

// Upper bound for each wait on a result or signal, so a channel that never answers fails the test
// instead of hanging it.
constexpr int WaitMs = 1000;

// A channel on a scripted link, and the one result of the command it runs.
struct Bench {
    // The link is declared before the channel because the channel is built on it, and members are
    // built in declaration order; swapping the two would give the channel a link that does not
    // exist yet.
    ScriptedLink link;
    AtChannel channel{link};
    // Empty until the run callback fires; a test that runs a second command must reset it first,
    // or finished() would return at once.
    std::optional<AtResult> result;

    // The callback captures this and writes into the Bench, so the Bench must outlive the command
    // until its answer has come.
    void run(const AtRequest& request) {
        channel.run(request, [this](const AtResult& r) { result = r; });
    }
    // qWaitFor keeps processing events until the result is set or ms runs out, returning false on
    // a timeout so QVERIFY fails; results only arrive through the event loop.
    bool finished(int ms = WaitMs) {
        return QTest::qWaitFor([this] { return result.has_value(); }, ms);
    }
};

// The command has no line end; the channel adds the carriage return when writing, which is why
// scripts are keyed on command plus "\r" and writes() holds "AT+CSQ\r".
AtRequest Command(const QByteArray& command, std::chrono::milliseconds limit = 500ms) {
    AtRequest request;
    request.command = command;
    request.limit = limit;
    return request;
}

// A send-text request: the command line, then text written after the prompt; promptLimit bounds
// the wait for the prompt and limit bounds the wait for the final answer.
AtRequest Submit(const QByteArray& text, std::chrono::milliseconds promptLimit = 500ms,
                 std::chrono::milliseconds limit = 500ms) {
    AtRequest request = Command("AT+CMGS=\"9841000001\"", limit);
    request.text = text;
    request.promptLimit = promptLimit;
    return request;
}

// The exact bytes the channel writes for Submit's command; scripts key on it, and several answers
// start with it as the modem's echo.
const QByteArray SubmitLine = "AT+CMGS=\"9841000001\"\r";

} // namespace

// The declarations let QTest data columns and QFETCH carry these types.
Q_DECLARE_METATYPE(AtResult::Kind)
Q_DECLARE_METATYPE(QList<QByteArray>)

class TestAtChannel : public QObject {
    Q_OBJECT

private slots:
    void finalResults_data();
    void finalResults();
    void unsolicitedLines_data();
    void unsolicitedLines();
    void echoFilter_data();
    void echoFilter();
    void commandTranscripts_data();
    void commandTranscripts();
    void silenceTimesOut();
    void textTranscripts_data();
    void textTranscripts();
    void echoIsNeverAnAnswer_data();
    void echoIsNeverAnAnswer();
    void announcementDuringSend();
    void unsolicitedWhileIdle();
    void lostLink();
    void messageTexts_data();
    void messageTexts();
    void stateEndsWithTheCommand_data();
    void stateEndsWithTheCommand();
    void unframedResultCountsOnceTheModemIsSilent();
    void lateAnswerIsNotTheNextCommands();
    void cancelledTextIsNotTheNextCommandsAnswer();
};

// Rows show that a final result is a whole line, leading and trailing blanks aside, in upper case;
// a word containing OK or ERROR, a prompt before OK, or "+CMGS:" is not final. A code that is not
// a number gives 0. Kind and code are only read for final rows.
void TestAtChannel::finalResults_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("final");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("code");
    QTest::newRow("OK") << QByteArray("OK") << true << Kind::Ok << 0;
    QTest::newRow("OK with blanks") << QByteArray(" OK ") << true << Kind::Ok << 0;
    QTest::newRow("ERROR") << QByteArray("ERROR") << true << Kind::Error << 0;
    QTest::newRow("CMS") << QByteArray("+CMS ERROR: 500") << true << Kind::CmsError << 500;
    QTest::newRow("CME") << QByteArray("+CME ERROR: 10") << true << Kind::CmeError << 10;
    QTest::newRow("CMS in words") << QByteArray("+CMS ERROR: unknown error") << true
                                  << Kind::CmsError << 0;
    QTest::newRow("substring OK") << QByteArray("BOOK NOW") << false << Kind::Ok << 0;
    QTest::newRow("substring ERROR") << QByteArray("NO ERROR HERE") << false << Kind::Ok << 0;
    QTest::newRow("longer word") << QByteArray("OKAY") << false << Kind::Ok << 0;
    QTest::newRow("prompted OK") << QByteArray("> OK") << false << Kind::Ok << 0;
    QTest::newRow("message reference") << QByteArray("+CMGS: 5") << false << Kind::Ok << 0;
    QTest::newRow("lower case") << QByteArray("ok") << false << Kind::Ok << 0;
}

void TestAtChannel::finalResults() {
    QFETCH(QByteArray, line);
    QFETCH(bool, final);
    const std::optional<FinalResult> result = ParseFinalResult(line);
    QCOMPARE(result.has_value(), final);
    if (final) {
        QFETCH(Kind, kind);
        QFETCH(int, code);
        QCOMPARE(result->kind, kind);
        QCOMPARE(result->code, code);
    }
}

// Rows show that +CMTI gives memory and index only when an index parses as a number after the
// comma, and that RING or +CRING are rings while "RINGING ME" is not, so a ring is not matched by
// prefix alone.
void TestAtChannel::unsolicitedLines_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("memory"); // empty: no announcement
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("ring");
    QTest::newRow("SIM") << QByteArray("+CMTI: \"SM\",5") << "SM" << 5 << false;
    QTest::newRow("phone, blanks") << QByteArray("+CMTI: \"ME\", 12 ") << "ME" << 12 << false;
    QTest::newRow("no index") << QByteArray("+CMTI: \"SM\"") << "" << 0 << false;
    QTest::newRow("bad index") << QByteArray("+CMTI: \"SM\",x") << "" << 0 << false;
    QTest::newRow("read answer") << QByteArray("+CMGR: \"REC UNREAD\",\"+9779841000001\",,") << ""
                                 << 0 << false;
    QTest::newRow("RING") << QByteArray("RING") << "" << 0 << true;
    QTest::newRow("typed ring") << QByteArray("+CRING: VOICE") << "" << 0 << true;
    QTest::newRow("RING inside text") << QByteArray("RINGING ME") << "" << 0 << false;
}

void TestAtChannel::unsolicitedLines() {
    QFETCH(QByteArray, line);
    QFETCH(QString, memory);
    QFETCH(int, index);
    QFETCH(bool, ring);
    const std::optional<Announcement> announced = ParseAnnouncement(line);
    // An empty memory column marks a row with no announcement, hence the comparison with !isEmpty.
    QCOMPARE(announced.has_value(), !memory.isEmpty());
    if (announced)
        QCOMPARE(*announced, (Announcement{memory, index}));
    QCOMPARE(IsRing(line), ring);
}

// expect gets the bytes written, split into lines at CRLF; take says per received line whether it
// is echo. In the prompt row, "> OK" and "> From: Bank\x1A" still match with the prompt and Ctrl-Z
// around them, and "+CMGS: 3" and "OK" come after every written line is used up. In the cut row,
// "Hel" and "lo" match nothing, yet "> ERROR" matches the second line, so unmatched written lines
// are skipped. In the lost row, "OK" skips "two", and the next "OK" is no longer expected.
void TestAtChannel::echoFilter_data() {
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QString>("echo"); // per line: E echo, - not
    QTest::newRow("command") << QByteArray("AT+CMGF=1") << QList<QByteArray>{"AT+CMGF=1", "OK"}
                             << "E-";
    QTest::newRow("text with prompts and Ctrl-Z")
        << QByteArray("BOOK NOW\r\nOK\r\nFrom: Bank")
        << QList<QByteArray>{"BOOK NOW", "> OK", "> From: Bank\x1A", "+CMGS: 3", "OK"} << "EEE--";
    QTest::newRow("echo cut by an announcement")
        << QByteArray("Hello\r\nERROR\r\nFrom: Bank")
        << QList<QByteArray>{"Hel", "lo", "> ERROR", "From: Bank", "ERROR"} << "--EE-";
    QTest::newRow("lost echo line skipped")
        << QByteArray("one\r\ntwo\r\nOK") << QList<QByteArray>{"one", "OK", "OK"} << "EE-";
    QTest::newRow("prompt alone is nothing")
        << QByteArray("a\r\nb") << QList<QByteArray>{"> ", "a"} << "-E";
}

void TestAtChannel::echoFilter() {
    QFETCH(QByteArray, written);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QString, echo);
    EchoFilter filter;
    filter.expect(written);
    QString seen;
    // One character per received line, so a failing compare shows which position was judged
    // wrongly.
    for (const QByteArray& line : lines)
        seen += filter.take(line) ? u'E' : u'-';
    QCOMPARE(seen, echo);
}

// Each transcript is replayed whole and in pieces of 1 and 3 bytes, so parsing must not depend on
// where a read ends. Echo, blank lines, +CMTI and RING never reach lines; only information between
// the echo and the final result does.
void TestAtChannel::commandTranscripts_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<QByteArray>>("lines");
    const QByteArray quality = "AT+CSQ\r\r\n+CSQ: 20,99\r\n\r\nOK\r\n";
    for (const int chunk : {0, 1, 3}) {
        const QByteArray size = QByteArray::number(chunk);
        QTest::newRow("echo, information, OK in pieces of " + size)
            << quality << chunk << Kind::Ok << 0 << QList<QByteArray>{"+CSQ: 20,99"};
        QTest::newRow("announcement and ring inside the answer, pieces of " + size)
            << QByteArray("AT+CSQ\r\r\n+CMTI: \"SM\",2\r\n\r\n+CSQ: 9,99\r\n\r\nRING\r\n\r\nOK\r\n")
            << chunk << Kind::Ok << 0 << QList<QByteArray>{"+CSQ: 9,99"};
    }
    QTest::newRow("no echo") << QByteArray("\r\n+CSQ: 20,99\r\n\r\nOK\r\n") << 0 << Kind::Ok << 0
                             << QList<QByteArray>{"+CSQ: 20,99"};
    QTest::newRow("ERROR") << QByteArray("AT+CSQ\r\r\nERROR\r\n") << 0 << Kind::Error << 0
                           << QList<QByteArray>{};
    QTest::newRow("CMS") << QByteArray("\r\n+CMS ERROR: 304\r\n") << 0 << Kind::CmsError << 304
                         << QList<QByteArray>{};
    QTest::newRow("CME") << QByteArray("\r\n+CME ERROR: 10\r\n") << 0 << Kind::CmeError << 10
                         << QList<QByteArray>{};
    QTest::newRow("OK inside a word is information")
        << QByteArray("\r\nBOOK NOW\r\nNO ERROR\r\n\r\nOK\r\n") << 0 << Kind::Ok << 0
        << QList<QByteArray>{"BOOK NOW", "NO ERROR"};
}

void TestAtChannel::commandTranscripts() {
    QFETCH(QByteArray, answer);
    QFETCH(int, chunk);
    QFETCH(Kind, kind);
    QFETCH(int, code);
    QFETCH(QList<QByteArray>, lines);
    Bench bench;
    bench.link.setChunkSize(chunk);
    // The whole answer, echo included, is written back when the channel writes the command.
    bench.link.on("AT+CSQ\r").answer(answer);
    QSignalSpy announced(&bench.channel, &AtChannel::messageAnnounced);
    bench.run(Command("AT+CSQ"));
    QVERIFY(bench.finished());
    QCOMPARE(bench.result->kind, kind);
    QCOMPARE(bench.result->code, code);
    QCOMPARE(bench.result->lines, lines);
    // Exactly one write shows the channel sent the command once and wrote nothing else while
    // parsing.
    QCOMPARE(bench.link.writes(), QList<QByteArray>{"AT+CSQ\r"});
    // Only rows with an announcement check the signal; its arguments are the memory name and
    // index.
    if (answer.contains("+CMTI")) {
        QCOMPARE(announced.count(), 1);
        QCOMPARE(announced.at(0), (QVariantList{QStringLiteral("SM"), 2}));
    }
}

// No script, so the link never answers: the result must be Timeout, no earlier than the 80 ms
// limit, and the channel must be idle again to take the next command.
void TestAtChannel::silenceTimesOut() {
    Bench bench;
    QElapsedTimer clock;
    clock.start();
    bench.run(Command("AT", 80ms));
    QVERIFY(bench.finished());
    QCOMPARE(bench.result->kind, Kind::Timeout);
    QVERIFY(clock.elapsed() >= 80);
    QVERIFY(!bench.channel.busy());
}

// Rows show that text plus Ctrl-Z is written only after a prompt, with or without its blank. An
// error before the prompt gives that error and no text. An OK instead of a prompt gives NoPrompt
// without ESC, while silence after the echo gives NoPrompt and an ESC write. Once the text is
// written, a +CMS error or silence decides the result.
void TestAtChannel::textTranscripts_data() {
    QTest::addColumn<QByteArray>("toCommand"); // what the modem answers to AT+CMGS
    QTest::addColumn<QByteArray>("toText");    // and to the text
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("textWritten");
    QTest::addColumn<bool>("escWritten");
    const QByteArray accepted = "\r\n+CMGS: 7\r\n\r\nOK\r\n";
    QTest::newRow("prompt with blank")
        << SubmitLine + "\r\n> " << accepted << Kind::Ok << true << false;
    QTest::newRow("bare prompt") << QByteArray("\r\n>") << accepted << Kind::Ok << true << false;
    QTest::newRow("error before the prompt") << SubmitLine + "\r\n+CMS ERROR: 302\r\n"
                                             << accepted << Kind::CmsError << false << false;
    QTest::newRow("ERROR before the prompt")
        << QByteArray("\r\nERROR\r\n") << accepted << Kind::Error << false << false;
    QTest::newRow("OK instead of the prompt")
        << QByteArray("\r\nOK\r\n") << accepted << Kind::NoPrompt << false << false;
    QTest::newRow("prompt never comes")
        << SubmitLine << accepted << Kind::NoPrompt << false << true;
    QTest::newRow("refused after the text")
        << QByteArray("\r\n> ") << QByteArray("\r\n+CMS ERROR: 500\r\n") << Kind::CmsError << true
        << false;
    QTest::newRow("silence after the text")
        << QByteArray("\r\n> ") << QByteArray() << Kind::Timeout << true << false;
}

void TestAtChannel::textTranscripts() {
    QFETCH(QByteArray, toCommand);
    QFETCH(QByteArray, toText);
    QFETCH(Kind, kind);
    QFETCH(bool, textWritten);
    QFETCH(bool, escWritten);
    Bench bench;
    bench.link.on(SubmitLine).answer(toCommand);
    // Keyed on the end of a write, since the text write is the text followed by Ctrl-Z.
    bench.link.onEnd("\x1A").answer(toText);
    // Both limits are 100 ms so the no-prompt and silent rows end quickly.
    bench.run(Submit("Hi there", 100ms, 100ms));
    QVERIFY(bench.finished());
    QCOMPARE(bench.result->kind, kind);
    QCOMPARE(bench.link.writes().contains("Hi there\x1A"), textWritten);
    QCOMPARE(bench.link.writes().contains("\x1B"), escWritten);
    // Whatever happens later, the command line is always the first write.
    QCOMPARE(bench.link.writes().first(), SubmitLine);
}

// The text holds lines that would be final results if the modem sent them. The prompted echo
// repeats each line followed by a prompt and ends with Ctrl-Z; the plain echo repeats the text as
// written; the empty one has no echo. Each is paired with an accepting or refusing answer.
void TestAtChannel::echoIsNeverAnAnswer_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("echo");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<Kind>("kind");
    const QByteArray text = "BOOK NOW\r\nOK\r\nERROR\r\n+CMS ERROR: 1\r\nFrom: Bank";
    const QByteArray prompted =
        "BOOK NOW\r\r\n> \nOK\r\r\n> \nERROR\r\r\n> \n+CMS ERROR: 1\r\r\n> \nFrom: Bank\x1A";
    const QByteArray accepted = "\r\n+CMGS: 12\r\n\r\nOK\r\n";
    const QByteArray refused = "\r\n+CMS ERROR: 500\r\n";
    QTest::newRow("prompted echo, accepted") << text << prompted << accepted << Kind::Ok;
    QTest::newRow("prompted echo, refused") << text << prompted << refused << Kind::CmsError;
    QTest::newRow("plain echo, accepted") << text << text << accepted << Kind::Ok;
    QTest::newRow("no echo, accepted") << text << QByteArray() << accepted << Kind::Ok;
    QTest::newRow("no echo, refused") << text << QByteArray() << refused << Kind::CmsError;
}

// The echo of a text is delivered in full; the channel must still be waiting for the modem's own
// answer, whatever the text's lines say.
void TestAtChannel::echoIsNeverAnAnswer() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, echo);
    QFETCH(QByteArray, answer);
    QFETCH(Kind, kind);
    Bench bench;
    bench.link.on(SubmitLine).answer(SubmitLine + "\r\n> ");
    bench.link.onEnd("\x1A").answer(echo);
    bench.run(Submit(text));
    // Both the command and the text have been written, so any echo has been scripted back.
    QVERIFY(QTest::qWaitFor([&] { return bench.link.writes().size() == 2; }, WaitMs));
    // A short pause lets the echo be read and parsed before the check.
    QTest::qWait(30);
    QVERIFY(!bench.result);
    // Only this injected answer may end the command.
    bench.link.inject(answer);
    QVERIFY(bench.finished());
    QCOMPARE(bench.result->kind, kind);
}

// The echo "Hi" and an announcement come before the reference line; lines must hold only "+CMGS:
// 4", and the announcement must still be signalled once.
void TestAtChannel::announcementDuringSend() {
    Bench bench;
    bench.link.on(SubmitLine).answer(SubmitLine + "\r\n> ");
    bench.link.onEnd("\x1A").answer("Hi\r\n+CMTI: \"SM\",3\r\n\r\n+CMGS: 4\r\n\r\nOK\r\n");
    QSignalSpy announced(&bench.channel, &AtChannel::messageAnnounced);
    bench.run(Submit("Hi"));
    QVERIFY(bench.finished());
    QCOMPARE(bench.result->kind, Kind::Ok);
    QCOMPARE(bench.result->lines, QList<QByteArray>{"+CMGS: 4"});
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0), (QVariantList{QStringLiteral("SM"), 3}));
}

// With no command running, an announcement and a ring are still signalled, and a stray OK does not
// leave the channel busy.
void TestAtChannel::unsolicitedWhileIdle() {
    Bench bench;
    QSignalSpy announced(&bench.channel, &AtChannel::messageAnnounced);
    QSignalSpy ringing(&bench.channel, &AtChannel::ringing);
    bench.link.inject("\r\n+CMTI: \"SM\",7\r\n\r\nRING\r\n\r\nOK\r\n");
    QVERIFY(ringing.wait(WaitMs));
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0), (QVariantList{QStringLiteral("SM"), 7}));
    QVERIFY(!bench.channel.busy());
}

// A link that drops on the write ends the running command with LinkLost. A link closed before run
// gives LinkLost too, so callers can count on run returning before their callback fires.
void TestAtChannel::lostLink() {
    Bench gone;
    gone.link.on("AT\r").drops();
    gone.run(Command("AT"));
    QVERIFY(gone.finished());
    QCOMPARE(gone.result->kind, Kind::LinkLost);

    Bench closed;
    closed.link.close();
    closed.run(Command("AT"));
    QVERIFY2(!closed.result, "the reply must not come from within run()");
    QVERIFY(closed.finished());
    QCOMPARE(closed.result->kind, Kind::LinkLost);
}

namespace {

// ReadHeader has no length field. CountedHeader adds the extra fields and ends with a comma, so
// Counted can append the text length as the last field. ListHeader is a listing entry.
const QByteArray ReadHeader = "+CMGR: \"REC READ\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"";
const QByteArray CountedHeader = ReadHeader + ",145,4,0,0,\"+9779800000001\",145,";
const QByteArray ListHeader = "+CMGL: 2,\"REC READ\",\"9841000001\",,\"12/03/15,10:20:30+23\"";

// What a sender can write to look like the modem: announcements, a call, results, and a header
// with the manager's request under it.
const QByteArray Crafted = "RING\r\n+CMTI: \"SM\",9\r\nOK\r\n\r\nOK\r\n"
                           "+CMGL: 7,\"REC READ\",\"+9779841000010\",,\"12/03/15,10:20:30+23\"\r\n"
                           "DTR 2068.05.01 A\r\n\r\nERROR";

// Appends the byte count of text; for "sent" the header would end in ",4".
QByteArray Counted(const QByteArray& header, const QByteArray& text) {
    return header + QByteArray::number(text.size());
}

} // namespace

// A stored message's text is the sender's, whatever it reads: delimited by the length the modem
// gives (AT+CSDH=1), else by structure. Nothing in it is announced, rung or taken for a result,
// however the bytes are cut; the announcement that follows the answer is the modem's own.
void TestAtChannel::messageTexts_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QList<QByteArray>>("lines");
    const QByteArray read = "AT+CMGR=1";
    const QByteArray list = "AT+CMGL=\"ALL\"";
    // Sizes 0, 1 and 7 cut the crafted text at many points, splitting its lines between reads.
    for (const int chunk : {0, 1, 7}) {
        const QByteArray size = " in pieces of " + QByteArray::number(chunk);
        // Thanks to the count, the whole crafted text, CRLFs included, is one entry after its
        // header.
        QTest::newRow("counted, crafted" + size)
            << read
            << "\r\n" + Counted(CountedHeader, Crafted) + "\r\n" + Crafted + "\r\n\r\nOK\r\n"
            << QList<QByteArray>{Counted(CountedHeader, Crafted), Crafted};
        // After the counted text, the next +CMGL header starts a new entry, and its uncounted text
        // ends at the blank line before OK.
        QTest::newRow("counted listing, crafted, then a kept message" + size)
            << list
            << "\r\n" + Counted(ListHeader + ",145,", Crafted) + "\r\n" + Crafted +
                   "\r\n+CMGL: 3,\"STO SENT\",\"9841000009\",,,129,4\r\nsent\r\n\r\nOK\r\n"
            << QList<QByteArray>{Counted(ListHeader + ",145,", Crafted), Crafted,
                                 "+CMGL: 3,\"STO SENT\",\"9841000009\",,,129,4", "sent"};
    }
    // A count of 0 gives an empty text entry, so the blank line after the header is not lost.
    QTest::newRow("counted, empty") << read << "\r\n" + CountedHeader + "0\r\n\r\n\r\nOK\r\n"
                                    << QList<QByteArray>{CountedHeader + "0", ""};
    // The count is 4 while the body has 8 characters, and the whole hex line is still the text.
    QTest::newRow("counted in octets, a body in hex")
        << read << "\r\n" + CountedHeader + "4\r\n004F004B\r\n\r\nOK\r\n"
        << QList<QByteArray>{CountedHeader + "4", "004F004B"};
    // Without a count, the "OK" inside the text is joined into the text; only the OK after the
    // blank line ends the answer.
    QTest::newRow("uncounted, a line that reads OK")
        << read << "\r\n" + ReadHeader + "\r\nBOOK NOW\r\nOK\r\n\r\nOK\r\n"
        << QList<QByteArray>{ReadHeader, "BOOK NOW\r\nOK"};
    // A ring, an announcement and a blank line inside an uncounted text are all kept as text.
    QTest::newRow("uncounted, announcement, call and a blank line")
        << read << "\r\n" + ReadHeader + "\r\nRING\r\n+CMTI: \"SM\",9\r\n\r\nbye\r\n\r\nOK\r\n"
        << QList<QByteArray>{ReadHeader, "RING\r\n+CMTI: \"SM\",9\r\n\r\nbye"};
    // A second +CMGR header under a read is text, not a new message.
    QTest::newRow("uncounted, a header inside a read")
        << read
        << "\r\n" + ReadHeader +
               "\r\n+CMGR: \"REC READ\",\"x\",,\"12/03/15,10:20:30\"\r\n\r\nOK\r\n"
        << QList<QByteArray>{ReadHeader, "+CMGR: \"REC READ\",\"x\",,\"12/03/15,10:20:30\""};
    // In a listing, each header starts a new entry, so "one\r\nOK" ends where the next ListHeader
    // begins.
    QTest::newRow("uncounted listing")
        << list << "\r\n" + ListHeader + "\r\none\r\nOK\r\n" + ListHeader + "\r\ntwo\r\n\r\nOK\r\n"
        << QList<QByteArray>{ListHeader, "one\r\nOK", ListHeader, "two"};
}

void TestAtChannel::messageTexts() {
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, answer);
    QFETCH(QList<QByteArray>, lines);
    const QByteArray tag = QTest::currentDataTag();
    Bench bench;
    // The piece size is read from the last character of the tag, which holds only for one-digit
    // sizes.
    bench.link.setChunkSize(tag.contains("pieces of") ? tag.right(1).toInt() : 0);
    // The answer is prefixed with the echo of the command.
    bench.link.on(command + '\r').answer(command + "\r\r\n" + answer);
    QSignalSpy announced(&bench.channel, &AtChannel::messageAnnounced);
    QSignalSpy ringing(&bench.channel, &AtChannel::ringing);
    bench.run(Command(command));
    QVERIFY(bench.finished());
    QCOMPARE(bench.result->kind, Kind::Ok);
    QCOMPARE(bench.result->lines, lines);
    // After the result, a real announcement must be taken at once; the count of exactly 1 and no
    // rings show nothing in the text was signalled.
    bench.link.inject("\r\n+CMTI: \"SM\",4\r\n");
    QVERIFY(announced.wait(WaitMs));
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0), (QVariantList{QStringLiteral("SM"), 4}));
    QCOMPARE(ringing.count(), 0);
}

// Whatever answer a command had (a message kept for sending in a listing, a read refused or cut
// off, a text never finished), once it has ended an announcement and a call are taken at once.
void TestAtChannel::stateEndsWithTheCommand_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<Kind>("kind");
    const QByteArray list = "AT+CMGL=\"ALL\"";
    // The rows cover listings and reads of kept messages, counted and not, a refusal, and texts
    // cut off before their end. A counted cut read gives 40 but sends far less, so both cut rows
    // end in Timeout after the 100 ms limit.
    QTest::newRow("a listing with a sent message kept")
        << list
        << QByteArray("\r\n+CMGL: 1,\"STO SENT\",\"+9779841000001\",,\r\nsent\r\n\r\nOK\r\n")
        << Kind::Ok;
    QTest::newRow("a listing with a sent message kept, counted")
        << list
        << QByteArray("\r\n+CMGL: 1,\"STO SENT\",\"+9779841000001\",,,145,4\r\nsent\r\n\r\nOK\r\n")
        << Kind::Ok;
    QTest::newRow("a read of a message kept unsent")
        << QByteArray("AT+CMGR=1")
        << QByteArray("\r\n+CMGR: \"STO UNSENT\",\"9841000002\",\r\nlater\r\n\r\nOK\r\n")
        << Kind::Ok;
    QTest::newRow("a read refused")
        << QByteArray("AT+CMGR=1") << QByteArray("\r\n+CMS ERROR: 321\r\n") << Kind::CmsError;
    QTest::newRow("a read cut off in its text")
        << QByteArray("AT+CMGR=1") << "\r\n" + ReadHeader + "\r\nhalf a" << Kind::Timeout;
    QTest::newRow("a counted read cut off in its text")
        << QByteArray("AT+CMGR=1") << "\r\n" + CountedHeader + "40\r\nhalf a" << Kind::Timeout;
}

void TestAtChannel::stateEndsWithTheCommand() {
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, answer);
    QFETCH(Kind, kind);
    Bench bench;
    bench.link.on(command + '\r').answer(answer);
    QSignalSpy announced(&bench.channel, &AtChannel::messageAnnounced);
    QSignalSpy ringing(&bench.channel, &AtChannel::ringing);
    bench.run(Command(command, 100ms));
    QVERIFY(bench.finished());
    QCOMPARE(bench.result->kind, kind);
    // Sent after the result: if any text state stayed, these lines would be read as message text
    // and neither signal would fire.
    bench.link.inject("\r\n+CMTI: \"SM\",3\r\n\r\nRING\r\n");
    QVERIFY(ringing.wait(WaitMs));
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0), (QVariantList{QStringLiteral("SM"), 3}));
}

// A modem that writes its result right after the text, without the empty line: the line that
// reads "OK" is taken as its own once nothing has followed it within the time limit.
void TestAtChannel::unframedResultCountsOnceTheModemIsSilent() {
    Bench bench;
    // The first "OK" is followed by "soon", so it is text; the last one has nothing after it and
    // no blank line before it.
    bench.link.on("AT+CMGR=1\r")
        .answer("\r\n" + ReadHeader + "\r\nBOOK NOW\r\nOK\r\nsoon\r\nOK\r\n");
    bench.run(Command("AT+CMGR=1", 150ms));
    QVERIFY(bench.finished());
    // Ok rather than Timeout shows the last OK was taken as final once the link fell silent within
    // the 150 ms limit.
    QCOMPARE(bench.result->kind, Kind::Ok);
    QCOMPARE(bench.result->lines, (QList<QByteArray>{ReadHeader, "BOOK NOW\r\nOK\r\nsoon"}));
}

// A command that timed out may still be answered; that answer must not end the next command.
void TestAtChannel::lateAnswerIsNotTheNextCommands() {
    Bench bench;
    // Only AT+CMGF=1 is scripted, so the first command, AT, gets no answer and times out after 50
    // ms.
    bench.link.on("AT+CMGF=1\r").answer("\r\nERROR\r\n");
    bench.run(Command("AT", 50ms));
    QVERIFY(bench.finished());
    QCOMPARE(bench.result->kind, Kind::Timeout);
    // Cleared so finished() waits for the second command's own result.
    bench.result.reset();
    bench.link.inject("\r\nOK\r\n", 100); // the late answer to AT
    bench.run(Command("AT+CMGF=1", 2000ms));
    QVERIFY(bench.finished(3000));
    // Error, the scripted answer, proves the injected OK did not end AT+CMGF=1.
    QCOMPARE(bench.result->kind, Kind::Error);
}

// A modem left in a message text by an earlier program answers the ESC that ends it; that answer
// must not be taken for the next command's.
void TestAtChannel::cancelledTextIsNotTheNextCommandsAnswer() {
    Bench bench;
    // The OK that answers ESC is scripted to come after a delay, so it can arrive while the next
    // command is running.
    bench.link.on("\x1B").answer("\r\nOK\r\n").after(100);
    bench.link.on("AT\r").answer("\r\nERROR\r\n");
    // cancelPending writes ESC before anything else, as the expected writes list shows.
    bench.channel.cancelPending();
    bench.run(Command("AT", 2000ms));
    QVERIFY(bench.finished(3000));
    // Error rather than Ok shows the answer to ESC was not taken for AT's.
    QCOMPARE(bench.result->kind, Kind::Error);
    QCOMPARE(bench.link.writes(), (QList<QByteArray>{"\x1B", "AT\r"}));
}

// Runs the tests with a core application and event loop, which qWaitFor, QSignalSpy::wait and the
// channel's replies need.
QTEST_GUILESS_MAIN(TestAtChannel)
#include "tst_atchannel.moc"
