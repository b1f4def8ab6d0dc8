/*
 * Answers the AT commands of a simulated GSM modem. execute looks a parsed command's name up in a
 * static table of member-function handlers. It refuses SIM-bound commands while the SIM is not
 * ready, and otherwise lets the handler build the Reply. Handlers read and change settings_, which
 * reset, ATZ and AT&F return to their start values. The AT+CMEE level shapes every +CME error, and
 * the AT+CSCS choice drives encode and decode of message text.
 */
#include "AtCommands.h"

#include "AtHelpers.h"
#include "base/GsmAlphabet.h"
#include "base/TextCoding.h"

#include <QSet>
#include <algorithm>

namespace {

using Form = AtCommand::Form;

// What the modem says about itself.
const QByteArray Manufacturer = "Telvora";
const QByteArray Model = "GSM-SIM";
const QByteArray Revision = QByteArray("gsm-sim ") + TELVORA_VERSION;
const QByteArray Imei = "490154203237518";
const QByteArray Imsi = "429011234567890";

// The texts of AT+CMEE=2.
const QHash<int, QByteArray> CmeReasons = {
    {CmeCode::OperationNotAllowed, "operation not allowed"},
    {CmeCode::SimNotInserted, "SIM not inserted"},
    {CmeCode::SimPinRequired, "SIM PIN required"},
    {CmeCode::SimPukRequired, "SIM PUK required"},
    {CmeCode::IncorrectPassword, "incorrect password"},
};

// Commands that read or write the SIM card: they fail while it is missing or locked.
const QSet<QByteArray> NeedSim = {"+CIMI", "+CSCA", "+CPMS", "+CMGS", "+CMGR", "+CMGL", "+CMGD"};

// True for "S" followed by one or more digits, such as "S7"; a bare "S" is not a register. Names
// arrive upper-cased, so "s7" matches too.
bool IsSRegister(const QByteArray& name) {
    return name.size() > 1 && name.at(0) == 'S' &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A fixed piece of identification, answered to the action form.
Reply Identification(const AtCommand& c, const QByteArray& text) {
    // Only the action form (AT+CGMI) returns the text; the read, test and set forms get a bare OK.
    return c.form == Form::Action ? Reply::ok({text}) : Reply::ok();
}

} // namespace

// start_ stays untouched so reset can restore it. World holds references, so the storages, radio,
// faults and device traits must outlive this object.
AtCommands::AtCommands(World world, ModemSettings startSettings, Hooks hooks)
    : world_(world), start_(std::move(startSettings)), hooks_(std::move(hooks)), settings_(start_) {
}

// nextReference_ keeps counting, and the storages and radio are left as they are.
void AtCommands::reset() {
    settings_ = start_;
    buffered_.clear();
}

// Built once on first use. Keys are upper case because the parser upper-cases every name. A name
// missing here, such as D, falls through to the S-register check and then to ERROR.
const QHash<QByteArray, AtCommands::Handler>& AtCommands::Handlers() {
    static const QHash<QByteArray, Handler> handlers = {
        {"E", &AtCommands::echo},
        {"V", &AtCommands::verbose},
        {"Q", &AtCommands::accept},
        {"X", &AtCommands::accept},
        {"&C", &AtCommands::accept},
        {"&D", &AtCommands::accept},
        {"&W", &AtCommands::accept},
        {"Z", &AtCommands::resetSettings},
        {"&F", &AtCommands::resetSettings},
        {"H", &AtCommands::hangUp},
        {"+CHUP", &AtCommands::hangUp},
        {"I", &AtCommands::information},
        {"+CGMI", &AtCommands::manufacturer},
        {"+GMI", &AtCommands::manufacturer},
        {"+CGMM", &AtCommands::model},
        {"+GMM", &AtCommands::model},
        {"+CGMR", &AtCommands::revision},
        {"+GMR", &AtCommands::revision},
        {"+CGSN", &AtCommands::serialNumber},
        {"+GSN", &AtCommands::serialNumber},
        {"+CIMI", &AtCommands::subscriber},
        {"+CPIN", &AtCommands::pin},
        {"+CSQ", &AtCommands::signalQuality},
        {"+CREG", &AtCommands::registration},
        {"+COPS", &AtCommands::operatorSelection},
        {"+CMEE", &AtCommands::errorReports},
        {"+CFUN", &AtCommands::functionality},
        {"+CSMS", &AtCommands::messageService},
        {"+CMGF", &AtCommands::messageFormat},
        {"+CSCS", &AtCommands::characterSet},
        {"+CSMP", &AtCommands::textParameters},
        {"+CSDH", &AtCommands::showTextParameters},
        {"+CNMI", &AtCommands::indications},
        {"+CSCA", &AtCommands::serviceCentre},
        {"+CPMS", &AtCommands::storage},
        {"+CMGS", &AtCommands::send},
        {"+CMGR", &AtCommands::read},
        {"+CMGL", &AtCommands::list},
        {"+CMGD", &AtCommands::remove},
    };
    return handlers;
}

Reply AtCommands::execute(const AtCommand& command) {
    const auto& handlers = Handlers();
    if (const auto it = handlers.constFind(command.name); it != handlers.cend()) {
        // Test forms skip the SIM check, so AT+CMGS=? answers even with the SIM locked. A set form
        // of AT+CMGS instead gets the SIM PIN required error in the current AT+CMEE form.
        if (command.form != Form::Test && NeedSim.contains(command.name)) {
            if (auto refusal = simUnavailable()) {
                return *refusal;
            }
        }
        return (this->*it.value())(command);
    }
    // S registers are not stored: ATS7=30 answers OK and ATS7? still reads "000".
    if (IsSRegister(command.name)) {
        return command.form == Form::Read ? Reply::ok({"000"}) : Reply::ok();
    }
    return Reply::error();
}

// Level 0 gives plain ERROR, level 2 gives the code with its text from CmeReasons, and any other
// level gives the code alone.
Reply AtCommands::meError(int code) const {
    switch (settings_.errorReports) {
    case 0:
        return Reply::error();
    case 2:
        return Reply::cme(code, CmeReasons.value(code));
    default:
        return Reply::cme(code);
    }
}

std::optional<Reply> AtCommands::simUnavailable() const {
    switch (world_.radio.sim) {
    case Radio::Sim::Ready:
        return std::nullopt;
    case Radio::Sim::PinLocked:
        return meError(CmeCode::SimPinRequired);
    case Radio::Sim::PukLocked:
        return meError(CmeCode::SimPukRequired);
    case Radio::Sim::Absent:
        return meError(CmeCode::SimNotInserted);
    }
    return std::nullopt;
}

// IRA keeps each character below 0x80 and writes '?' for any other, so "café" becomes "caf?".
QByteArray AtCommands::encode(const QString& text) const {
    switch (settings_.charset) {
    case Charset::Gsm:
        return ToGsm(text);
    case Charset::Ucs2:
        return ToUcs2Hex(text);
    case Charset::Ira:
        break;
    }
    QByteArray out;
    for (const QChar c : text) {
        out += c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?';
    }
    return out;
}

// UCS2 input that is not valid hex decodes to an empty string; IRA bytes from 0x80 up become '?'.
QString AtCommands::decode(const QByteArray& bytes) const {
    switch (settings_.charset) {
    case Charset::Gsm:
        return FromGsm(bytes);
    case Charset::Ucs2:
        return FromUcs2Hex(bytes).value_or(QString());
    case Charset::Ira:
        break;
    }
    QString out;
    for (const char b : bytes) {
        out += static_cast<unsigned char>(b) < 0x80 ? QLatin1Char(b) : QLatin1Char('?');
    }
    return out;
}

// The bare action form ATE has no argument, so it turns echo off like ATE0. ATE2, or a read or
// test form, gets ERROR and leaves echo unchanged.
Reply AtCommands::echo(const AtCommand& c) {
    if (c.form == Form::Action || c.arguments == "0" || c.arguments == "1") {
        settings_.echo = c.arguments == "1";
        return Reply::ok();
    }
    return Reply::error();
}

// Only verbose results are spoken here.
Reply AtCommands::verbose(const AtCommand& c) {
    // Nothing is stored: ATV1 gives OK, while ATV0, a bare ATV and any read or test form give
    // ERROR.
    return c.arguments == "1" ? Reply::ok() : Reply::error();
}

Reply AtCommands::accept(const AtCommand&) {
    return Reply::ok();
}

Reply AtCommands::resetSettings(const AtCommand&) {
    reset();
    return Reply::ok();
}

Reply AtCommands::hangUp(const AtCommand&) {
    if (hooks_.hangUp) {
        hooks_.hangUp();
    }
    return Reply::ok();
}

Reply AtCommands::information(const AtCommand&) {
    return Reply::ok({Manufacturer, Model, "Revision: " + Revision});
}

Reply AtCommands::manufacturer(const AtCommand& c) {
    return Identification(c, Manufacturer);
}
Reply AtCommands::model(const AtCommand& c) {
    return Identification(c, Model);
}
Reply AtCommands::revision(const AtCommand& c) {
    return Identification(c, Revision);
}
Reply AtCommands::serialNumber(const AtCommand& c) {
    return Identification(c, Imei);
}
Reply AtCommands::subscriber(const AtCommand& c) {
    return Identification(c, Imsi);
}

Reply AtCommands::errorReports(const AtCommand& c) {
    // A set outside 0..2 gives ERROR and leaves the level unchanged, and with it the form of later
    // errors.
    return NumericSetting(c, "+CMEE", settings_.errorReports, 0, 2);
}

Reply AtCommands::functionality(const AtCommand& c) {
    // Nothing is stored: reads always report 1, and set forms answer OK without effect.
    if (c.form == Form::Read) {
        return Reply::ok({"+CFUN: 1"});
    }
    return c.form == Form::Test ? Reply::ok({"+CFUN: (0,1),(0,1)"}) : Reply::ok();
}

Reply AtCommands::characterSet(const AtCommand& c) {
    static const QList<QPair<QByteArray, Charset>> names = {
        {"GSM", Charset::Gsm}, {"IRA", Charset::Ira}, {"UCS2", Charset::Ucs2}};
    // The action form matches neither the read test nor the set test in the loop, so it ends in
    // ERROR.
    if (c.form == Form::Test) {
        return Reply::ok({R"(+CSCS: ("GSM","IRA","UCS2"))"});
    }
    for (const auto& [name, charset] : names) {
        if (c.form == Form::Read && settings_.charset == charset) {
            return Reply::ok({"+CSCS: " + Quoted(name)});
        }
        // Compared in upper case after unquoting, so AT+CSCS="ucs2" selects UCS2. An unquoted
        // AT+CSCS=GSM becomes "" and gets ERROR.
        if (c.form == Form::Set && Unquoted(c.arguments).value_or("").toUpper() == name) {
            settings_.charset = charset;
            return Reply::ok();
        }
    }
    return Reply::error();
}
