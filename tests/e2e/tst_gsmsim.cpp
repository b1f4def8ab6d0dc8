// gsm-sim through a real pseudo-terminal: the bytes a program sees on the port.

#include "support/GsmSim.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

constexpr int WaitMs = ModemPort::WaitMs;
constexpr int QuietMs = 250; // for an answer that must not come
// Ctrl-Z ends the typed message text and sends it; Esc drops it, as the send rows show.
const QByteArray CtrlZ("\x1A");
const QByteArray Esc("\x1B");

using Steps = PortSteps;

// Keeps its carriage return for raw writes; command() gets it chopped, since command adds the
// return itself, as the echoed answers show.
const QByteArray SendTo = "AT+CMGS=\"9841000001\"\r";
// The send prompt has no line end after it.
const QByteArray Prompt = "\r\n> ";
const QByteArray Ok = "\r\nOK\r\n";

// The final answer to an accepted send; references count up from 1 for each simulator.
QByteArray Accepted(int reference) {
    return "\r\n+CMGS: " + QByteArray::number(reference) + "\r\n" + Ok;
}

} // namespace

class TestGsmSim : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void answers_data();
    void answers();
    void sendWithEcho();
    void send_data();
    void send();
    void refusedNumber_data();
    void refusedNumber();
    void alphabet_data();
    void alphabet();
    void readStored();
    void list_data();
    void list();
    void deleteAndReuse();
    void preload();
    void unsolicitedWaitsForAnswer();
    void ring();
    void faults_data();
    void faults();
    void unplug();
    void controlErrors_data();
    void controlErrors();
    void clientMode_data();
    void clientMode();

private:
    // Echo off, text mode, GSM alphabet: what a program sets before its exchanges.
    void prepare();

    // Recreated for every test by init, so stored messages, sent logs and references start fresh.
    std::unique_ptr<GsmSim> sim_;
    // The test's end of the pseudo-terminal.
    ModemPort line_;
};

void TestGsmSim::init() {
    sim_ = std::make_unique<GsmSim>();
    QVERIFY2(sim_->start(), qPrintable(sim_->errorString()));
    QVERIFY(line_.open(sim_->linkPath()));
}

void TestGsmSim::cleanup() {
    // The port is closed before the simulator is destroyed.
    line_.close();
    sim_.reset();
}

void TestGsmSim::prepare() {
    QVERIFY(line_.prepare());
}

// setup commands run first and each must end with OK; chunks are then written one by one; expected
// is everything the port must show for the chunks, echo included.
void TestGsmSim::answers_data() {
    QTest::addColumn<QByteArrayList>("setup");
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("echo on") << QByteArrayList{} << QByteArrayList{"AT\r"} << "AT\r" + Ok;
    QTest::newRow("echo off") << QByteArrayList{"ATE0"} << QByteArrayList{"AT\r"} << Ok;
    QTest::newRow("echo back on") << QByteArrayList{"ATE0", "ATE1"} << QByteArrayList{"AT\r"}
                                  << "AT\r" + Ok;
    // ATZ resets the modem, which turns echo back on.
    QTest::newRow("reset restores echo")
        << QByteArrayList{"ATE0", "ATZ"} << QByteArrayList{"AT\r"} << "AT\r" + Ok;
    QTest::newRow("command split across writes")
        << QByteArrayList{} << QByteArrayList{"AT+C", "PIN", "?\r"}
        << QByteArray("AT+CPIN?\r\r\n+CPIN: READY\r\n" + Ok);
    QTest::newRow("two commands in one write")
        << QByteArrayList{"ATE0"} << QByteArrayList{"AT\rAT+CSQ\r"}
        << QByteArray(Ok + "\r\n+CSQ: 20,99\r\n" + Ok);
    QTest::newRow("CR LF ends a command")
        << QByteArrayList{"ATE0"} << QByteArrayList{"AT+CREG?\r\n"}
        << QByteArray("\r\n+CREG: 0,1\r\n" + Ok);
    QTest::newRow("chained commands")
        << QByteArrayList{"ATE0"} << QByteArrayList{"AT+CMGF=1;+CSCS=\"GSM\";+CSCS?\r"}
        << QByteArray("\r\n+CSCS: \"GSM\"\r\n" + Ok);
    // The chain stops at the unknown command: +CPIN? never runs, and a single ERROR ends the
    // answer with no OK.
    QTest::newRow("an error ends the chain")
        << QByteArrayList{"ATE0"} << QByteArrayList{"AT+CSQ;+NOPE;+CPIN?\r"}
        << QByteArray("\r\n+CSQ: 20,99\r\n\r\nERROR\r\n");
    QTest::newRow("hang up written with a blank")
        << QByteArrayList{"ATE0"} << QByteArrayList{"AT H\r"} << Ok;
    QTest::newRow("lower case") << QByteArrayList{"ATE0"} << QByteArrayList{"at+cpin?\r"}
                                << QByteArray("\r\n+CPIN: READY\r\n" + Ok);
    QTest::newRow("unknown command")
        << QByteArrayList{"ATE0"} << QByteArrayList{"AT+XYZ\r"} << QByteArray("\r\nERROR\r\n");
    QTest::newRow("text parameters")
        << QByteArrayList{"ATE0"} << QByteArrayList{"AT+CSMP=17,167,0,241;+CSMP?\r"}
        << QByteArray("\r\n+CSMP: 17,167,0,241\r\n" + Ok);
    QTest::newRow("storage of an empty SIM")
        << QByteArrayList{"ATE0"} << QByteArrayList{"AT+CPMS?\r"}
        << QByteArray("\r\n+CPMS: \"SM\",0,30,\"SM\",0,30,\"SM\",0,30\r\n" + Ok);
    QTest::newRow("storages offered")
        << QByteArrayList{"ATE0"} << QByteArrayList{"AT+CPMS=?\r"}
        << QByteArray("\r\n+CPMS: (\"SM\",\"ME\"),(\"SM\",\"ME\"),(\"SM\",\"ME\")\r\n" + Ok);
    QTest::newRow("a storage the modem lacks")
        << QByteArrayList{"ATE0"} << QByteArrayList{"AT+CPMS=\"BM\"\r"}
        << QByteArray("\r\n+CMS ERROR: 302\r\n");
    QTest::newRow("character sets offered")
        << QByteArrayList{"ATE0"} << QByteArrayList{"AT+CSCS=?\r"}
        << QByteArray("\r\n+CSCS: (\"GSM\",\"IRA\",\"UCS2\")\r\n" + Ok);
    QTest::newRow("reading needs text mode")
        << QByteArrayList{"ATE0", "AT+CMGF=0"} << QByteArrayList{"AT+CMGR=1\r"}
        << QByteArray("\r\n+CMS ERROR: 303\r\n");
    // Text that does not start with AT gets no answer, so only the OK for AT follows.
    QTest::newRow("a line without AT is ignored")
        << QByteArrayList{"ATE0"} << QByteArrayList{"hello\rAT\r"} << Ok;
}

void TestGsmSim::answers() {
    QFETCH(QByteArrayList, setup);
    QFETCH(QByteArrayList, chunks);
    QFETCH(QByteArray, expected);

    for (const QByteArray& command : setup) {
        QVERIFY(line_.command(command).endsWith(Ok));
    }
    for (qsizetype i = 0; i + 1 < chunks.size(); ++i) {
        // The echo shows the modem has taken the piece before the next one is written.
        QVERIFY(line_.write(chunks.at(i)));
        QCOMPARE(line_.readUntil(chunks.at(i)), chunks.at(i));
        // The echoed chunk has been read, so it is cut from the front of expected; what remains is
        // the answer to the last chunk.
        expected.remove(0, chunks.at(i).size());
    }
    QVERIFY(line_.write(chunks.last()));
    QCOMPARE(line_.readUntil(expected), expected);
    // Nothing further may follow the expected answer.
    QCOMPARE(line_.readFor(QuietMs / 2), QByteArray());
}

void TestGsmSim::sendWithEcho() {
    // No prepare here, so echo is on and every command comes back before its answer.
    QCOMPARE(line_.command("AT+CMGF=1"), "AT+CMGF=1\r" + Ok);
    QCOMPARE(line_.command("AT+CMGS=\"+9779841000001\""), "AT+CMGS=\"+9779841000001\"\r" + Prompt);
    // The typed text is echoed, then the reference and OK follow.
    QVERIFY(line_.write("Namaste\r\nOffice" + CtrlZ));
    QCOMPARE(line_.readAnswer(), "Namaste\r\nOffice" + Accepted(1));

    QCOMPARE(line_.command(SendTo.chopped(1)), SendTo + Prompt);
    QVERIFY(line_.write("Second" + CtrlZ));
    QCOMPARE(line_.readAnswer(), "Second" + Accepted(2));

    const QList<GsmSim::Sent> log = sim_->sentLog();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.at(0).number, QStringLiteral("+9779841000001"));
    QCOMPARE(log.at(0).text, QStringLiteral("Namaste\r\nOffice"));
    // Sent entries carry the current local time, checked with 10 seconds of slack.
    QVERIFY(qAbs(log.at(0).time.secsTo(QDateTime::currentDateTime())) < 10);
    QCOMPARE(log.at(1).number, QStringLiteral("9841000001"));
    QCOMPARE(log.at(1).text, QStringLiteral("Second"));
}

void TestGsmSim::send_data() {
    QTest::addColumn<QByteArray>("typed"); // after the prompt, with its Ctrl-Z or escape
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("logged"); // null: nothing sent

    const QByteArray septets160(160, 'a');
    QTest::newRow("plain") << "BAL 101" + CtrlZ << Accepted(1) << QStringLiteral("BAL 101");
    QTest::newRow("160 septets") << septets160 + CtrlZ << Accepted(1)
                                 << QString(160, QLatin1Char('a'));
    // 160 septets is the longest text accepted; 161 is refused and nothing is logged.
    QTest::newRow("161 septets") << septets160 + "a" + CtrlZ
                                 << QByteArray("\r\n+CMS ERROR: 305\r\n") << QString();
    // 159 letters plus an escape pair make 161 septets, one too many.
    QTest::newRow("an extension character counts two")
        << septets160.left(159) + "\x1B\x65" + CtrlZ << QByteArray("\r\n+CMS ERROR: 305\r\n")
        << QString();
    // Text that looks like modem answers is taken as message body, not read as an answer.
    QTest::newRow("words like OK in the text")
        << "OK\r\nERROR\r\n> " + CtrlZ << Accepted(1) << QStringLiteral("OK\r\nERROR\r\n> ");
    QTest::newRow("escape cancels") << "Never mind" + Esc << Ok << QString();
    // One OK for the cancel and one for the AT that follows in the same write.
    QTest::newRow("escape with a command right after it")
        << "Never mind" + Esc + "AT\r" << Ok + Ok << QString();
    QTest::newRow("escape after an extension character cancels")
        << "Price \x1B\x65" + Esc << Ok << QString();
}

void TestGsmSim::send() {
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, expected);
    QFETCH(QString, logged);

    prepare();
    // After prepare echo is off, so the prompt comes alone.
    QCOMPARE(line_.command(SendTo.chopped(1)), Prompt);
    QVERIFY(line_.write(typed));
    QCOMPARE(line_.readUntil(expected), expected);
    // The modem is back in command mode either way.
    QCOMPARE(line_.command("AT"), Ok);

    const QList<GsmSim::Sent> log = sim_->sentLog();
    // A null logged means no entry may exist; otherwise there must be exactly one, with that text
    // and the SendTo number.
    QCOMPARE(log.size(), logged.isNull() ? 0 : 1);
    if (!logged.isNull()) {
        QCOMPARE(log.first().text, logged);
        QCOMPARE(log.first().number, QStringLiteral("9841000001"));
    }
}

void TestGsmSim::refusedNumber_data() {
    QTest::addColumn<QByteArray>("command");

    QTest::newRow("letters") << QByteArray("AT+CMGS=\"98410abc01\"");
    QTest::newRow("too short") << QByteArray("AT+CMGS=\"98\"");
    QTest::newRow("too long") << QByteArray("AT+CMGS=\"+123456789012345678901\"");
    QTest::newRow("plus twice") << QByteArray("AT+CMGS=\"++9779841000001\"");
    QTest::newRow("plus inside") << QByteArray("AT+CMGS=\"977+9841000001\"");
    QTest::newRow("empty") << QByteArray("AT+CMGS=\"\"");
    QTest::newRow("unquoted") << QByteArray("AT+CMGS=9841000001");
}

void TestGsmSim::refusedNumber() {
    QFETCH(QByteArray, command);

    prepare();
    // Refused before the prompt: the text that follows is not a message.
    QCOMPARE(line_.command(command), QByteArray("\r\n+CMS ERROR: 305\r\n"));
    QVERIFY(line_.write("Hello" + CtrlZ));
    // A bare OK shows the modem is still in command mode after the refused send.
    QCOMPARE(line_.command("AT"), Ok);
    QVERIFY(sim_->sentLog().isEmpty());
}

// written is what CMGR must show for the text, and what is typed back when bothWays is true; the
// UCS2 rows are only read.
void TestGsmSim::alphabet_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written"); // on the line, in the GSM alphabet or UCS2 hex
    QTest::addColumn<bool>("bothWays");

    QTest::newRow("letters and digits")
        << QStringLiteral("Abc 123") << QByteArray("Abc 123") << true;
    // The explicit length of 41 is needed because the bytes include \x00, which would otherwise
    // end the C string early.
    QTest::newRow("default table")
        << QStringLiteral("@£$¥èéùìòÇØøÅåΔ_ΦΓΛΩΠΨΣΘÆæßÉ¤¡ÄÖÑÜ§¿äöñüà")
        << QByteArray("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0B\x0C\x0E\x0F\x10\x11\x12\x13"
                      "\x14\x15\x16\x17\x18\x19\x1C\x1D\x1E\x1F\x24\x40\x5B\x5C\x5D\x5E\x5F\x60"
                      "\x7B\x7C\x7D\x7E\x7F",
                      41)
        << true;
    // Each extension character takes an escape byte plus a second byte, so the nine characters
    // take 18 bytes.
    QTest::newRow("extension table")
        << QStringLiteral("^{}\\[~]|€")
        << QByteArray("\x1B\x14\x1B\x28\x1B\x29\x1B\x2F\x1B\x3C\x1B\x3D\x1B\x3E\x1B\x40\x1B\x65")
        << true;
    QTest::newRow("line breaks") << QStringLiteral("a\r\nb") << QByteArray("a\r\nb") << true;
    // A text the alphabet cannot carry arrives in UCS2 and is shown in hex.
    QTest::newRow("outside the alphabet")
        << QStringLiteral("नमस्ते ç `") << QByteArray("0928092E0938094D09240947002000E700200060")
        << false;
    // Each UTF-16 unit becomes four hex digits: x and y take one unit each and the emoji two, so
    // 16 digits.
    QTest::newRow("a character beyond 16 bits is two units")
        << QStringLiteral("x\U0001F600y") << QByteArray("0078D83DDE000079") << false;
}

void TestGsmSim::alphabet() {
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QFETCH(bool, bothWays);

    prepare();
    // A stored text reaches the port in the alphabet...
    QCOMPARE(sim_->inject(QStringLiteral("9841000001"), text), 1);
    // inject announces the new place with +CMTI, which is read off here so it does not mix into
    // the CMGR answer.
    QVERIFY(!line_.readUntil("+CMTI: \"SM\",1\r\n").isEmpty());
    const QByteArray read = line_.command("AT+CMGR=1");
    // A hex dump on failure, since the expected bytes include control characters.
    QVERIFY2(read.contains("\r\n" + written + "\r\n" + Ok), read.toHex(' ').constData());

    // ...and a typed text is read back from it.
    if (bothWays) {
        QCOMPARE(line_.command(SendTo.chopped(1)), Prompt);
        QVERIFY(line_.write(written + CtrlZ));
        // Typing the written form back must reproduce the text exactly.
        QCOMPARE(line_.readAnswer(), Accepted(1));
        QCOMPARE(sim_->sentLog().value(0).text, text);
    }
}

void TestGsmSim::readStored() {
    prepare();
    const QString body = QStringLiteral("BAL 101\r\nOK then");
    QCOMPARE(sim_->inject(QStringLiteral("+9779841000001"), body,
                          {QStringLiteral("at=24/03/15,10:20:30+23")}),
             1);
    // Echo is off after prepare, so the announcement is the only output.
    QCOMPARE(line_.readFor(QuietMs), QByteArray("\r\n+CMTI: \"SM\",1\r\n"));

    const QByteArray header = "\"+9779841000001\",,\"24/03/15,10:20:30+23\"\r\n";
    // The first read turns the message from REC UNREAD into REC READ, which the second read shows.
    QCOMPARE(line_.command("AT+CMGR=1"),
             "\r\n+CMGR: \"REC UNREAD\"," + header + "BAL 101\r\nOK then\r\n" + Ok);
    QCOMPARE(line_.command("AT+CMGR=1"),
             "\r\n+CMGR: \"REC READ\"," + header + "BAL 101\r\nOK then\r\n" + Ok);
    // Place 2 is empty.
    QCOMPARE(line_.command("AT+CMGR=2"), QByteArray("\r\n+CMS ERROR: 321\r\n"));

    // Some modems report a message read at its first reading.
    QCOMPARE(
        sim_->inject(QStringLiteral("9841000002"), QStringLiteral("hi"), {QStringLiteral("read")}),
        2);
    // The announcement for place 2 is still waiting on the line and arrives ahead of the CMGR
    // answer.
    QVERIFY(
        line_.command("AT+CMGR=2").startsWith("\r\n+CMTI: \"SM\",2\r\n\r\n+CMGR: \"REC READ\""));

    // The time stamp of an injection without one is now, in Nepal's zone.
    QCOMPARE(sim_->inject(QStringLiteral("9841000003"), QStringLiteral("x")), 3);
    line_.readUntil("\r\n+CMTI: \"SM\",3\r\n");
    const QByteArray third = line_.command("AT+CMGR=3");
    // Captures the date and clock part of the stamp; the zone field must read +23.
    const QRegularExpression stamp(QStringLiteral(R"("(\d\d/\d\d/\d\d,\d\d:\d\d:\d\d)\+23")"));
    const auto match = stamp.match(QLatin1String(third));
    QVERIFY2(match.hasMatch(), third.constData());
    // Qt reads two-digit years as 19xx, so 100 years are added before comparing with today.
    const QDateTime when =
        QDateTime::fromString(match.captured(1), QStringLiteral("yy/MM/dd,hh:mm:ss")).addYears(100);
    // 20700 seconds is 5 hours 45 minutes east of UTC.
    const QDateTime nepal = QDateTime::currentDateTimeUtc().toOffsetFromUtc(20700);
    // The offset is dropped so the stamp, which carries no zone, is compared as wall-clock time.
    QVERIFY(qAbs(when.secsTo(QDateTime(nepal.date(), nepal.time()))) < 10);

    // With the text parameters shown, the header carries the address type and the length.
    QCOMPARE(line_.command("AT+CSDH=1"), Ok);
    // The final 16 is the body length: "BAL 101", CR LF and "OK then" are 7, 2 and 7 characters.
    QVERIFY(
        line_.command("AT+CMGR=1")
            .startsWith(
                "\r\n+CMGR: \"REC READ\",\"+9779841000001\",,\"24/03/15,10:20:30+23\",145,4,0,0,"
                "\"+9779800000001\",145,16\r\n"));
}

// stat is passed as written; the numeric rows show that 4 lists all messages and 0 only the unread
// ones.
void TestGsmSim::list_data() {
    QTest::addColumn<QByteArray>("stat");
    QTest::addColumn<QList<int>>("listed");

    QTest::newRow("all") << QByteArray("\"ALL\"") << QList<int>{1, 2};
    QTest::newRow("unread") << QByteArray("\"REC UNREAD\"") << QList<int>{1};
    QTest::newRow("read") << QByteArray("\"REC READ\"") << QList<int>{2};
    QTest::newRow("sent: none stored") << QByteArray("\"STO SENT\"") << QList<int>{};
    QTest::newRow("all, as a number") << QByteArray("4") << QList<int>{1, 2};
    QTest::newRow("unread, as a number") << QByteArray("0") << QList<int>{1};
}

void TestGsmSim::list() {
    QFETCH(QByteArray, stat);
    QFETCH(QList<int>, listed);

    prepare();
    QCOMPARE(sim_->inject(QStringLiteral("9841000001"), QStringLiteral("first\r\nline")), 1);
    QCOMPARE(sim_->inject(QStringLiteral("+9779841000002"), QStringLiteral("second"),
                          {QStringLiteral("read"), QStringLiteral("at=24/01/02,03:04:05+23")}),
             2);
    line_.readUntil("+CMTI: \"SM\",2\r\n");
    // Entry 1 is matched only up to the opening quote of its stamp, which is the injection time.
    const QByteArrayList entries = {
        "+CMGL: 1,\"REC UNREAD\",\"9841000001\",,\"", // the time stamp is now
        "+CMGL: 2,\"REC READ\",\"+9779841000002\",,\"24/01/02,03:04:05+23\"\r\nsecond\r\n",
    };
    const QByteArray answer = line_.command("AT+CMGL=" + stat);
    // Each listed body ends with CR LF, so a non-empty list ends with CR LF before the final OK.
    QVERIFY2(answer.endsWith(listed.isEmpty() ? Ok : "\r\n" + Ok), answer.constData());
    for (int index : {1, 2}) {
        // Each entry must appear exactly when its place is in listed.
        QCOMPARE(answer.contains(entries.at(index - 1)), listed.contains(index));
    }
    if (listed.contains(1)) {
        QVERIFY(answer.contains("\"\r\nfirst\r\nline\r\n"));
    }
    // Listing marks what it listed as read.
    const QByteArray first = line_.command("AT+CMGR=1");
    QCOMPARE(first.contains("REC READ"), listed.contains(1));
}

void TestGsmSim::deleteAndReuse() {
    prepare();
    QCOMPARE(sim_->inject(QStringLiteral("9841000001"), QStringLiteral("one")), 1);
    QCOMPARE(sim_->inject(QStringLiteral("9841000002"), QStringLiteral("two")), 2);
    line_.readUntil("+CMTI: \"SM\",2\r\n");

    QCOMPARE(line_.command("AT+CMGD=1"), Ok);
    QCOMPARE(line_.command("AT+CMGR=1"), QByteArray("\r\n+CMS ERROR: 321\r\n"));
    QCOMPARE(line_.command("AT+CMGD=1"), Ok); // an empty place, as most modems answer
    // 31 is past the 30 places the storage reports, so it is refused.
    QCOMPARE(line_.command("AT+CMGD=31"), QByteArray("\r\n+CMS ERROR: 321\r\n"));

    // The lowest free place takes the next message.
    QCOMPARE(sim_->inject(QStringLiteral("9841000003"), QStringLiteral("three")), 1);
    QCOMPARE(line_.readFor(QuietMs), QByteArray("\r\n+CMTI: \"SM\",1\r\n"));
    QVERIFY(line_.command("AT+CMGR=1").contains("three"));

    // The 4 deletes every stored message, so the storage count below is back to 0.
    QCOMPARE(line_.command("AT+CMGD=1,4"), Ok);
    QCOMPARE(line_.command("AT+CPMS?"),
             QByteArray("\r\n+CPMS: \"SM\",0,30,\"SM\",0,30,\"SM\",0,30\r\n" + Ok));
}

void TestGsmSim::preload() {
    // Stops the simulator that init started so this one can run with preload options.
    cleanup();
    // The \r\n in the preload text becomes a real CR LF in the stored body, as the listing check
    // shows.
    sim_ = std::make_unique<GsmSim>(QStringList{
        QStringLiteral("--preload"), QStringLiteral("+9779841000001:BAL 101\\r\\nthanks"),
        QStringLiteral("--preload"), QStringLiteral("9841000002:MST 7"),
        QStringLiteral("--capacity"), QStringLiteral("5")});
    QVERIFY2(sim_->start(), qPrintable(sim_->errorString()));
    QVERIFY(line_.open(sim_->linkPath()));
    prepare();

    // Stored before the start: no announcement, but listed.
    const QByteArray answer = line_.command("AT+CMGL=\"ALL\"");
    QVERIFY2(answer.startsWith("\r\n+CMGL: 1,\"REC UNREAD\",\"+9779841000001\""),
             answer.constData());
    QVERIFY(answer.contains("\r\nBAL 101\r\nthanks\r\n+CMGL: 2,\"REC UNREAD\",\"9841000002\""));
    // Two preloaded messages out of a capacity of 5.
    QCOMPARE(line_.command("AT+CPMS?"),
             QByteArray("\r\n+CPMS: \"SM\",2,5,\"SM\",2,5,\"SM\",2,5\r\n" + Ok));
    for (int index = 3; index <= 5; ++index) {
        QCOMPARE(sim_->inject(QStringLiteral("9841"), QStringLiteral("x")), index);
    }
    // With places 3 to 5 filled there is no free place left, and the control reply reports the
    // refusal.
    const GsmSim::Reply full = sim_->control(QStringLiteral("inject 9841 x"));
    QVERIFY(!full.ok);
    QCOMPARE(full.text, QStringLiteral("storage full"));
}

void TestGsmSim::unsolicitedWaitsForAnswer() {
    prepare();
    QVERIFY(sim_->setLatency(0, 300));
    QCOMPARE(line_.command(SendTo.chopped(1)), Prompt);
    // An announcement neither cuts into the typed text nor into the pending result.
    QCOMPARE(sim_->inject(QStringLiteral("9841000002"), QStringLiteral("hi")), 1);
    QCOMPARE(line_.readFor(QuietMs / 2), QByteArray());
    QVERIFY(line_.write("Hello" + CtrlZ));
    QCOMPARE(line_.readFor(QuietMs / 2), QByteArray());
    QCOMPARE(line_.readUntil("+CMTI: \"SM\",1\r\n"), Accepted(1) + "\r\n+CMTI: \"SM\",1\r\n");
}

void TestGsmSim::ring() {
    prepare();
    QVERIFY(sim_->ring(3, 100));
    // Exactly three RING lines must arrive within 500 ms.
    QCOMPARE(line_.readFor(500), QByteArray("\r\nRING\r\n\r\nRING\r\n\r\nRING\r\n"));

    // ATH stops a call that would go on ringing.
    QVERIFY(sim_->ring(50, 100));
    // Only the first ring is awaited before hanging up.
    QCOMPARE(line_.readUntil("RING\r\n"), QByteArray("\r\nRING\r\n"));
    QVERIFY(line_.write("ATH\r"));
    QVERIFY(line_.readUntil(Ok).endsWith(Ok));
    // No RING may follow within the quiet time after ATH.
    QVERIFY(!line_.readFor(QuietMs + 100).contains("RING"));
}

// control is the command sent before playing; each step writes its first bytes and expects its
// second, and an empty write only waits; logged lists the texts the simulator must have taken.
void TestGsmSim::faults_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QStringList>("logged");

    const QByteArray refused = "\r\n+CMS ERROR: 500\r\n";
    // The fault swallows two commands; the third gets its OK again.
    QTest::newRow("silence") << QStringLiteral("fault silence 2")
                             << Steps{{"AT\r", ""}, {"AT+CSQ\r", ""}, {"AT\r", Ok}}
                             << QStringList{};
    QTest::newRow("send refused with ERROR") << QStringLiteral("fault send-error 1")
                                             << Steps{{SendTo, Prompt},
                                                      {"one" + CtrlZ, "\r\nERROR\r\n"},
                                                      {SendTo, Prompt},
                                                      {"two" + CtrlZ, Accepted(1)}}
                                             << QStringList{QStringLiteral("two")};
    // Two sends are refused with code 500 and the third is accepted with reference 1, so refused
    // sends use up no reference.
    QTest::newRow("send refused with a code")
        << QStringLiteral("fault send-error 2 500")
        << Steps{{SendTo, Prompt},         {"one" + CtrlZ, refused}, {SendTo, Prompt},
                 {"two" + CtrlZ, refused}, {SendTo, Prompt},         {"three" + CtrlZ, Accepted(1)}}
        << QStringList{QStringLiteral("three")};
    QTest::newRow("no prompt, escape cancels")
        << QStringLiteral("fault no-prompt 1")
        << Steps{{SendTo, ""}, {Esc, Ok}, {SendTo, Prompt}, {"sent" + CtrlZ, Accepted(1)}}
        << QStringList{QStringLiteral("sent")};
    // Without a prompt the typed text is still taken and sent.
    QTest::newRow("no prompt, text taken anyway")
        << QStringLiteral("fault no-prompt 1")
        << Steps{{SendTo, ""}, {"blind" + CtrlZ, Accepted(1)}}
        << QStringList{QStringLiteral("blind")};
    // The OK to AT is expected in the following step rather than at once.
    QTest::newRow("command latency")
        << QStringLiteral("latency command 400") << Steps{{"AT\r", ""}, {"", Ok}} << QStringList{};
    QTest::newRow("send latency") << QStringLiteral("latency send 400")
                                  << Steps{{SendTo, Prompt},
                                           {"slow" + CtrlZ, ""},
                                           {"", Accepted(1)}}
                                  << QStringList{QStringLiteral("slow")};
    // The control text carries the bytes as escapes; the expected bytes need the explicit length 5
    // because of the \x00.
    QTest::newRow("garbage") << QStringLiteral("garbage \"\\xff\\x00O\\rK\"")
                             << Steps{{"", QByteArray("\xFF\x00O\rK", 5)}, {"AT\r", Ok}}
                             << QStringList{};
}

void TestGsmSim::faults() {
    QFETCH(QString, control);
    QFETCH(Steps, steps);
    QFETCH(QStringList, logged);

    prepare();
    QVERIFY(sim_->control(control).ok);
    // play returns an empty string when every step matched, otherwise a description for the
    // failure message.
    const QString mismatch = line_.play(steps, QuietMs);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QStringList texts;
    for (const GsmSim::Sent& sent : sim_->sentLog()) {
        texts << sent.text;
    }
    QCOMPARE(texts, logged);
}

void TestGsmSim::unplug() {
    prepare();
    // The link's current target, to compare with the one after replugging.
    const QString before = QFileInfo(sim_->linkPath()).symLinkTarget();
    // Given a time, unplug lets the port come back on its own.
    QVERIFY(sim_->unplug(500));
    QVERIFY(line_.hungUp(WaitMs));
    // The link itself must be gone, not just left dangling.
    QVERIFY(!QFileInfo::exists(sim_->linkPath()) && !QFileInfo(sim_->linkPath()).isSymLink());

    // A message arriving meanwhile is stored without an announcement.
    QCOMPARE(sim_->inject(QStringLiteral("9841000001"), QStringLiteral("while away")), 1);

    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(sim_->linkPath()).isSymLink(), WaitMs);
    // The link comes back pointing somewhere new, so the port has to be reopened through it.
    QVERIFY(QFileInfo(sim_->linkPath()).symLinkTarget() != before);
    QVERIFY(line_.open(sim_->linkPath()));
    // Switched on again: echo is back on, text mode off.
    QCOMPARE(line_.command("AT"), "AT\r" + Ok);
    // Text mode is set again before reading, since replugging turned it off.
    QCOMPARE(line_.command("AT+CMGF=1;+CMGR=1").contains("while away"), true);

    // Unplugged for good until told to come back.
    QVERIFY(sim_->unplug());
    QVERIFY(line_.hungUp(WaitMs));
    // Status must no longer report the modem online.
    QVERIFY(
        !sim_->control(QStringLiteral("status")).text.contains(QLatin1String("\"online\":true")));
    QVERIFY(sim_->plug());
    QVERIFY(line_.open(sim_->linkPath()));
    QCOMPARE(line_.command("AT"), "AT\r" + Ok);
}

// reason is a word the refusal text must contain.
void TestGsmSim::controlErrors_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reason");

    QTest::newRow("unknown") << QStringLiteral("dance") << QStringLiteral("unknown command");
    QTest::newRow("missing text") << QStringLiteral("inject 9841") << QStringLiteral("usage");
    QTest::newRow("open quote") << QStringLiteral("inject 9841 \"hi") << QStringLiteral("quote");
    QTest::newRow("bad escape") << QStringLiteral("inject 9841 \"\\q\"")
                                << QStringLiteral("escape");
    QTest::newRow("bad time stamp")
        << QStringLiteral("inject 9841 hi at=yesterday") << QStringLiteral("option");
    QTest::newRow("bad latency kind")
        << QStringLiteral("latency slow 5") << QStringLiteral("latency");
    QTest::newRow("negative count") << QStringLiteral("ring -1") << QStringLiteral("number");
    QTest::newRow("bad fault") << QStringLiteral("fault melt 1") << QStringLiteral("fault");
    QTest::newRow("bad echo") << QStringLiteral("echo loud") << QStringLiteral("echo");
}

void TestGsmSim::controlErrors() {
    QFETCH(QString, command);
    QFETCH(QString, reason);

    const GsmSim::Reply reply = sim_->control(command);
    QVERIFY(!reply.ok);
    QVERIFY2(reply.text.contains(reason), qPrintable(reply.text));
    QVERIFY(sim_->control(QStringLiteral("ping")).ok); // still serving
}

void TestGsmSim::clientMode_data() {
    QTest::addColumn<QStringList>("arguments"); // after "ctl CONTROL_PATH"
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");

    // The \n stays a lone line feed in the stored body, read back between CR LFs.
    QTest::newRow("inject") << QStringList{QStringLiteral("inject"), QStringLiteral("9841"),
                                           QStringLiteral("BAL 101\\nthanks")}
                            << 0 << QStringLiteral("1\n");
    QTest::newRow("echo state") << QStringList{QStringLiteral("echo")} << 0
                                << QStringLiteral("on\n");
    // A refused control command exits with 1 and prints nothing on standard output.
    QTest::newRow("refused") << QStringList{QStringLiteral("dance")} << 1 << QString();
}

void TestGsmSim::clientMode() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);

    QProcess client;
    client.start(QStringLiteral(GSM_SIM_BIN),
                 QStringList{QStringLiteral("ctl"), sim_->controlPath()} + arguments);
    QVERIFY(client.waitForFinished(WaitMs));
    QCOMPARE(client.exitCode(), status);
    QCOMPARE(QString::fromUtf8(client.readAllStandardOutput()), output);
    if (arguments.first() == QLatin1String("inject")) {
        QVERIFY(line_.command("AT+CMGF=1;+CMGR=1").contains("\r\nBAL 101\nthanks\r\n"));
    }

    QProcess nowhere;
    // The .x suffix names a control path that nothing listens on, and the client must then exit
    // with 2.
    nowhere.start(QStringLiteral(GSM_SIM_BIN),
                  {QStringLiteral("ctl"), sim_->controlPath() + QStringLiteral(".x"),
                   QStringLiteral("ping")});
    QVERIFY(nowhere.waitForFinished(WaitMs));
    QCOMPARE(nowhere.exitCode(), 2);
}

QTEST_GUILESS_MAIN(TestGsmSim)
#include "tst_gsmsim.moc"
