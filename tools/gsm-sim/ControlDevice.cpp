// Control commands of the device: its header form, the network, its settings and its state.

#include "ControlVerbs.h"
#include "HeaderForm.h"
#include "Simulator.h"

#include <QJsonArray>
#include <QJsonObject>

namespace control {

namespace {

// Signal accepts 0 through 31 plus the single value 99, so 32 through 98 and anything above 99 are
// refused.
constexpr int HighestSignal = 31;
constexpr int UnknownSignal = 99;

// Absent, and any value that matches no case, fall out of the switch to the lower-case word.
QString SimState(Radio::Sim sim) {
    switch (sim) {
    case Radio::Sim::Ready:
        return QStringLiteral("READY");
    case Radio::Sim::PinLocked:
        return QStringLiteral("SIM PIN");
    case Radio::Sim::PukLocked:
        return QStringLiteral("SIM PUK");
    case Radio::Sim::Absent:
        break;
    }
    return QStringLiteral("absent");
}

// Ira and any unmatched value both yield "IRA".
QString CharsetName(Charset charset) {
    switch (charset) {
    case Charset::Gsm:
        return QStringLiteral("GSM");
    case Charset::Ucs2:
        return QStringLiteral("UCS2");
    case Charset::Ira:
        break;
    }
    return QStringLiteral("IRA");
}

// The ignored map's byte-array keys become Latin-1 strings. A missing failureCode is written as
// JSON null rather than left out.
QJsonObject FaultsJson(const Faults& f) {
    QJsonObject ignored;
    for (auto it = f.ignored.cbegin(); it != f.ignored.cend(); ++it) {
        ignored.insert(QString::fromLatin1(it.key()), it.value());
    }
    return QJsonObject{
        {QStringLiteral("silence"), f.silentCommands},
        {QStringLiteral("noPrompt"), f.promptless},
        {QStringLiteral("sendErrors"), f.failingSends},
        {QStringLiteral("sendErrorCode"),
         f.failureCode ? QJsonValue(*f.failureCode) : QJsonValue()},
        {QStringLiteral("dropAnnounce"), f.droppedAnnouncements},
        {QStringLiteral("ignore"), ignored},
    };
}

// The indications become one comma-joined string in the order mode, mt, bm, ds, bfr, for example
// "2,1,0,0,0". Storage is listed as read, write, receive.
QJsonObject SettingsJson(const ModemSettings& s) {
    const Indications& n = s.indications;
    return QJsonObject{
        {QStringLiteral("echo"), s.echo},
        {QStringLiteral("textMode"), s.textMode},
        {QStringLiteral("charset"), CharsetName(s.charset)},
        {QStringLiteral("csdh"), s.showTextParameters},
        {QStringLiteral("indications"),
         QStringLiteral("%1,%2,%3,%4,%5").arg(n.mode).arg(n.mt).arg(n.bm).arg(n.ds).arg(n.bfr)},
        {QStringLiteral("storage"), QJsonArray{QString::fromLatin1(MemoryName(s.readMemory)),
                                               QString::fromLatin1(MemoryName(s.writeMemory)),
                                               QString::fromLatin1(MemoryName(s.receiveMemory))}},
    };
}

// Counts the occupied slots of each memory, not its capacity.
QJsonObject StoredJson(const Storages& storages) {
    const int sm = storages[Memory::Sm].used();
    const int me = storages[Memory::Me].used();
    return QJsonObject{{QStringLiteral("SM"), sm}, {QStringLiteral("ME"), me}};
}

} // namespace

// With no argument it only reports. An unknown name leaves the form unchanged, and the error lists
// every known name.
ControlReply Form(Simulator& sim, const Args& a) {
    if (!a.isEmpty()) {
        const auto form = HeaderFormNamed(a.at(0));
        if (!form) {
            return Err(QStringLiteral("form: one of ") +
                       HeaderFormNames().join(QStringLiteral(", ")));
        }
        sim.device().form = *form;
    }
    return Ok(HeaderFormName(sim.device().form));
}

ControlReply Coverage(Simulator& sim, const Args& a) {
    if (!a.isEmpty()) {
        const auto on = Switch(a.at(0));
        if (!on) {
            return Err(QStringLiteral("coverage [on|off]"));
        }
        // Coverage goes through setCoverage instead of writing radio().coverage, unlike Signal
        // below, which writes the field directly.
        sim.setCoverage(*on);
    }
    return Ok(sim.radio().coverage ? QStringLiteral("on") : QStringLiteral("off"));
}

// "signal 20" stores 20, "signal 99" stores 99, and "signal 45" or a non-number is refused and
// leaves the value unchanged.
ControlReply Signal(Simulator& sim, const Args& a) {
    if (!a.isEmpty()) {
        const auto rssi = Amount(a.at(0));
        if (!rssi || (*rssi > HighestSignal && *rssi != UnknownSignal)) {
            return Err(QStringLiteral("signal: 0..31, or 99 for unknown"));
        }
        sim.radio().signal = *rssi;
    }
    return Ok(QString::number(sim.radio().signal));
}

ControlReply ResetSettings(Simulator& sim, const Args&) {
    sim.resetSettings();
    return Ok();
}

ControlReply Echo(Simulator& sim, const Args& a) {
    if (!a.isEmpty()) {
        const auto on = Switch(a.at(0));
        if (!on) {
            return Err(QStringLiteral("echo [on|off]"));
        }
        sim.settings().echo = *on;
    }
    return Ok(sim.settings().echo ? QStringLiteral("on") : QStringLiteral("off"));
}

// echo, textMode and charset appear both at the top level and again inside settings. "stored" is
// the sum of the two counts in storedIn, so 3 in SM and 2 in ME give 5.
ControlReply Status(Simulator& sim, const Args&) {
    const Modem& modem = sim.modem();
    const Radio& radio = sim.radio();
    const ModemSettings& s = sim.settings();
    const QJsonObject stored = StoredJson(sim.storages());
    QJsonObject status{
        {QStringLiteral("online"), sim.isOnline()},
        {QStringLiteral("link"), sim.linkPath()},
        {QStringLiteral("device"), sim.devicePath()},
        {QStringLiteral("echo"), s.echo},
        {QStringLiteral("textMode"), s.textMode},
        {QStringLiteral("charset"), CharsetName(s.charset)},
        {QStringLiteral("settings"), SettingsJson(s)},
        {QStringLiteral("form"), HeaderFormName(sim.device().form)},
        {QStringLiteral("textEntry"),
         QJsonObject{{QStringLiteral("active"), modem.takesText()},
                     {QStringLiteral("destination"), modem.destination()},
                     {QStringLiteral("typed"), static_cast<int>(modem.typedSize())}}},
        {QStringLiteral("sim"), SimState(radio.sim)},
        {QStringLiteral("coverage"), radio.coverage},
        {QStringLiteral("signal"), radio.signal},
        {QStringLiteral("operator"), QString::fromLatin1(radio.operatorName)},
        {QStringLiteral("ringsLeft"), sim.ringsLeft()},
        {QStringLiteral("stored"),
         stored.value(QStringLiteral("SM")).toInt() + stored.value(QStringLiteral("ME")).toInt()},
        {QStringLiteral("storedIn"), stored},
        {QStringLiteral("sent"), static_cast<int>(sim.sent().size())},
        {QStringLiteral("latency"),
         QJsonObject{{QStringLiteral("command"), sim.latency().commandMs},
                     {QStringLiteral("send"), sim.latency().sendMs}}},
        {QStringLiteral("faults"), FaultsJson(sim.faults())},
    };
    // Json keeps the whole object on one line, so the reply is still one line.
    return Ok(Json(status));
}

} // namespace control
