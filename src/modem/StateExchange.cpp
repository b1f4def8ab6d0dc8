/*
 * Reads the modem's state as a chain of AT steps run by StepExchange: character set, SIM status,
 * registration, operator and signal. Each step fills one field of a single StateReading. Each
 * step's handler first notes whether the modem answered and whether the port went away, and a lost
 * port ends the chain at once. When the SIM asks for its PIN and a usable PIN was given, a PIN
 * step and a second SIM query are inserted right after the current step. At the end, concluded
 * drops an operator name that registration does not back and hands the reading to done.
 */
#include "modem/StateExchange.h"

#include <QRegularExpression>

namespace {

AtRequest Command(const QByteArray& command, std::chrono::milliseconds limit) {
    AtRequest request;
    request.command = command;
    request.limit = limit;
    return request;
}

class StateExchange : public StepExchange {
public:
    StateExchange(const QString& pin, std::function<void(const StateReading&)> done,
                  std::chrono::milliseconds limit)
        : pin_(pin), done_(std::move(done)), limit_(limit) {
        setSteps({
            step("AT+CSCS=\"GSM\"", [](const AtResult&) {}),
            simStep(),
            step("AT+CREG?",
                 [this](const AtResult& r) {
                     reading_.state.network =
                         ParseRegistration(r.lines).value_or(ModemState::Network::Unknown);
                 }),
            step("AT+COPS?",
                 [this](const AtResult& r) {
                     reading_.state.operatorName = ParseOperator(r.lines).value_or(QString());
                 }),
            step("AT+CSQ",
                 [this](const AtResult& r) {
                     // 99 is the AT+CSQ value for a signal that is not known, so an unparsed reply
                     // reads the same as the modem saying so.
                     reading_.state.signal = ParseSignal(r.lines).value_or(99);
                 }),
        });
    }

private:
    // A command whose result, whatever it is, is noted; only a lost port ends the reading.
    AtStep step(const QByteArray& command, std::function<void(const AtResult&)> take) {
        return {Command(command, limit_), [this, take](const AtResult& result) {
                    // Only a lost port stops the chain. A refused or unanswered command still
                    // reaches take, whose parse then falls back to its unknown value.
                    if (!note(result))
                        return StepVerdict::Done;
                    take(result);
                    return StepVerdict::Next;
                }};
    }

    AtStep simStep() {
        return step("AT+CPIN?", [this](const AtResult& result) {
            reading_.state.sim =
                result.kind == AtResult::Kind::CmeError
                    ? SimFromError(result.code).value_or(ModemState::Sim::Unknown)
                    : ParseSimState(result.lines).value_or(ModemState::Sim::Unknown);
            // Because of pinEntered, a SIM that still asks for its PIN at the second AT+CPIN? is
            // not sent the PIN again, so the PIN and query steps cannot repeat without end.
            if (reading_.state.sim == ModemState::Sim::PinRequired && !reading_.pinEntered &&
                IsSimPin(pin_))
                insertNext({pinStep()});
        });
    }

    AtStep pinStep() {
        // This is marked when the step is built, before the command goes out, so a port lost while
        // writing still reports the PIN as entered.
        reading_.pinEntered = true;
        return {Command("AT+CPIN=\"" + pin_.toLatin1() + '"', limit_),
                [this](const AtResult& result) {
                    if (!note(result))
                        return StepVerdict::Done;
                    // A refused PIN ends with the SIM marked rejected and no second query. An
                    // accepted or unanswered one queues AT+CPIN? again to see what the SIM says
                    // now.
                    if (result.refused())
                        reading_.state.sim = ModemState::Sim::PinRejected;
                    else
                        insertNext({simStep()});
                    return StepVerdict::Next;
                }};
    }

    // False when the port went away.
    bool note(const AtResult& result) {
        // answered stays true once any command got OK or an error code. lost reflects only the
        // latest result, which is the one that ends the chain.
        reading_.answered = reading_.answered || result.ok() || result.refused();
        reading_.lost = result.kind == AtResult::Kind::LinkLost;
        return !reading_.lost;
    }

    void concluded() override {
        // An operator name is kept only while the modem reports itself registered.
        if (!reading_.state.registered())
            reading_.state.operatorName.clear();
        done_(reading_);
    }

    QString pin_;
    std::function<void(const StateReading&)> done_;
    std::chrono::milliseconds limit_;
    StateReading reading_;
};

} // namespace

bool IsSimPin(const QString& pin) {
    // The pattern is anchored: four to eight digits and nothing else, so "12 34" and "123456789"
    // do not match.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{4,8}$"));
    return digits.match(pin).hasMatch();
}

std::unique_ptr<Exchange> ReadModemState(const QString& pin,
                                         std::function<void(const StateReading&)> done,
                                         std::chrono::milliseconds limit) {
    return std::make_unique<StateExchange>(pin, std::move(done), limit);
}
