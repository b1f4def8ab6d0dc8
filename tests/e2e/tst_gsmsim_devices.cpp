// gsm-sim behaving like the real devices a program meets, through a real pseudo-terminal: the
// header forms of received and stored messages, the storages, new-message indications and
// Unicode text. Every answer is compared byte for byte.

#include "support/GsmSim.h"

#include <QtTest>

namespace {

constexpr int QuietMs = 250; // for an answer that must not come
// Ends the body typed after the "> " prompt of AT+CMGS; a row's step sends the hex body followed
// by it and then waits for the final answer.
const QByteArray CtrlZ("\x1A");
// Sent in place of CtrlZ in the "escape cancels at once" row, where the expected answer is plain
// Ok and nothing reaches the sent log.
const QByteArray Esc("\x1B");
// The final result as it arrives with echo off: a blank line before OK and a line end after it.
const QByteArray Ok = "\r\nOK\r\n";
// What follows an accepted AT+CMGS line; the body may be typed only after it.
const QByteArray Prompt = "\r\n> ";
// Expected when a typed body or number is refused: too many units, odd or non-hex digits, or a
// plain number while the character set is UCS2.
const QByteArray InvalidText = "\r\n+CMS ERROR: 305\r\n";
// Expected when AT+CMGR names a place that is empty in the memory being read, as in "arrivals to
// the phone" before the first memory is switched to ME.
const QByteArray InvalidIndex = "\r\n+CMS ERROR: 321\r\n";

// The message most rows use, and its time stamp as the service centre gives it.
const QString Member = QStringLiteral("+9779841000001");
// Seven characters long, which is why the header rows with details end in 7 for this body.
const QString Request = QStringLiteral("BAL 101");
const QString Stamp = QStringLiteral("26/12/13,10:15:02+23");
// Passed to inject so the service-centre stamp is fixed and every header can be compared byte for
// byte.
const QString At = QStringLiteral("at=") + Stamp;

// Wraps information lines as a whole answer: Answer("+CMGF: 1") gives "\r\n+CMGF:
// 1\r\n\r\nOK\r\n", the lines, a line end, then Ok with its own blank line.
QByteArray Answer(const QByteArray& lines) {
    return "\r\n" + lines + "\r\n" + Ok;
}

// The answer to a send the modem took, with its message reference; every send row here expects
// reference 1, the first.
QByteArray Accepted(int reference) {
    return Answer("+CMGS: " + QByteArray::number(reference));
}

// An unsolicited new-message line, with no OK after it: Announced("SM", 3) is "\r\n+CMTI:
// \"SM\",3\r\n".
QByteArray Announced(const QByteArray& memory, int index) {
    return "\r\n+CMTI: \"" + memory + "\"," + QByteArray::number(index) + "\r\n";
}

// The control command by which the usual request arrives, with these options.
QString InjectCommand(const QStringList& options) {
    // Gives inject, the quoted member and request, then the options, all joined with single
    // spaces; with {At} the line ends in "at=26/12/13,10:15:02+23".
    return (QStringList{QStringLiteral("inject"), GsmSim::quote(Member), GsmSim::quote(Request)} +
            options)
        .join(QLatin1Char(' '));
}

// Every stored place as "MEM index status", in the store command's order.
QStringList Places(const QJsonArray& stored) {
    // Reads memory, index and status from each stored object; a missing field turns into an empty
    // string or 0, so a row such as "SM 1 STO SENT" shows exactly what the store command reported.
    QStringList out;
    for (const QJsonValue& entry : stored) {
        const QJsonObject o = entry.toObject();
        out << QStringLiteral("%1 %2 %3")
                   .arg(o.value(QStringLiteral("memory")).toString())
                   .arg(o.value(QStringLiteral("index")).toInt())
                   .arg(o.value(QStringLiteral("status")).toString());
    }
    return out;
}

} // namespace

// QtTest runs each private slot as a test, once for every row of its _data slot, and runs cleanup
// after each row.
class TestGsmSimDevices : public QObject {
    Q_OBJECT

private slots:
    // Runs after every row, so each row's start begins with no open port and no simulator left
    // from the row before.
    void cleanup();

    void receivedHeaders_data();
    void receivedHeaders();
    void formAtStart();
    void storedOutgoing_data();
    void storedOutgoing();
    void deleteFlags_data();
    void deleteFlags();
    void memories_data();
    void memories();
    void indications_data();
    void indications();
    void droppedAnnouncements();
    void resetSettings_data();
    void resetSettings();
    void ucs2Received_data();
    void ucs2Received();
    void ucs2Sent_data();
    void ucs2Sent();
    void startOptions_data();
    void startOptions();

private:
    // A simulator of its own with these options, its port open, echo off and text mode on.
    bool start(const QStringList& arguments = {});

    // Replaced on every start and released in cleanup; startOptions uses a local simulator instead
    // and never touches it.
    std::unique_ptr<GsmSim> sim_;
    // The program side of the pseudo-terminal; it is opened on the simulator's link path, so it is
    // only usable after a successful start.
    ModemPort port_;
};

void TestGsmSimDevices::cleanup() {
    port_.close();
    sim_.reset();
}

// Returns false, with the simulator's error text in the log, when the simulator will not start; it
// also returns false when the port cannot be opened or prepared. Callers wrap it in QVERIFY so the
// row stops there.
bool TestGsmSimDevices::start(const QStringList& arguments) {
    sim_ = std::make_unique<GsmSim>(arguments);
    if (!sim_->start()) {
        qWarning() << sim_->errorString();
        return false;
    }
    return port_.open(sim_->linkPath()) && port_.prepare();
}

// Covers each header form, both for a read and for a list, with and without details. In the
// standard form an empty field sits between number and stamp, and the row stays REC UNREAD. In the
// other forms the messages are injected as read. no-alpha drops that empty field, leaving a
// trailing comma when details are off. spaced puts a space after each comma and writes a
// four-digit year. blank-time adds an empty quoted field and a date with slashes and a space.
void TestGsmSimDevices::receivedHeaders_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QStringList>("options"); // of the injection
    QTest::addColumn<bool>("details");        // AT+CSDH=1
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("header");

    // The same stored message 1 is fetched both ways; a list line carries the index first and,
    // with details, only the address type and length, not the fields a read adds.
    const QByteArray read = "AT+CMGR=1";
    const QByteArray list = "AT+CMGL=\"ALL\"";
    // Only the time stamp is given, so the message stays unread and the header shows REC UNREAD.
    const QStringList standard = {At};
    // The "read" option makes the header show REC READ; each of these option lists also fixes the
    // stamp the form then rewrites.
    const QStringList wavecom = {QStringLiteral("at=98/10/01,18:22:11+00"), QStringLiteral("read")};
    const QStringList motorola = {QStringLiteral("at=09/08/18,19:11:45+08"),
                                  QStringLiteral("read")};
    const QStringList neoway = {QStringLiteral("at=11/09/13,16:37:59+32"), QStringLiteral("read")};
    // A plus-led number; in these rows such numbers take 145 as the address type, while the
    // national and short numbers take 129.
    const QString phone = QStringLiteral("+4123456789132");
    const QString national = QStringLiteral("0146290800");
    const QString shortCode = QStringLiteral("66421");

    QTest::newRow("standard, read") << "standard" << Member << standard << false << read
                                    << QByteArray(R"(+CMGR: "REC UNREAD","+9779841000001",,)"
                                                  R"("26/12/13,10:15:02+23")");
    QTest::newRow("standard, read, details")
        << "standard" << Member << standard << true << read
        << QByteArray(R"(+CMGR: "REC UNREAD","+9779841000001",,"26/12/13,10:15:02+23",145,4,0,0,)"
                      R"("+9779800000001",145,7)");
    QTest::newRow("standard, list") << "standard" << Member << standard << false << list
                                    << QByteArray(R"(+CMGL: 1,"REC UNREAD","+9779841000001",,)"
                                                  R"("26/12/13,10:15:02+23")");
    QTest::newRow("standard, list, details")
        << "standard" << Member << standard << true << list
        << QByteArray(R"(+CMGL: 1,"REC UNREAD","+9779841000001",,"26/12/13,10:15:02+23",145,7)");

    QTest::newRow("no-alpha, read")
        << "no-alpha" << national << wavecom << false << read
        << QByteArray(R"(+CMGR: "REC READ","0146290800","98/10/01,18:22:11+00",)");
    QTest::newRow("no-alpha, read, details")
        << "no-alpha" << national << wavecom << true << read
        << QByteArray(R"(+CMGR: "REC READ","0146290800","98/10/01,18:22:11+00",129,4,0,0,)"
                      R"("+9779800000001",145,7)");
    QTest::newRow("no-alpha, list")
        << "no-alpha" << national << wavecom << false << list
        << QByteArray(R"(+CMGL: 1,"REC READ","0146290800","98/10/01,18:22:11+00",)");
    QTest::newRow("no-alpha, list, details")
        << "no-alpha" << national << wavecom << true << list
        << QByteArray(R"(+CMGL: 1,"REC READ","0146290800","98/10/01,18:22:11+00",129,7)");

    QTest::newRow("spaced, read")
        << "spaced" << phone << motorola << false << read
        << QByteArray(R"(+CMGR: "REC READ", "+4123456789132", "2009/8/18,19:11:45")");
    QTest::newRow("spaced, read, details")
        << "spaced" << phone << motorola << true << read
        << QByteArray(R"(+CMGR: "REC READ", "+4123456789132", "2009/8/18,19:11:45", 145, 4, 0, )"
                      R"(0, "+9779800000001", 145, 7)");
    QTest::newRow("spaced, list")
        << "spaced" << phone << motorola << false << list
        << QByteArray(R"(+CMGL: 1, "REC READ", "+4123456789132", "2009/8/18,19:11:45")");
    QTest::newRow("spaced, list, details")
        << "spaced" << phone << motorola << true << list
        << QByteArray(R"(+CMGL: 1, "REC READ", "+4123456789132", "2009/8/18,19:11:45", 145, 7)");

    QTest::newRow("blank-time, read")
        << "blank-time" << shortCode << neoway << false << read
        << QByteArray(R"(+CMGR: "REC READ","66421","","2011/09/13 16:37:59+32")");
    QTest::newRow("blank-time, read, details")
        << "blank-time" << shortCode << neoway << true << read
        << QByteArray(R"(+CMGR: "REC READ","66421","","2011/09/13 16:37:59+32",129,4,0,0,)"
                      R"("+9779800000001",145,7)");
    QTest::newRow("blank-time, list")
        << "blank-time" << shortCode << neoway << false << list
        << QByteArray(R"(+CMGL: 1,"REC READ","66421","","2011/09/13 16:37:59+32")");
    QTest::newRow("blank-time, list, details")
        << "blank-time" << shortCode << neoway << true << list
        << QByteArray(R"(+CMGL: 1,"REC READ","66421","","2011/09/13 16:37:59+32",129,7)");
}

// The form is set after start and before the injection, so the message is stored and reported in
// that form.
void TestGsmSimDevices::receivedHeaders() {
    QFETCH(QString, form);
    QFETCH(QString, sender);
    QFETCH(QStringList, options);
    QFETCH(bool, details);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, header);

    QVERIFY(start());
    QVERIFY(sim_->setForm(form));
    QCOMPARE(sim_->inject(sender, Request, options), 1);
    // Waiting for the announcement first keeps the unsolicited line out of the answers to the
    // commands that follow.
    QCOMPARE(port_.readUntil(Announced("SM", 1)), Announced("SM", 1));
    QCOMPARE(port_.command(details ? "AT+CSDH=1" : "AT+CSDH=0"), Ok);
    // The expected answer is the row's header, a line end, the body "BAL 101", then Ok.
    QCOMPARE(port_.command(command), Answer(header + "\r\nBAL 101"));
}

// Checks that --form on the command line takes effect before any control command. The form control
// with no argument reports the current form. An unknown form is refused, its error text names the
// known forms, and the form stays as it was.
void TestGsmSimDevices::formAtStart() {
    QVERIFY(start({QStringLiteral("--form"), QStringLiteral("spaced")}));
    QCOMPARE(sim_->control(QStringLiteral("form")).text, QStringLiteral("spaced"));
    QCOMPARE(sim_->inject(Member, Request, {At}), 1);
    port_.readUntil(Announced("SM", 1));
    // Only the start is compared: the spaced form with the status REC UNREAD, since no "read"
    // option was given.
    QVERIFY(port_.command("AT+CMGR=1").startsWith("\r\n+CMGR: \"REC UNREAD\", \"+9779841000001\""));

    const GsmSim::Reply unknown = sim_->control(QStringLiteral("form fancy"));
    QVERIFY(!unknown.ok);
    QVERIFY2(unknown.text.contains(QLatin1String("blank-time")), qPrintable(unknown.text));
    QCOMPARE(sim_->control(QStringLiteral("form")).text, QStringLiteral("spaced"));
}

// Rows fetch the stored outgoing messages next to one received message, in several forms. A read
// with details shows further parameters that a list does not. AT+CMGL with no argument lists only
// the received message. AT+CMGL=4 lists all three. In the no-alpha row AT+CMGL=3 picks the stored
// sent one.
void TestGsmSimDevices::storedOutgoing_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("details");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("expected"); // the answer's lines

    // 1 is STO SENT to +9779841000001, 2 STO UNSENT to 9841000002, 3 a received message.
    const QByteArray sent = "+CMGL: 1,\"STO SENT\",\"+9779841000001\",,\r\nNamaste";
    // Like sent, one list line followed by its body, for the message kept at place 2.
    const QByteArray unsent = "+CMGL: 2,\"STO UNSENT\",\"9841000002\",,\r\nPending";
    QTest::newRow("read") << "standard" << false << QByteArray("AT+CMGR=1")
                          << QByteArray("+CMGR: \"STO SENT\",\"+9779841000001\",\r\nNamaste");
    QTest::newRow("read, details")
        << "standard" << true << QByteArray("AT+CMGR=2")
        << QByteArray("+CMGR: \"STO UNSENT\",\"9841000002\",,129,17,0,0,167,\"+9779800000001\",145,"
                      "7\r\nPending");
    QTest::newRow("list sent") << "standard" << false << QByteArray("AT+CMGL=\"STO SENT\"") << sent;
    QTest::newRow("list unsent") << "standard" << false << QByteArray("AT+CMGL=\"STO UNSENT\"")
                                 << unsent;
    // Stored outgoing lines have an empty field where a received line has its stamp, so with
    // details they show ",,," before the address type.
    QTest::newRow("list all, details")
        << "standard" << true << QByteArray("AT+CMGL=4")
        << QByteArray("+CMGL: 1,\"STO SENT\",\"+9779841000001\",,,145,7\r\nNamaste\r\n"
                      "+CMGL: 2,\"STO UNSENT\",\"9841000002\",,,129,7\r\nPending\r\n"
                      "+CMGL: 3,\"REC UNREAD\",\"+9779841000003\",,\"26/12/13,10:15:02+23\",145,7"
                      "\r\nBAL 101");
    QTest::newRow("received only")
        << "standard" << false << QByteArray("AT+CMGL")
        << QByteArray("+CMGL: 3,\"REC UNREAD\",\"+9779841000003\",,\"26/12/13,10:15:02+23\"\r\n"
                      "BAL 101");
    QTest::newRow("no-alpha, read")
        << "no-alpha" << false << QByteArray("AT+CMGR=1")
        << QByteArray("+CMGR: \"STO SENT\",\"+9779841000001\",\r\nNamaste");
    QTest::newRow("no-alpha, list")
        << "no-alpha" << false << QByteArray("AT+CMGL=3")
        << QByteArray("+CMGL: 1,\"STO SENT\",\"+9779841000001\",\r\nNamaste");
    QTest::newRow("spaced, list, details")
        << "spaced" << true << QByteArray("AT+CMGL=\"STO SENT\"")
        << QByteArray("+CMGL: 1, \"STO SENT\", \"+9779841000001\", , 145, 7\r\nNamaste");
    QTest::newRow("blank-time, read")
        << "blank-time" << false << QByteArray("AT+CMGR=2")
        << QByteArray("+CMGR: \"STO UNSENT\",\"9841000002\",\"\"\r\nPending");
}

// Two outgoing messages are stored, then one is injected, taking places 1, 2 and 3 in that order.
// Only the third is waited for, as the announcement that comes through the port.
void TestGsmSimDevices::storedOutgoing() {
    QFETCH(QString, form);
    QFETCH(bool, details);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, expected);

    QVERIFY(start());
    QVERIFY(sim_->setForm(form));
    // Stores to the member with no option, which the rows show as STO SENT.
    QCOMPARE(sim_->storeOutgoing(Member, QStringLiteral("Namaste")), 1);
    QCOMPARE(sim_->storeOutgoing(QStringLiteral("9841000002"), QStringLiteral("Pending"),
                                 {QStringLiteral("unsent")}),
             2);
    QCOMPARE(sim_->inject(QStringLiteral("+9779841000003"), Request, {At}), 3);
    QCOMPARE(port_.readUntil(Announced("SM", 3)), Announced("SM", 3));
    QCOMPARE(port_.command(details ? "AT+CSDH=1" : "AT+CSDH=0"), Ok);
    // Only the first two places are compared afterwards; place 3 is the received message, which
    // these checks leave out.
    QCOMPARE(port_.command(command), Answer(expected));

    // Reading and listing leave a stored message as it was.
    QCOMPARE(Places(sim_->stored()).mid(0, 2),
             (QStringList{QStringLiteral("SM 1 STO SENT"), QStringLiteral("SM 2 STO UNSENT")}));
}

// Place 1 is an unread arrival, 2 a read one, 3 a stored sent message and 4 a stored unsent one.
// With a second argument of 1 to 4 the first is ignored, since place 1 survives "AT+CMGD=1,1".
// Each step up also removes the next kind: read, then sent, then unsent, then everything. A lone
// index removes only that place.
void TestGsmSimDevices::deleteFlags_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QList<int>>("left");

    QTest::newRow("one place") << QByteArray("AT+CMGD=3") << QList<int>{1, 2, 4};
    QTest::newRow("read") << QByteArray("AT+CMGD=1,1") << QList<int>{1, 3, 4};
    QTest::newRow("read and sent") << QByteArray("AT+CMGD=1,2") << QList<int>{1, 4};
    QTest::newRow("read, sent and unsent") << QByteArray("AT+CMGD=1,3") << QList<int>{1};
    QTest::newRow("all") << QByteArray("AT+CMGD=1,4") << QList<int>{};
}

void TestGsmSimDevices::deleteFlags() {
    QFETCH(QByteArray, command);
    QFETCH(QList<int>, left);

    QVERIFY(start());
    // The two injections are announced on the port but not read here, so both announcements arrive
    // ahead of the delete command's Ok.
    QCOMPARE(sim_->inject(Member, QStringLiteral("unread")), 1);
    QCOMPARE(sim_->inject(Member, QStringLiteral("read"), {QStringLiteral("read")}), 2);
    QCOMPARE(sim_->storeOutgoing(Member, QStringLiteral("sent")), 3);
    QCOMPARE(sim_->storeOutgoing(Member, QStringLiteral("unsent"), {QStringLiteral("unsent")}), 4);
    // The stored outgoing messages add no announcement, so exactly two +CMTI lines come before Ok.
    QCOMPARE(port_.command(command), Announced("SM", 1) + Announced("SM", 2) + Ok);

    // Collects the indices of what is left, in the order stored returns them, and compares them
    // with the row's list.
    QList<int> places;
    for (const QJsonValue& entry : sim_->stored()) {
        places << entry.toObject().value(QStringLiteral("index")).toInt();
    }
    QCOMPARE(places, left);
}

// Each row gives start arguments and port steps before the arrival, the inject options, and the
// steps after it. A step with an empty command only waits for the bytes the modem sends by itself.
// The CPMS answers report used and total places for each memory in turn, with 30 places in SM and
// 100 in ME unless --me-capacity says otherwise.
void TestGsmSimDevices::memories_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<PortSteps>("before");
    QTest::addColumn<QStringList>("injection"); // options
    QTest::addColumn<PortSteps>("after");

    const QByteArray bal =
        "\r\n+CMGR: \"REC UNREAD\",\"+9779841000001\",,\"26/12/13,10:15:02+23\"\r\n"
        "BAL 101\r\n" +
        Ok;
    // Arrivals go to the third memory, ME, while reads still use SM, so the first read is refused;
    // once ME is made the first memory the same read succeeds.
    QTest::newRow("arrivals to the phone")
        << QStringList{}
        << PortSteps{{"AT+CPMS=\"SM\",\"SM\",\"ME\"\r", Answer("+CPMS: 0,30,0,30,0,100")}}
        << QStringList{At}
        << PortSteps{{"", Announced("ME", 1)},
                     {"AT+CMGR=1\r", InvalidIndex},
                     {"AT+CPMS=\"ME\"\r", Answer("+CPMS: 1,100,0,30,1,100")},
                     {"AT+CMGR=1\r", bal},
                     {"AT+CPMS?\r", Answer(R"(+CPMS: "ME",1,100,"SM",0,30,"ME",1,100)")}};
    // The "mem=ME" option places the message in ME without changing any storage setting, as the
    // SM-only query shows.
    QTest::newRow("an arrival the network puts in ME")
        << QStringList{} << PortSteps{} << QStringList{At, QStringLiteral("mem=ME")}
        << PortSteps{{"", Announced("ME", 1)},
                     {"AT+CPMS?\r", Answer(R"(+CPMS: "SM",0,30,"SM",0,30,"SM",0,30)")}};
    // The ME message preloaded here takes ME place 1, so the arrival becomes ME place 2. The SM
    // preload does not count toward ME's numbering.
    QTest::newRow("each memory numbers its own places")
        << QStringList{QStringLiteral("--preload"), QStringLiteral("9841000002:first"),
                       QStringLiteral("--preload"), QStringLiteral("ME:9841000003:second")}
        << PortSteps{} << QStringList{At, QStringLiteral("mem=ME")}
        << PortSteps{{"", Announced("ME", 2)},
                     {"AT+CPMS=\"ME\",\"ME\",\"ME\"\r", Answer("+CPMS: 2,100,2,100,2,100")},
                     {"AT+CMGR=2\r", bal}};
    // --storage sets all three memories at start and --me-capacity gives ME five places, so
    // arrivals land in ME and can be read from ME straight away.
    QTest::newRow("storages at start")
        << QStringList{QStringLiteral("--storage"), QStringLiteral("ME,SM,ME"),
                       QStringLiteral("--me-capacity"), QStringLiteral("5")}
        << PortSteps{{"AT+CPMS?\r", Answer(R"(+CPMS: "ME",0,5,"SM",0,30,"ME",0,5)")}}
        << QStringList{At} << PortSteps{{"", Announced("ME", 1)}, {"AT+CMGR=1\r", bal}};
    // Deleting and listing work on the first memory, SM, where the ME message does not appear.
    // Only after ME becomes the first memory does the same delete empty it.
    QTest::newRow("delete and list act on the first memory")
        << QStringList{} << PortSteps{} << QStringList{At, QStringLiteral("mem=ME")}
        << PortSteps{{"", Announced("ME", 1)},
                     {"AT+CMGD=1\r", Ok},
                     {"AT+CMGL=4\r", Ok},
                     {"AT+CPMS=\"ME\"\r", Answer("+CPMS: 1,100,0,30,0,30")},
                     {"AT+CMGD=1\r", Ok},
                     {"AT+CPMS?\r", Answer(R"(+CPMS: "ME",0,100,"SM",0,30,"SM",0,30)")}};
}

// play receives the steps before, the control lines, the steps after and the quiet window; an
// empty result means every answer matched, and otherwise the text names the difference.
void TestGsmSimDevices::memories() {
    QFETCH(QStringList, arguments);
    QFETCH(PortSteps, before);
    QFETCH(QStringList, injection);
    QFETCH(PortSteps, after);

    QVERIFY(start(arguments));
    const QString mismatch = sim_->play(port_, before, {InjectCommand(injection)}, after, QuietMs);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// Each row sets new-message indications at start or through the port, then sees how the one
// arrival is reported. Steps ("", "") require silence for QuietMs. Mode 0 keeps the indication,
// which mode 2 releases after its Ok. A last parameter of 1 drops what was kept. Setting 2 as the
// second parameter delivers the message as +CMT without storing it. An out-of-range mode is
// refused and the earlier setting stays.
void TestGsmSimDevices::indications_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<PortSteps>("before");
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<PortSteps>("after"); // the message has arrived

    const QStringList off = {QStringLiteral("--indications"), QStringLiteral("off")};
    const QByteArray listed = Answer("+CMGL: 1,\"REC UNREAD\",\"+9779841000001\",,"
                                     "\"26/12/13,10:15:02+23\"\r\nBAL 101");
    QTest::newRow("on at start") << QStringList{}
                                 << PortSteps{{"AT+CNMI?\r", Answer("+CNMI: 2,1,0,0,0")}}
                                 << QStringList{} << PortSteps{{"", Announced("SM", 1)}};
    // An arrival while indications are off is never announced later, even after they are turned
    // on; the list shows the message was stored all the same.
    QTest::newRow("off at start: stored, never announced")
        << off << PortSteps{{"AT+CNMI?\r", Answer("+CNMI: 0,0,0,0,0")}} << QStringList{}
        << PortSteps{{"", ""}, {"AT+CNMI=2,1\r", Ok}, {"", ""}, {"AT+CMGL\r", listed}};
    QTest::newRow("off at start, set by the program")
        << off << PortSteps{{"AT+CNMI=2,1,0,0,0\r", Ok}} << QStringList{}
        << PortSteps{{"", Announced("SM", 1)}};
    QTest::newRow("kept by the modem, given on mode 2")
        << off << PortSteps{{"AT+CNMI=0,1\r", Ok}} << QStringList{}
        << PortSteps{{"", ""}, {"AT+CNMI=2\r", Ok + Announced("SM", 1)}};
    QTest::newRow("kept by the modem, dropped with bfr 1")
        << off << PortSteps{{"AT+CNMI=0,1\r", Ok}} << QStringList{}
        << PortSteps{{"", ""}, {"AT+CNMI=2,1,0,0,1\r", Ok}, {"", ""}};
    QTest::newRow("mt 3 announces as mt 1") << off << PortSteps{{"AT+CNMI=1,3\r", Ok}}
                                            << QStringList{} << PortSteps{{"", Announced("SM", 1)}};
    // The CPMS query after +CMT shows no place used, so the message was handed over and not
    // stored.
    QTest::newRow("mt 2 hands the message over unstored")
        << QStringList{} << PortSteps{{"AT+CNMI=2,2,0,0,0\r", Ok}} << QStringList{}
        << PortSteps{{"", "\r\n+CMT: \"+9779841000001\",,\"26/12/13,10:15:02+23\"\r\nBAL 101\r\n"},
                     {"AT+CPMS?\r", Answer(R"(+CPMS: "SM",0,30,"SM",0,30,"SM",0,30)")}};
    // With details on, the +CMT header follows the no-alpha form chosen at start, so no empty
    // field comes before the stamp.
    QTest::newRow("mt 2 with details, in the device's form")
        << QStringList{QStringLiteral("--form"), QStringLiteral("no-alpha")}
        << PortSteps{{"AT+CSDH=1;+CNMI=2,2\r", Ok}} << QStringList{}
        << PortSteps{{"", "\r\n+CMT: \"+9779841000001\",\"26/12/13,10:15:02+23\",145,4,0,0,"
                          "\"+9779800000001\",145,7\r\nBAL 101\r\n"}};
    // The reset-settings control runs before the arrival, so the message comes unannounced; echo
    // is back on, so the query comes back ahead of its answer.
    QTest::newRow("a SIM swap turns them off again (and echo back on)")
        << off << PortSteps{{"AT+CNMI=2,1\r", Ok}} << QStringList{QStringLiteral("reset-settings")}
        << PortSteps{{"", ""}, {"AT+CNMI?\r", "AT+CNMI?\r" + Answer("+CNMI: 0,0,0,0,0")}};
    QTest::newRow("a modem reset turns them off again")
        << off << PortSteps{{"AT+CNMI=2,1\r", Ok}, {"ATZ\r", Ok}} << QStringList{}
        << PortSteps{{"", ""}};
    QTest::newRow("out of range") << QStringList{}
                                  << PortSteps{{"AT+CNMI=4,1\r", "\r\n+CMS ERROR: 303\r\n"}}
                                  << QStringList{} << PortSteps{{"", Announced("SM", 1)}};
}

// The control lines go ahead of the injection, so a reset in a row takes effect before the message
// arrives.
void TestGsmSimDevices::indications() {
    QFETCH(QStringList, arguments);
    QFETCH(PortSteps, before);
    QFETCH(QStringList, controls);
    QFETCH(PortSteps, after);

    QVERIFY(start(arguments));
    const QString mismatch =
        sim_->play(port_, before, controls + QStringList{InjectCommand({At})}, after, QuietMs);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// The drop-announce fault swallows the next two announcements and counts down in status as it
// does, reading 2 before the arrivals and 0 after them.
void TestGsmSimDevices::droppedAnnouncements() {
    QVERIFY(start());
    QVERIFY(sim_->fault(QStringLiteral("drop-announce 2")));
    QCOMPARE(sim_->status()[QStringLiteral("faults")][QStringLiteral("dropAnnounce")].toInt(), 2);
    for (int index = 1; index <= 3; ++index) {
        QCOMPARE(sim_->inject(Member, Request), index);
    }
    // Only the third is announced; all three are there to be listed.
    QCOMPARE(port_.readFor(QuietMs), Announced("SM", 3));
    QCOMPARE(port_.command("AT+CPMS?"), Answer(R"(+CPMS: "SM",3,30,"SM",3,30,"SM",3,30)"));
    QCOMPARE(sim_->status()[QStringLiteral("faults")][QStringLiteral("dropAnnounce")].toInt(), 0);
}

// Each row changes a setting, checks the change, then expects the starting value back after
// resetSettings. That value is the value at start, not a fixed default: the test starts with
// indications off and storages ME,SM,ME, so those are what return. Text mode and echo come back as
// they were before start's preparation, unlike the prepared port.
void TestGsmSimDevices::resetSettings_data() {
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("changed");
    QTest::addColumn<QByteArray>("atStart");

    QTest::newRow("text mode") << QByteArray("AT+CMGF=1") << QByteArray("AT+CMGF?")
                               << Answer("+CMGF: 1") << Answer("+CMGF: 0");
    QTest::newRow("character set") << QByteArray("AT+CSCS=\"UCS2\"") << QByteArray("AT+CSCS?")
                                   << Answer("+CSCS: \"UCS2\"") << Answer("+CSCS: \"IRA\"");
    QTest::newRow("text parameters shown") << QByteArray("AT+CSDH=1") << QByteArray("AT+CSDH?")
                                           << Answer("+CSDH: 1") << Answer("+CSDH: 0");
    QTest::newRow("indications") << QByteArray("AT+CNMI=2,1,0,0,0") << QByteArray("AT+CNMI?")
                                 << Answer("+CNMI: 2,1,0,0,0") << Answer("+CNMI: 0,0,0,0,0");
    QTest::newRow("storages") << QByteArray("AT+CPMS=\"SM\",\"SM\",\"SM\"")
                              << QByteArray("AT+CPMS?")
                              << Answer(R"(+CPMS: "SM",0,30,"SM",0,30,"SM",0,30)")
                              << Answer(R"(+CPMS: "ME",0,100,"SM",0,30,"ME",0,100)");
    // Echo is already off after start, so ATE0 only confirms it; after the reset the query's own
    // echo precedes Ok.
    QTest::newRow("echo") << QByteArray("ATE0") << QByteArray("AT") << Ok << "AT\r" + Ok;
}

void TestGsmSimDevices::resetSettings() {
    QFETCH(QByteArray, change);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, changed);
    QFETCH(QByteArray, atStart);

    QVERIFY(start({QStringLiteral("--indications"), QStringLiteral("off"),
                   QStringLiteral("--storage"), QStringLiteral("ME,SM,ME")}));
    QVERIFY(port_.command(change).endsWith(Ok));
    QCOMPARE(port_.command(query), changed);
    QVERIFY(sim_->resetSettings());
    // Only the end is compared, because after the reset echo may be on and the command comes back
    // before its answer.
    QVERIFY(port_.command(query).endsWith(atStart));
}

// A body outside the GSM alphabet is shown as four hex digits per UTF-16 unit: the six units of
// the greeting give 24 digits. With details, the length is 12 by default, counting octets, and 24
// with --csdh-length chars, counting hex digits. The field before the centre's address reads 8 for
// hex bodies and 0 for plain ones in these rows.
void TestGsmSimDevices::ucs2Received_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected"); // header and body

    const QString namaste = QStringLiteral("नमस्ते");
    const QByteArray header = "+CMGR: \"REC UNREAD\",\"+9779841000001\",,\"26/12/13,10:15:02+23\"";
    const QByteArray gsmSet = "AT+CSDH=1";
    QTest::newRow("Devanagari, octets counted")
        << QStringList{} << gsmSet << namaste << QStringList{}
        << header + ",145,4,0,8,\"+9779800000001\",145,12\r\n0928092E0938094D09240947";
    QTest::newRow("Devanagari, hex characters counted")
        << QStringList{QStringLiteral("--csdh-length"), QStringLiteral("chars")} << gsmSet
        << namaste << QStringList{}
        << header + ",145,4,0,8,\"+9779800000001\",145,24\r\n0928092E0938094D09240947";
    // One character outside the alphabet turns the whole body into hex: 7 units, 28 digits.
    QTest::newRow("Devanagari digits")
        << QStringList{} << QByteArray("AT+CSDH=0") << QStringLiteral("BAL १०१") << QStringList{}
        << header + "\r\n00420041004C0020096709660967";
    QTest::newRow("GSM alphabet stays as it is")
        << QStringList{} << gsmSet << Request << QStringList{}
        << header + ",145,4,0,0,\"+9779800000001\",145,7\r\nBAL 101";
    // The "ucs2" option sends plain text in hex anyway, so "BAL 101" becomes 14 octets.
    QTest::newRow("sent in UCS2 although the alphabet would do")
        << QStringList{} << gsmSet << Request << QStringList{QStringLiteral("ucs2")}
        << header + ",145,4,0,8,\"+9779800000001\",145,14\r\n00420041004C0020003100300031";
    // With the UCS2 character set the sender and centre numbers are also given as four hex digits
    // per character, while this plain body still shows 0 as its coding field.
    QTest::newRow("UCS2 character set: numbers and text in hex")
        << QStringList{} << QByteArray("AT+CSCS=\"UCS2\";+CSDH=1") << Request << QStringList{}
        << QByteArray("+CMGR: \"REC UNREAD\",\"002B0039003700370039003800340031003000300030003000"
                      "300031\",,\"26/12/13,10:15:02+23\",145,4,0,0,\"002B0039003700370039003800"
                      "300030003000300030003000300031\",145,14\r\n00420041004C002000310030"
                      "0031");
}

// The stored text must equal the injected string, so the hex form is made only when a message is
// shown.
void TestGsmSimDevices::ucs2Received() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, setup);
    QFETCH(QString, text);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);

    QVERIFY(start(arguments));
    QCOMPARE(sim_->inject(Member, text, options + QStringList{At}), 1);
    port_.readUntil(Announced("SM", 1));
    // The setup command is sent only after the announcement has been read, so its answer is
    // exactly Ok.
    QCOMPARE(port_.command(setup), Ok);
    QCOMPARE(port_.command("AT+CMGR=1"), Answer(expected));
    // The listing shows the body the same way.
    const QByteArray body = expected.mid(expected.indexOf("\r\n"));
    QVERIFY(port_.command("AT+CMGL=4").endsWith(body + "\r\n" + Ok));
    QCOMPARE(sim_->stored().at(0)[QStringLiteral("text")].toString(), text);
}

// Each row types a send and expects the number and text the simulator logs, or an empty number
// when nothing may be sent. ucs2 also switches the character set, so the number must then be typed
// in hex. hexCoding leaves the set alone, so a plain number is accepted while the body is still
// read as hex.
void TestGsmSimDevices::ucs2Sent_data() {
    QTest::addColumn<PortSteps>("steps");
    QTest::addColumn<QString>("number"); // logged; empty: nothing sent
    QTest::addColumn<QString>("text");

    const QByteArray ucs2 = "AT+CSCS=\"UCS2\";+CSMP=17,167,0,8\r";
    const QByteArray hexCoding = "AT+CSMP=17,167,0,8\r";
    const QByteArray toMember =
        "AT+CMGS=\"002B0039003700370039003800340031003000300030003000300031\"\r";
    const QByteArray toPlain = "AT+CMGS=\"9841000001\"\r";
    const QByteArray ka = "0915";
    const QString member = QStringLiteral("+9779841000001");
    const QString plain = QStringLiteral("9841000001");

    QTest::newRow("Devanagari, all in UCS2")
        << PortSteps{{ucs2, Ok},
                     {toMember, Prompt},
                     {"0928092E0938094D09240947" + CtrlZ, Accepted(1)}}
        << member << QStringLiteral("नमस्ते");
    // Seventy units of "0915", 280 hex digits, are accepted; the next row's seventy-one are
    // refused.
    QTest::newRow("70 units") << PortSteps{{hexCoding, Ok},
                                           {toPlain, Prompt},
                                           {ka.repeated(70) + CtrlZ, Accepted(1)}}
                              << plain << QString(70, QChar(0x0915));
    QTest::newRow("71 units") << PortSteps{{hexCoding, Ok},
                                           {toPlain, Prompt},
                                           {ka.repeated(71) + CtrlZ, InvalidText}}
                              << QString() << QString();
    // A character past 16 bits is typed as two units, D83D and DE00, and counts twice toward the
    // limit.
    QTest::newRow("a character beyond 16 bits takes two units")
        << PortSteps{{hexCoding, Ok}, {toPlain, Prompt}, {"D83DDE00" + CtrlZ, Accepted(1)}} << plain
        << QStringLiteral("\U0001F600");
    // Only the character set is UCS2 here; the hex body decodes to text inside the GSM alphabet
    // and is logged as plain text.
    QTest::newRow("UCS2 typed, GSM alphabet sent")
        << PortSteps{{"AT+CSCS=\"UCS2\"\r", Ok},
                     {toMember, Prompt},
                     {"00480065006C006C006F" + CtrlZ, Accepted(1)}}
        << member << QStringLiteral("Hello");
    QTest::newRow("UCS2 typed, GSM alphabet sent, 161 characters")
        << PortSteps{{"AT+CSCS=\"UCS2\"\r", Ok},
                     {toMember, Prompt},
                     {QByteArray("0061").repeated(161) + CtrlZ, InvalidText}}
        << QString() << QString();
    // Three hex digits do not fill a unit, so the body is refused.
    QTest::newRow("half a unit") << PortSteps{{hexCoding, Ok},
                                              {toPlain, Prompt},
                                              {"092" + CtrlZ, InvalidText}}
                                 << QString() << QString();
    QTest::newRow("not hex") << PortSteps{{hexCoding, Ok},
                                          {toPlain, Prompt},
                                          {"09G8" + CtrlZ, InvalidText}}
                             << QString() << QString();
    // With the UCS2 character set a number in plain digits is refused at once, with no prompt.
    QTest::newRow("a number not in hex")
        << PortSteps{{ucs2, Ok}, {toPlain, InvalidText}} << QString() << QString();
    QTest::newRow("escape cancels at once")
        << PortSteps{{hexCoding, Ok}, {toPlain, Prompt}, {"0928" + Esc, Ok}} << QString()
        << QString();
}

// Only port steps are played, with no control lines. Afterwards the sent log must hold one entry
// matching the row, or none when the row's number is empty.
void TestGsmSimDevices::ucs2Sent() {
    QFETCH(PortSteps, steps);
    QFETCH(QString, number);
    QFETCH(QString, text);

    QVERIFY(start());
    const QString mismatch = port_.play(steps, QuietMs);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Checks that a refused or cancelled body leaves the modem taking commands again, not still
    // waiting for text.
    QCOMPARE(port_.command("AT"), Ok); // back in command mode either way
    const QList<GsmSim::Sent> log = sim_->sentLog();
    QCOMPARE(log.size(), number.isEmpty() ? 0 : 1);
    if (!number.isEmpty()) {
        QCOMPARE(log.first().number, number);
        QCOMPARE(log.first().text, text);
    }
}

// Every row is an argument list the simulator must refuse at start. Among them: more than three
// memories, an ME capacity of 0, an outgoing preload with no text, and two ME preloads when ME
// holds only one place.
void TestGsmSimDevices::startOptions_data() {
    QTest::addColumn<QStringList>("arguments");

    const auto row = [](const char* name, const QStringList& arguments) {
        QTest::newRow(name) << arguments;
    };
    row("unknown form", {QStringLiteral("--form"), QStringLiteral("fancy")});
    row("unknown length unit", {QStringLiteral("--csdh-length"), QStringLiteral("septets")});
    row("indications neither on nor off", {QStringLiteral("--indications"), QStringLiteral("2")});
    row("unknown memory", {QStringLiteral("--storage"), QStringLiteral("SM,BM")});
    row("four memories", {QStringLiteral("--storage"), QStringLiteral("SM,SM,SM,SM")});
    row("phone storage of none", {QStringLiteral("--me-capacity"), QStringLiteral("0")});
    row("outgoing without text", {QStringLiteral("--preload-sent"), QStringLiteral("9841")});
    row("more than the storage holds",
        {QStringLiteral("--me-capacity"), QStringLiteral("1"), QStringLiteral("--preload"),
         QStringLiteral("ME:9841:a"), QStringLiteral("--preload-unsent"),
         QStringLiteral("ME:9841:b")});
}

// A local simulator is used and no port is opened; only a false result from start is required, and
// the simulator is destroyed at the end of the row.
void TestGsmSimDevices::startOptions() {
    QFETCH(QStringList, arguments);

    GsmSim sim(arguments);
    QVERIFY(!sim.start());
}

// Supplies main without a GUI application; the moc include that follows is needed because the test
// class is declared with Q_OBJECT inside this .cpp file.
QTEST_GUILESS_MAIN(TestGsmSimDevices)
#include "tst_gsmsim_devices.moc"
