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

constexpr int WaitMs = 1000;

// A channel on a scripted link, and the one result of the command it runs.
struct Bench {
    ScriptedLink link;
    AtChannel channel{link};
    std::optional<AtResult> result;

    void run(const AtRequest& request) {
        channel.run(request, [this](const AtResult& r) { result = r; });
    }
    bool finished(int ms = WaitMs) {
        return QTest::qWaitFor([this] { return result.has_value(); }, ms);
    }
};

AtRequest Command(const QByteArray& command, std::chrono::milliseconds limit = 500ms) {
    AtRequest request;
    request.command = command;
    request.limit = limit;
    return request;
}

AtRequest Submit(const QByteArray& text, std::chrono::milliseconds promptLimit = 500ms,
                 std::chrono::milliseconds limit = 500ms) {
    AtRequest request = Command("AT+CMGS=\"9841000001\"", limit);
    request.text = text;
    request.promptLimit = promptLimit;
    return request;
}

const QByteArray SubmitLine = "AT+CMGS=\"9841000001\"\r";

} // namespace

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
    void settleKeepsBodyLines();
    void unsolicitedWordsInAMessageAreText();
    void lateAnswerIsNotTheNextCommands();
};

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
    QCOMPARE(announced.has_value(), !memory.isEmpty());
    if (announced)
        QCOMPARE(*announced, (Announcement{memory, index}));
    QCOMPARE(IsRing(line), ring);
}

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
    for (const QByteArray& line : lines)
        seen += filter.take(line) ? u'E' : u'-';
    QCOMPARE(seen, echo);
}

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
    bench.link.on("AT+CSQ\r").answer(answer);
    QSignalSpy announced(&bench.channel, &AtChannel::messageAnnounced);
    bench.run(Command("AT+CSQ"));
    QVERIFY(bench.finished());
    QCOMPARE(bench.result->kind, kind);
    QCOMPARE(bench.result->code, code);
    QCOMPARE(bench.result->lines, lines);
    QCOMPARE(bench.link.writes(), QList<QByteArray>{"AT+CSQ\r"});
    if (answer.contains("+CMTI")) {
        QCOMPARE(announced.count(), 1);
        QCOMPARE(announced.at(0), (QVariantList{QStringLiteral("SM"), 2}));
    }
}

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
    bench.link.onEnd("\x1A").answer(toText);
    bench.run(Submit("Hi there", 100ms, 100ms));
    QVERIFY(bench.finished());
    QCOMPARE(bench.result->kind, kind);
    QCOMPARE(bench.link.writes().contains("Hi there\x1A"), textWritten);
    QCOMPARE(bench.link.writes().contains("\x1B"), escWritten);
    QCOMPARE(bench.link.writes().first(), SubmitLine);
}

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
    QVERIFY(QTest::qWaitFor([&] { return bench.link.writes().size() == 2; }, WaitMs));
    QTest::qWait(30);
    QVERIFY(!bench.result);
    bench.link.inject(answer);
    QVERIFY(bench.finished());
    QCOMPARE(bench.result->kind, kind);
}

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

// A read answer whose body is a line "OK": with a settling time, the body stays in the answer.
void TestAtChannel::settleKeepsBodyLines() {
    const QByteArray header = "+CMGR: \"REC READ\",\"+9779841000001\",,\"12/03/15,10:20:30+23\"";
    Bench bench;
    bench.link.on("AT+CMGR=1\r").answer("\r\n" + header + "\r\nOK\r\n");
    AtRequest read = Command("AT+CMGR=1");
    read.settle = 60ms;
    bench.run(read);
    bench.link.inject("\r\n\r\nOK\r\n", 20);
    QVERIFY(bench.finished());
    QCOMPARE(bench.result->kind, Kind::Ok);
    QCOMPARE(bench.result->lines, (QList<QByteArray>{header, "OK"}));
}

// Lines of a stored message that read like announcements are the sender's text, and so are its
// blank lines; a real announcement after the final result is still one.
void TestAtChannel::unsolicitedWordsInAMessageAreText() {
    const QByteArray header = "+CMGL: 2,\"REC READ\",\"9841000001\",,\"12/03/15,10:20:30+23\"";
    Bench bench;
    bench.link.on("AT+CMGL=\"ALL\"\r")
        .answer("\r\n" + header + "\r\nRING\r\n+CMTI: \"SM\",9\r\n\r\nbye\r\n\r\nOK\r\n");
    QSignalSpy announced(&bench.channel, &AtChannel::messageAnnounced);
    QSignalSpy ringing(&bench.channel, &AtChannel::ringing);
    AtRequest list = Command("AT+CMGL=\"ALL\"");
    list.settle = 60ms;
    bench.run(list);
    bench.link.inject("\r\n+CMTI: \"SM\",4\r\n", 20);
    QVERIFY(bench.finished());
    QCOMPARE(bench.result->kind, Kind::Ok);
    QCOMPARE(bench.result->lines,
             (QList<QByteArray>{header, "RING", "+CMTI: \"SM\",9", "", "bye", ""}));
    QCOMPARE(ringing.count(), 0);
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0), (QVariantList{QStringLiteral("SM"), 4}));
}

// A command that timed out may still be answered; that answer must not end the next command.
void TestAtChannel::lateAnswerIsNotTheNextCommands() {
    Bench bench;
    bench.link.on("AT+CMGF=1\r").answer("\r\nERROR\r\n");
    bench.run(Command("AT", 50ms));
    QVERIFY(bench.finished());
    QCOMPARE(bench.result->kind, Kind::Timeout);
    bench.result.reset();
    bench.link.inject("\r\nOK\r\n", 100); // the late answer to AT
    bench.run(Command("AT+CMGF=1", 2000ms));
    QVERIFY(bench.finished(3000));
    QCOMPARE(bench.result->kind, Kind::Error);
}

QTEST_GUILESS_MAIN(TestAtChannel)
#include "tst_atchannel.moc"
