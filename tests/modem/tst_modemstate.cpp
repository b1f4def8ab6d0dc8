/*
 * Tests the parsers that turn single answer lines into SIM, registration, operator and signal
 * values, plus the bar count and summary line of ModemState. It also runs whole state readings
 * through ExchangeRunner against a ScriptedLink. Parser cases pass one-line lists built by Lines.
 * Bench connects ScriptedLink, AtChannel and ExchangeRunner in that order and keeps the
 * StateReading handed to the ReadModemState callback. PIN cases count what was written to the
 * link, showing when AT+CPIN= is sent and how often the SIM is queried.
 */
#include "modem/AtChannel.h"
#include "modem/ExchangeRunner.h"
#include "modem/ModemState.h"
#include "modem/StateExchange.h"
#include "support/ScriptedLink.h"

#include <QTest>
#include <optional>

using namespace std::chrono_literals;
using Sim = ModemState::Sim;
using Network = ModemState::Network;

// Registering Sim and Network as metatypes lets them be used as QTest data columns and read back
// with QFETCH.
Q_DECLARE_METATYPE(ModemState::Sim)
Q_DECLARE_METATYPE(ModemState::Network)

namespace {

// Upper limit for QTest::qWaitFor; a reading that is not done within it makes read() return false.
constexpr int WaitMs = 2000;

QList<QByteArray> Lines(const QByteArray& line) {
    return {line};
}

// One reading on a scripted modem that answers the state queries as gsm-sim and real modules do.
struct Bench {
    // The quiet period is set before anything is enqueued, so every exchange in the bench uses it.
    Bench() { channel.setQuietPeriod(30ms); }

    ScriptedLink link;
    AtChannel channel{link};
    ExchangeRunner runner{channel};
    // Stays empty until the ReadModemState callback copies the reading in; read() polls it.
    std::optional<StateReading> reading;

    // Gives only the registration, operator and signal answers, so each test scripts AT+CPIN?
    // itself. pinsThatAreNoPin scripts CREG and COPS before this call and still expects its own
    // answers to be the ones used.
    void standardAnswers() {
        link.on("AT+CREG?\r").answer("\r\n+CREG: 0,1\r\n\r\nOK\r\n");
        link.on("AT+COPS?\r").answer("\r\n+COPS: 0,0,\"NT\"\r\n\r\nOK\r\n");
        link.on("AT+CSQ\r").answer("\r\n+CSQ: 18,99\r\n\r\nOK\r\n");
        link.behaveLikeModem();
    }
    bool read(const QString& pin) {
        runner.enqueue(ReadModemState(
            pin, [this](const StateReading& r) { reading = r; }, 200ms));
        // Waits for both conditions, because the callback can fire while the runner still has work
        // queued.
        return QTest::qWaitFor([this] { return reading && runner.idle(); }, WaitMs);
    }
};

} // namespace

class TestModemState : public QObject {
    Q_OBJECT
private slots:
    void simAnswers_data();
    void simAnswers();
    void registrations_data();
    void registrations();
    void operatorAndSignal();
    void bars_data();
    void bars();
    void line();
    void readyModem();
    void pin_data();
    void pin();
    void pinsThatAreNoPin_data();
    void pinsThatAreNoPin();
};

void TestModemState::simAnswers_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Sim>("sim");
    QTest::newRow("ready") << QByteArray("+CPIN: READY") << Sim::Ready;
    QTest::newRow("pin") << QByteArray("+CPIN: SIM PIN") << Sim::PinRequired;
    QTest::newRow("puk") << QByteArray("+CPIN: SIM PUK") << Sim::PukRequired;
    // Also accepted without a blank after the colon, and "PH-SIM PIN" maps to PinRequired like a
    // plain SIM PIN.
    QTest::newRow("no blank after the colon") << QByteArray("+CPIN:READY") << Sim::Ready;
    QTest::newRow("phone lock") << QByteArray("+CPIN: PH-SIM PIN") << Sim::PinRequired;
}

void TestModemState::simAnswers() {
    QFETCH(QByteArray, line);
    QFETCH(Sim, sim);
    // Compared as an optional, so a parser that returns nullopt fails the row.
    QCOMPARE(ParseSimState(Lines(line)), std::optional<Sim>(sim));
}

void TestModemState::registrations_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Network>("network");
    QTest::newRow("home") << QByteArray("+CREG: 0,1") << Network::Home;
    QTest::newRow("roaming") << QByteArray("+CREG: 0,5") << Network::Roaming;
    QTest::newRow("searching") << QByteArray("+CREG: 0,2") << Network::Searching;
    QTest::newRow("not registered") << QByteArray("+CREG: 0,0") << Network::NotRegistered;
    QTest::newRow("denied") << QByteArray("+CREG: 0,3") << Network::Denied;
    // In the longer form with location and cell, the status is still the second field: 2,1,...
    // maps to Home.
    QTest::newRow("with the cell") << QByteArray("+CREG: 2,1,\"00C3\",\"1A2B\"") << Network::Home;
    QTest::newRow("spaced") << QByteArray("+CREG: 1, 5") << Network::Roaming;
    // A +CREG line whose status cannot be read gives Unknown, not nullopt.
    QTest::newRow("garbled") << QByteArray("+CREG: x") << Network::Unknown;
}

void TestModemState::registrations() {
    QFETCH(QByteArray, line);
    QFETCH(Network, network);
    QCOMPARE(ParseRegistration(Lines(line)), std::optional<Network>(network));
}

void TestModemState::operatorAndSignal() {
    QCOMPARE(ParseOperator(Lines("+COPS: 0,0,\"NT\"")), std::optional<QString>("NT"));
    QCOMPARE(ParseOperator(Lines("+COPS: 0,0,\"Ncell Axiata\",7")),
             std::optional<QString>("Ncell Axiata"));
    // +COPS with only a mode gives an empty name; a line that is not +COPS at all gives nullopt.
    QCOMPARE(ParseOperator(Lines("+COPS: 0")), std::optional<QString>(QString()));
    QCOMPARE(ParseOperator(Lines("OK")), std::nullopt);
    QCOMPARE(ParseSignal(Lines("+CSQ: 18,99")), std::optional<int>(18));
    QCOMPARE(ParseSignal(Lines("+CSQ: 99,99")), std::optional<int>(99));
    // An rssi of 45 is outside 0..31 and is reported as 99, the same as unknown.
    QCOMPARE(ParseSignal(Lines("+CSQ: 45,0")), std::optional<int>(99));
}

void TestModemState::bars_data() {
    QTest::addColumn<int>("rssi");
    QTest::addColumn<int>("bars");
    // Checked points: rssi 0→0, 3→1, 10→3, 14→4, 31→5 bars, and 99 (unknown)→0.
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("faint") << 3 << 1;
    QTest::newRow("middle") << 10 << 3;
    QTest::newRow("good") << 14 << 4;
    QTest::newRow("full") << 31 << 5;
    QTest::newRow("unknown") << 99 << 0;
}

void TestModemState::bars() {
    QFETCH(int, rssi);
    QFETCH(int, bars);
    ModemState state;
    state.signal = rssi;
    QCOMPARE(state.bars(), bars);
}

void TestModemState::line() {
    ModemState state{Sim::Ready, Network::Home, QStringLiteral("NT"), 14};
    // Parts are joined with ", ", and the signal appears as bars out of 5: rssi 14 gives 4/5.
    QCOMPARE(state.line(), QStringLiteral("SIM ready, registered (home), NT, signal 4/5"));
    state = ModemState{Sim::PinRejected, Network::NotRegistered, {}, 99};
    // An empty operator is left out, and rssi 99 gives "signal unknown" instead of a bar count.
    QCOMPARE(state.line(), QStringLiteral("SIM PIN rejected, not registered, signal unknown"));
}

// The character set goes back to GSM first: a send in UCS2 leaves it so, and the operator's name
// would then come in hex.
void TestModemState::readyModem() {
    Bench bench;
    bench.link.on("AT+CPIN?\r").answer("\r\n+CPIN: READY\r\n\r\nOK\r\n");
    bench.standardAnswers();
    QVERIFY(bench.read(QStringLiteral("1234")));
    QCOMPARE(bench.reading->state, (ModemState{Sim::Ready, Network::Home, "NT", 18}));
    // The SIM is already READY, so the PIN "1234" is not written and pinEntered stays false.
    QVERIFY(!bench.reading->pinEntered);
    QCOMPARE(bench.link.writes(), (QList<QByteArray>{"AT+CSCS=\"GSM\"\r", "AT+CPIN?\r",
                                                     "AT+CREG?\r", "AT+COPS?\r", "AT+CSQ\r"}));
}

void TestModemState::pin_data() {
    QTest::addColumn<QByteArray>("pinAnswer");
    QTest::addColumn<Sim>("sim");
    QTest::addColumn<int>("queries"); // AT+CPIN? written
    // When the PIN is accepted, the SIM is queried once more and reports READY, giving 2 queries.
    // When it is refused, there is no second query and the state is PinRejected.
    QTest::newRow("accepted") << QByteArray("\r\nOK\r\n") << Sim::Ready << 2;
    QTest::newRow("wrong") << QByteArray("\r\n+CME ERROR: 16\r\n") << Sim::PinRejected << 1;
    QTest::newRow("wrong, in words")
        << QByteArray("\r\n+CME ERROR: incorrect password\r\n") << Sim::PinRejected << 1;
}

// A SIM that asks for its PIN is given it once; a refused PIN is not written again.
void TestModemState::pin() {
    QFETCH(QByteArray, pinAnswer);
    QFETCH(Sim, sim);
    QFETCH(int, queries);
    Bench bench;
    // once() makes only the first AT+CPIN? report SIM PIN; later queries fall through to the READY
    // rule below it.
    bench.link.on("AT+CPIN?\r").answer("\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n").once();
    bench.link.on("AT+CPIN?\r").answer("\r\n+CPIN: READY\r\n\r\nOK\r\n");
    bench.link.on("AT+CPIN=\"4321\"\r").answer(pinAnswer);
    bench.standardAnswers();
    QVERIFY(bench.read(QStringLiteral("4321")));
    QVERIFY(bench.reading->pinEntered);
    QCOMPARE(bench.reading->state.sim, sim);
    // In every row the PIN command is written exactly once.
    QCOMPARE(bench.link.writes().count("AT+CPIN=\"4321\"\r"), 1);
    QCOMPARE(bench.link.writes().count("AT+CPIN?\r"), queries);
}

void TestModemState::pinsThatAreNoPin_data() {
    QTest::addColumn<QString>("pin");
    QTest::newRow("none") << QString();
    // Cases at both edges of four to eight digits, plus one with a quote character and one with
    // letters.
    QTest::newRow("too short") << QStringLiteral("123");
    QTest::newRow("a quote that would end the command") << QStringLiteral("12\"34");
    QTest::newRow("letters") << QStringLiteral("12ab");
    QTest::newRow("too long") << QStringLiteral("123456789");
}

// What is not four to eight digits never reaches the modem; the SIM stays asking.
void TestModemState::pinsThatAreNoPin() {
    QFETCH(QString, pin);
    Bench bench;
    bench.link.on("AT+CPIN?\r").answer("\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n");
    bench.link.on("AT+CREG?\r").answer("\r\n+CREG: 0,0\r\n\r\nOK\r\n");
    bench.link.on("AT+COPS?\r").answer("\r\n+COPS: 0\r\n\r\nOK\r\n");
    bench.standardAnswers();
    QVERIFY(bench.read(pin));
    QVERIFY(!bench.reading->pinEntered);
    // The signal of 18 comes from the CSQ answer in standardAnswers; registration and operator
    // come from the rules scripted above.
    QCOMPARE(bench.reading->state, (ModemState{Sim::PinRequired, Network::NotRegistered, {}, 18}));
    // Every write is checked, and a failing write is printed as the failure message.
    for (const QByteArray& written : bench.link.writes())
        QVERIFY2(!written.startsWith("AT+CPIN="), written.constData());
}

// No GUI is needed; the core event loop is enough to drive qWaitFor.
QTEST_GUILESS_MAIN(TestModemState)
#include "tst_modemstate.moc"
