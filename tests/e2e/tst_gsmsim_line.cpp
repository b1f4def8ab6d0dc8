// gsm-sim's SIM card, network and line faults through a real pseudo-terminal: a locked or
// missing SIM, lost coverage, commands that go unanswered, a prompt that outlives the program,
// a line that vanishes and returns elsewhere, and several modems at once.

#include "support/GsmSim.h"

#include <QFileInfo>
#include <QSet>
#include <QtTest>
#include <array>

namespace {

constexpr int WaitMs = ModemPort::WaitMs;
constexpr int QuietMs = 250; // for an answer that must not come
// Ctrl-Z ends the text typed after the prompt and sends it, while Esc on the next line abandons
// it, as the promptOutlivesProgram rows expect.
const QByteArray CtrlZ("\x1A");
const QByteArray Esc("\x1B");
// Ok and Prompt are exact byte strings, so every comparison below also checks the carriage returns
// and line feeds around them.
const QByteArray Ok = "\r\nOK\r\n";
const QByteArray Prompt = "\r\n> ";
// Ends in a carriage return so it can be written raw as a step; where it goes to command() the
// last byte is dropped with chopped(1), as commands given to command() elsewhere carry no
// terminator.
const QByteArray SendTo = "AT+CMGS=\"9841000001\"\r";

// Frames information lines the way the modem reports them, ahead of the final OK: Answer("+CSQ:
// 7,99") gives "\r\n+CSQ: 7,99\r\n\r\nOK\r\n". A caller with several lines joins them with "\r\n"
// itself.
QByteArray Answer(const QByteArray& lines) {
    return "\r\n" + lines + "\r\n" + Ok;
}

// An error is a final result on its own, so nothing follows it. The code may be a number or, after
// AT+CMEE=2, text.
QByteArray MeError(const QByteArray& code) {
    return "\r\n+CME ERROR: " + code + "\r\n";
}

// A missing key or a non-string value gives an empty string, so the comparison fails instead of
// the test breaking.
QString Text(const QJsonObject& status, const char* key) {
    return status.value(QLatin1String(key)).toString();
}

} // namespace

// Each row gets a new simulator from start(), and cleanup() tears it down after the row. Rows are
// run through step tables of written bytes and the exact bytes expected back.
class TestGsmSimLine : public QObject {
    Q_OBJECT

private slots:
    // The port is closed before the simulator is destroyed, so every row starts with nothing left
    // over from the previous one.
    void cleanup();

    void sim_data();
    void sim();
    void network_data();
    void network();
    void ignoredCommands_data();
    void ignoredCommands();
    void promptOutlivesProgram_data();
    void promptOutlivesProgram();
    void unplugToNewDevice_data();
    void unplugToNewDevice();
    void severalAtOnce();

private:
    // A simulator of its own with these options, its port open, echo off and text mode on.
    bool start(const QStringList& arguments = {});

    // Replaced in start() and reset in cleanup().
    std::unique_ptr<GsmSim> sim_;
    // Kept across rows and reopened on each new simulator's link path.
    ModemPort port_;
};

void TestGsmSimLine::cleanup() {
    port_.close();
    sim_.reset();
}

// Assigning sim_ destroys any earlier simulator. The && chain stops at the first step that fails,
// and the false result fails the caller's QVERIFY.
bool TestGsmSimLine::start(const QStringList& arguments) {
    sim_ = std::make_unique<GsmSim>(arguments);
    return sim_->start() && port_.open(sim_->linkPath()) && port_.prepare();
}

// Each step pairs what is written to the port with what must come back. An empty expectation means
// the line must stay silent for QuietMs.
void TestGsmSimLine::sim_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<PortSteps>("steps");

    const QStringList pin = {QStringLiteral("--pin"), QStringLiteral("1234")};
    const QByteArray wrong = "AT+CPIN=\"0000\"\r";
    const QByteArray right = "AT+CPIN=\"1234\"\r";
    // Without --pin the SIM is ready, and offering a PIN anyway is refused.
    QTest::newRow("ready") << QStringList{}
                           << PortSteps{{"AT+CPIN?\r", Answer("+CPIN: READY")},
                                        {right, MeError("3")}};
    // With --pin, reads, sends and storage queries are all refused until the right PIN is given. A
    // single wrong PIN does not lock the SIM. Afterwards the same commands work, and the send gets
    // message reference 1.
    QTest::newRow("PIN asked, then given") << pin
                                           << PortSteps{{"AT+CPIN?\r", Answer("+CPIN: SIM PIN")},
                                                        {"AT+CMGL=\"ALL\"\r", MeError("11")},
                                                        {SendTo, MeError("11")},
                                                        {"AT+CPMS?\r", MeError("11")},
                                                        {wrong, MeError("16")},
                                                        {right, Ok},
                                                        {"AT+CPIN?\r", Answer("+CPIN: READY")},
                                                        {"AT+CMGL=\"ALL\"\r", Ok},
                                                        {SendTo, Prompt},
                                                        {"hi" + CtrlZ, Answer("+CMGS: 1")}};
    // Three wrong PINs in a row make the SIM ask for its PUK. From then on even the right PIN and
    // a plain read are refused with the same code.
    QTest::newRow("three wrong PINs lock it for good")
        << pin << PortSteps{{wrong, MeError("16")}, {wrong, MeError("16")},
                            {wrong, MeError("16")}, {"AT+CPIN?\r", Answer("+CPIN: SIM PUK")},
                            {right, MeError("12")}, {"AT+CMGR=1\r", MeError("12")}};
    QTest::newRow("a locked SIM is not registered")
        << pin
        << PortSteps{{"AT+CREG?\r", Answer("+CREG: 0,0")}, {"AT+COPS?\r", Answer("+COPS: 0")}};
    // AT+CMEE chooses the error format: 0 gives a bare ERROR, and 2 gives text in place of the
    // number.
    QTest::newRow("plain errors with CMEE 0")
        << pin << PortSteps{{"AT+CMEE=0\r", Ok}, {"AT+CMGL\r", "\r\nERROR\r\n"}};
    QTest::newRow("verbose errors with CMEE 2")
        << pin
        << PortSteps{{"AT+CMEE=2\r", Ok},
                     {"AT+CMGL\r", MeError("SIM PIN required")},
                     {wrong, MeError("incorrect password")}};
    // Without a SIM every SIM-bound command fails with the same code and there is no registration,
    // yet the signal is still reported.
    QTest::newRow("no SIM") << QStringList{QStringLiteral("--no-sim")}
                            << PortSteps{{"AT+CPIN?\r", MeError("10")},
                                         {"AT+CMGL\r", MeError("10")},
                                         {"AT+CIMI\r", MeError("10")},
                                         {"AT+CREG?\r", Answer("+CREG: 0,0")},
                                         {"AT+COPS?\r", Answer("+COPS: 0")},
                                         {"AT+CSQ\r", Answer("+CSQ: 20,99")}};
}

// A non-empty result from play describes the mismatch and becomes the failure message.
void TestGsmSimLine::sim() {
    QFETCH(QStringList, arguments);
    QFETCH(PortSteps, steps);

    QVERIFY(start(arguments));
    const QString mismatch = port_.play(steps, QuietMs);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// The before steps set the modem up, the controls are then given to the simulator, and the after
// steps check the result.
void TestGsmSimLine::network_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<PortSteps>("before");
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<PortSteps>("after");

    // The defaults are registered at home, operator NT in long format, and signal 20.
    QTest::newRow("registered at home") << QStringList{} << PortSteps{} << QStringList{}
                                        << PortSteps{{"AT+CREG?\r", Answer("+CREG: 0,1")},
                                                     {"AT+COPS?\r", Answer("+COPS: 0,0,\"NT\"")},
                                                     {"AT+CSQ\r", Answer("+CSQ: 20,99")}};
    // AT+COPS=3,2 only switches the reporting format, so the same query then names the operator
    // numerically.
    QTest::newRow("operator named, long and numeric")
        << QStringList{QStringLiteral("--operator"), QStringLiteral("Ncell")} << PortSteps{}
        << QStringList{}
        << PortSteps{{"AT+COPS?\r", Answer("+COPS: 0,0,\"Ncell\"")},
                     {"AT+COPS=3,2\r", Ok},
                     {"AT+COPS?\r", Answer("+COPS: 0,2,\"42901\"")}};
    // Without coverage the modem still gives the prompt; the failure comes only when Ctrl-Z sends
    // the text.
    QTest::newRow("no coverage: searching, no signal, sending fails")
        << QStringList{} << PortSteps{} << QStringList{QStringLiteral("coverage off")}
        << PortSteps{{"AT+CREG?\r", Answer("+CREG: 0,2")},
                     {"AT+COPS?\r", Answer("+COPS: 0")},
                     {"AT+CSQ\r", Answer("+CSQ: 99,99")},
                     {SendTo, Prompt},
                     {"hi" + CtrlZ, "\r\n+CMS ERROR: 331\r\n"}};
    QTest::newRow("coverage back")
        << QStringList{} << PortSteps{}
        << QStringList{QStringLiteral("coverage off"), QStringLiteral("coverage on")}
        << PortSteps{{"AT+CREG?\r", Answer("+CREG: 0,1")},
                     {SendTo, Prompt},
                     {"hi" + CtrlZ, Answer("+CMGS: 1")}};
    QTest::newRow("signal") << QStringList{} << PortSteps{}
                            << QStringList{QStringLiteral("signal 7")}
                            << PortSteps{{"AT+CSQ\r", Answer("+CSQ: 7,99")}};
    QTest::newRow("signal unknown")
        << QStringList{} << PortSteps{} << QStringList{QStringLiteral("signal 99")}
        << PortSteps{{"AT+CSQ\r", Answer("+CSQ: 99,99")}};
    // The empty step writes nothing and waits for the unsolicited report that AT+CREG=1 turned on.
    // The query then shows mode 1 with status 2.
    QTest::newRow("registration reported as it changes")
        << QStringList{} << PortSteps{{"AT+CREG=1\r", Ok}}
        << QStringList{QStringLiteral("coverage off")}
        << PortSteps{{"", "\r\n+CREG: 2\r\n"}, {"AT+CREG?\r", Answer("+CREG: 1,2")}};
    // Mode 2 adds the two quoted cell identifiers to the query answer.
    QTest::newRow("registration with the cell")
        << QStringList{} << PortSteps{{"AT+CREG=2\r", Ok}} << QStringList{}
        << PortSteps{{"AT+CREG?\r", Answer("+CREG: 2,1,\"00C3\",\"1A2B\"")}};
}

// Coverage must be reported off exactly when the last control was "coverage off". So "coverage
// back", which ends on "coverage on", must show it restored.
void TestGsmSimLine::network() {
    QFETCH(QStringList, arguments);
    QFETCH(PortSteps, before);
    QFETCH(QStringList, controls);
    QFETCH(PortSteps, after);

    QVERIFY(start(arguments));
    const QString mismatch = sim_->play(port_, before, controls, after, QuietMs);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // This uses endsWith, not contains, because "coverage back" has "coverage off" earlier in its
    // list.
    QCOMPARE(sim_->status()[QStringLiteral("coverage")].toBool(),
             !controls.endsWith(QStringLiteral("coverage off")));
}

// A fault reads "ignore <prefix> <count>". The count is how many matching lines go unanswered
// before the modem answers them again.
void TestGsmSimLine::ignoredCommands_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<PortSteps>("steps");

    // This is the full answer to AT+CMGR=1 for the message that ignoredCommands() injects.
    const QByteArray read = "\r\n+CMGR: \"REC READ\",\"9841000002\",,\"26/12/13,10:15:02+23\"\r\n"
                            "BAL 101\r\n" +
                            Ok;
    // With echo on, the ignored read is still echoed. The empty step confirms nothing else
    // follows, and the repeated read is echoed and answered.
    QTest::newRow("a read, echoed and never answered")
        << QStringLiteral("ignore AT+CMGR 1")
        << PortSteps{{"ATE1\r", Ok},
                     {"AT+CMGR=1\r", "AT+CMGR=1\r"},
                     {"", ""},
                     {"AT+CMGR=1\r", "AT+CMGR=1\r" + read}};
    // The ignored delete has no effect: storage still holds one message until the delete is sent
    // again.
    QTest::newRow("a delete: nothing is done")
        << QStringLiteral("ignore AT+CMGD 1")
        << PortSteps{{"AT+CMGD=1\r", ""},
                     {"AT+CPMS?\r", Answer(R"(+CPMS: "SM",1,30,"SM",1,30,"SM",1,30)")},
                     {"AT+CMGD=1\r", Ok},
                     {"AT+CPMS?\r", Answer(R"(+CPMS: "SM",0,30,"SM",0,30,"SM",0,30)")}};
    // The prefix matches in any case and covers both the set and the query. Two lines go
    // unanswered and the third is answered.
    QTest::newRow("any line beginning so, in any case, as often as asked")
        << QStringLiteral("ignore at+csmp 2")
        << PortSteps{{"AT+CSMP=17,167,0,241\r", ""},
                     {"AT+CSMP?\r", ""},
                     {"AT+CSMP?\r", Answer("+CSMP: 17,167,0,0")}};
    // Lines that don't match go through at once, and only the read spends the count.
    QTest::newRow("other commands are answered")
        << QStringLiteral("ignore AT+CMGR 1")
        << PortSteps{{"AT+CMGL=\"REC READ\"\r",
                      Answer("+CMGL: 1,\"REC READ\",\"9841000002\",,\"26/12/13,10:15:02+23\"\r\n"
                             "BAL 101")},
                     {"AT\r", Ok},
                     {"AT+CMGR=1\r", ""},
                     {"AT+CMGR=1\r", read}};
    QTest::newRow("cleared") << QStringLiteral("clear") << PortSteps{{"AT+CMGR=1\r", read}};
}

// Each row starts with the message at index 1. A throwaway fault is then set and cleared, so each
// row's own fault is the only one in force.
void TestGsmSimLine::ignoredCommands() {
    QFETCH(QString, fault);
    QFETCH(PortSteps, steps);

    QVERIFY(start());
    QCOMPARE(sim_->inject(QStringLiteral("9841000002"), QStringLiteral("BAL 101"),
                          {QStringLiteral("read"), QStringLiteral("at=26/12/13,10:15:02+23")}),
             1);
    // This consumes the new-message notice so it is not taken as the answer to the first step.
    port_.readUntil("+CMTI: \"SM\",1\r\n");
    QVERIFY(sim_->fault(QStringLiteral("ignore AT+CMGR 3")));
    QVERIFY(sim_->fault(QStringLiteral("clear")));
    QVERIFY(sim_->fault(fault));
    const QString mismatch = port_.play(steps, QuietMs);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // After the steps the ignore table must be empty, meaning each row used up its count or was
    // cleared.
    QVERIFY(
        sim_->status()[QStringLiteral("faults")][QStringLiteral("ignore")].toObject().isEmpty());
}

void TestGsmSimLine::promptOutlivesProgram_data() {
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("sent");

    // Esc gives a plain OK and leaves the sent log empty.
    QTest::newRow("escape cancels the text") << Esc << Ok << QStringList{};
    // Ctrl-Z sends "Hello" followed by the second program's commands byte for byte, carriage
    // returns included.
    QTest::newRow("Ctrl-Z sends what both programs wrote")
        << CtrlZ << Answer("+CMGS: 1") << QStringList{QStringLiteral("HelloAT\rAT+CMGF=1\r")};
}

void TestGsmSimLine::promptOutlivesProgram() {
    QFETCH(QByteArray, ending);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, sent);

    QVERIFY(start());
    QCOMPARE(port_.command(SendTo.chopped(1)), Prompt);
    QVERIFY(port_.write("Hello"));
    // Text at the prompt draws no reply until it is ended.
    QCOMPARE(port_.readFor(QuietMs), QByteArray());
    port_.close(); // the program dies at the prompt

    // The abandoned prompt is still open in the simulator, with the 5 bytes of "Hello" counted.
    QJsonObject entry = sim_->status()[QStringLiteral("textEntry")].toObject();
    QVERIFY(entry[QStringLiteral("active")].toBool());
    QCOMPARE(Text(entry, "destination"), QStringLiteral("9841000001"));
    QCOMPARE(entry[QStringLiteral("typed")].toInt(), 5);

    // The next program's commands land in the text.
    QVERIFY(port_.open(sim_->linkPath()));
    QVERIFY(port_.write("AT\rAT+CMGF=1\r"));
    QCOMPARE(port_.readFor(QuietMs), QByteArray());
    entry = sim_->status()[QStringLiteral("textEntry")].toObject();
    // 5 + 13: the 13 bytes of "AT\rAT+CMGF=1\r" are counted as text instead of being run as
    // commands.
    QCOMPARE(entry[QStringLiteral("typed")].toInt(), 5 + 13);

    QVERIFY(port_.write(ending));
    QCOMPARE(port_.readAnswer(), answer);
    // Once the text is ended the line is back in command mode.
    QCOMPARE(port_.command("AT"), Ok);
    QVERIFY(!sim_->status()[QStringLiteral("textEntry")][QStringLiteral("active")].toBool());
    QStringList texts;
    for (const GsmSim::Sent& message : sim_->sentLog()) {
        texts << message.text;
    }
    QCOMPARE(texts, sent);
}

void TestGsmSimLine::unplugToNewDevice_data() {
    QTest::addColumn<bool>("closesAtOnce"); // the program closes its port as it sees the hang-up

    QTest::newRow("port closed at once") << true;
    QTest::newRow("port kept open") << false;
}

// Three rounds check that the link moves to a new device each time and that status follows it. The
// PIN is given first so the later PIN request shows a fresh start.
void TestGsmSimLine::unplugToNewDevice() {
    QFETCH(bool, closesAtOnce);

    QVERIFY(start({QStringLiteral("--pin"), QStringLiteral("1234")}));
    QCOMPARE(port_.command("AT+CPIN=\"1234\""), Ok);
    for (int round = 1; round <= 3; ++round) {
        const QString before = QFileInfo(sim_->linkPath()).symLinkTarget();
        QCOMPARE(Text(sim_->status(), "device"), before);
        QVERIFY(sim_->unplug(100));
        // The open port must see the hang-up within 500 ms, whether or not the row then closes it.
        QVERIFY(port_.hungUp(500));
        if (closesAtOnce) {
            port_.close();
        }
        // This retries until the link exists again or WaitMs passes.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(sim_->linkPath()).isSymLink(), WaitMs);
        const QString after = QFileInfo(sim_->linkPath()).symLinkTarget();
        // On failure the message names the device that came back unchanged.
        QVERIFY2(after != before, qPrintable(before + QStringLiteral(" again")));
        const QJsonObject status = sim_->status();
        QCOMPARE(Text(status, "device"), after);
        QVERIFY(status[QStringLiteral("online")].toBool());

        // Switched on again: the SIM asks for its PIN again.
        QVERIFY(port_.open(sim_->linkPath()));
        QVERIFY(port_.prepare());
        QCOMPARE(port_.command("AT+CPIN?"), Answer("+CPIN: SIM PIN"));
        QCOMPARE(port_.command("AT+CPIN=\"1234\""), Ok);
    }
}

// Eight independent simulators, each with its own port, must not share a device or mix up each
// other's traffic.
void TestGsmSimLine::severalAtOnce() {
    struct Modem {
        GsmSim sim;
        ModemPort port;
    };
    std::array<Modem, 8> modems;
    QSet<QString> devices;
    for (Modem& modem : modems) {
        QVERIFY2(modem.sim.start(), qPrintable(modem.sim.errorString()));
        QVERIFY(modem.port.open(modem.sim.linkPath()));
        QVERIFY(modem.port.prepare());
        QVERIFY(modem.sim.setLatency(0, 300));
        devices << QFileInfo(modem.sim.linkPath()).symLinkTarget();
    }
    // A shared device would shrink the set below eight.
    QCOMPARE(devices.size(), modems.size());

    // All send at the same time, each waits for its own modem.
    for (std::size_t i = 0; i < modems.size(); ++i) {
        // Each prompt is read before its text goes in. The answers to the texts are read only
        // after the first modem is unplugged, below.
        QCOMPARE(modems.at(i).port.command(SendTo.chopped(1)), Prompt);
        QVERIFY(modems.at(i).port.write("to modem " + QByteArray::number(i) + CtrlZ));
    }
    QVERIFY(modems.front().sim.unplug()); // one line going away disturbs no other
    // This starts at 1 to skip the unplugged modem.
    for (std::size_t i = 1; i < modems.size(); ++i) {
        Modem& modem = modems.at(i);
        QCOMPARE(modem.port.readAnswer(), Answer("+CMGS: 1"));
        // Each modem gets its own incoming message at index 1, readable only on its own port, and
        // its sent log holds exactly its own text.
        QCOMPARE(modem.sim.inject(QStringLiteral("9841"), QStringLiteral("for %1").arg(i)), 1);
        QCOMPARE(modem.port.readFor(QuietMs), QByteArray("\r\n+CMTI: \"SM\",1\r\n"));
        QVERIFY(modem.port.command("AT+CMGR=1").contains("\r\nfor " + QByteArray::number(i)));
        QCOMPARE(modem.sim.sentLog().size(), 1);
        QCOMPARE(modem.sim.sentLog().first().text, QStringLiteral("to modem %1").arg(i));
    }
}

QTEST_GUILESS_MAIN(TestGsmSimLine)
#include "tst_gsmsim_line.moc"
