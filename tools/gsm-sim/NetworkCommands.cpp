// The commands of the SIM card and the network (3GPP TS 27.007).

#include "AtCommands.h"
#include "AtHelpers.h"

namespace {

using Form = AtCommand::Form;

// The third wrong PIN in a row locks the SIM for good.
constexpr int PinTries = 3;
constexpr int UnknownSignal = 99;
const QByteArray OperatorCode = "42901";
// The cell the modem camps on, for AT+CREG=2.
const QByteArray AreaCode = "\"00C3\"";
const QByteArray CellId = "\"1A2B\"";

// Absent never reaches here from pin, which refuses it first; it reads as READY.
QByteArray PinState(Radio::Sim sim) {
    switch (sim) {
    case Radio::Sim::PinLocked:
        return "SIM PIN";
    case Radio::Sim::PukLocked:
        return "SIM PUK";
    case Radio::Sim::Ready:
    case Radio::Sim::Absent:
        break;
    }
    return "READY";
}

} // namespace

int AtCommands::registrationState() const {
    // 0 without a ready SIM, 1 (home) with coverage, 2 (searching) without.
    if (world_.radio.sim != Radio::Sim::Ready) {
        return 0;
    }
    return world_.radio.coverage ? 1 : 2;
}

Reply AtCommands::pin(const AtCommand& c) {
    Radio& radio = world_.radio;
    // Test answers before the SIM check, so it works with no SIM.
    if (c.form == Form::Test) {
        return Reply::ok();
    }
    if (radio.sim == Radio::Sim::Absent) {
        return meError(CmeCode::SimNotInserted);
    }
    if (c.form == Form::Read) {
        return Reply::ok({"+CPIN: " + PinState(radio.sim)});
    }
    if (c.form != Form::Set) {
        return Reply::error();
    }
    switch (radio.sim) {
    case Radio::Sim::Ready:
        return meError(CmeCode::OperationNotAllowed);
    case Radio::Sim::PukLocked:
        return meError(CmeCode::SimPukRequired); // no PUK is known here: locked for good
    case Radio::Sim::PinLocked:
    case Radio::Sim::Absent:
        break;
    }
    // AT+CPIN="1234" unlocks when pin is "1234" and clears the count of wrong tries.
    if (Unquoted(SplitArguments(c.arguments).value(0)) == radio.pin) {
        radio.sim = Radio::Sim::Ready;
        radio.wrongPins = 0;
        return Reply::ok();
    }
    // With wrongPins at 2, a third miss makes it 3 and locks; that try still answers
    // IncorrectPassword, later ones SimPukRequired.
    if (++radio.wrongPins >= PinTries) {
        radio.sim = Radio::Sim::PukLocked;
    }
    return meError(CmeCode::IncorrectPassword);
}

Reply AtCommands::signalQuality(const AtCommand& c) {
    if (c.form == Form::Test) {
        return Reply::ok({"+CSQ: (0-31,99),(0-7,99)"});
    }
    // No coverage reports 99 whatever the stored signal.
    const int rssi = world_.radio.coverage ? world_.radio.signal : UnknownSignal;
    // Only the action form reports, with the error rate always 99; read and set give an error.
    return c.form == Form::Action ? Reply::ok({"+CSQ: " + Number(rssi) + ",99"}) : Reply::error();
}

QByteArray AtCommands::registrationFields() const {
    const int state = registrationState();
    QByteArray fields = Number(state);
    // The cell fields come only with n=2 and home registration: 1,"00C3","1A2B".
    if (settings_.registrationReports == 2 && state == 1) {
        fields += "," + AreaCode + "," + CellId;
    }
    return fields;
}

Reply AtCommands::registration(const AtCommand& c) {
    if (c.form != Form::Read) {
        // Set and test take n from 0 to 2.
        return NumericSetting(c, "+CREG", settings_.registrationReports, 0, 2);
    }
    return Reply::ok(
        {"+CREG: " + Number(settings_.registrationReports) + "," + registrationFields()});
}

QByteArray AtCommands::registrationChange() const {
    // The unsolicited form lacks <n>; empty when reports are off.
    return settings_.registrationReports == 0 ? QByteArray() : "+CREG: " + registrationFields();
}

Reply AtCommands::operatorSelection(const AtCommand& c) {
    const QByteArray name = world_.radio.operatorName;
    switch (c.form) {
    case Form::Read: {
        // Unregistered: mode 0 alone, no operator.
        if (registrationState() != 1) {
            return Reply::ok({"+COPS: 0"});
        }
        const bool numeric = settings_.operatorFormat == 2;
        return Reply::ok({"+COPS: 0," + Number(settings_.operatorFormat) + "," +
                          Quoted(numeric ? OperatorCode : name)});
    }
    case Form::Test:
        return Reply::ok({"+COPS: (2," + Quoted(name) + "," + Quoted(name) + "," +
                          Quoted(OperatorCode) + "),,(0-4),(0-2)"});
    case Form::Set: {
        // AT+COPS=3,<format> only chooses how the operator is named.
        const auto arguments = SplitArguments(c.arguments);
        const auto format = Integer(arguments.value(1));
        // AT+COPS=3,2 switches to the numeric code; any other set form answers OK and changes
        // nothing.
        if (Integer(arguments.value(0)) == 3 && format && (*format == 0 || *format == 2)) {
            settings_.operatorFormat = *format;
        }
        return Reply::ok();
    }
    case Form::Action:
        break;
    }
    return Reply::ok();
}
