#include "ControlCommands.h"

#include "Escapes.h"
#include "Simulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace {

using Args = QStringList;
using Run = ControlReply (*)(Simulator&, const Args&);

constexpr int DefaultRingIntervalMs = 3000;
const QByteArray DefaultGarbage("\xFF\x00~\x13#\x80\r\xFEq", 9);

struct Verb {
    const char* name;
    const char* arguments;
    const char* purpose;
    int minArgs;
    int maxArgs;
    Run run;
};

ControlReply Ok(const QString& text = {}) {
    return {true, text, false};
}
ControlReply Err(const QString& text) {
    return {false, text, false};
}

QString Json(const QJsonValue& value) {
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

// A count or a time in milliseconds: a whole number from 0.
std::optional<int> Amount(const QString& word) {
    bool ok = false;
    const int value = word.toInt(&ok);
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

ControlReply NotAmount(const QString& word) {
    return Err(QStringLiteral("not a whole number from 0: ") + word);
}

ControlReply Inject(Simulator& sim, const Args& a) {
    StoredMessage message{a.at(0), a.at(1), ServiceCentreTime(QDateTime::currentDateTimeUtc()),
                          false};
    if (message.sender.isEmpty() || message.sender.contains(QLatin1Char('"'))) {
        return Err(QStringLiteral("a sender is a number or name without quotes"));
    }
    for (const QString& option : a.mid(2)) {
        if (option == QLatin1String("read")) {
            message.read = true;
        } else if (option.startsWith(QLatin1String("at=")) && IsServiceCentreTime(option.mid(3))) {
            message.timestamp = option.mid(3);
        } else {
            return Err(QStringLiteral("unknown option (read, at=yy/MM/dd,hh:mm:ss+zz): ") + option);
        }
    }
    const auto index = sim.inject(message);
    return index ? Ok(QString::number(*index)) : Err(QStringLiteral("storage full"));
}

ControlReply Ring(Simulator& sim, const Args& a) {
    const auto count = Amount(a.value(0, QStringLiteral("1")));
    const auto interval = Amount(a.value(1, QString::number(DefaultRingIntervalMs)));
    if (!count || !interval) {
        return NotAmount(a.join(QLatin1Char(' ')));
    }
    sim.ring(*count, *interval);
    return Ok();
}

ControlReply SetLatency(Simulator& sim, const Args& a) {
    const auto ms = Amount(a.at(1));
    if (!ms) {
        return NotAmount(a.at(1));
    }
    if (a.at(0) == QLatin1String("command")) {
        sim.latency().commandMs = *ms;
    } else if (a.at(0) == QLatin1String("send")) {
        sim.latency().sendMs = *ms;
    } else {
        return Err(QStringLiteral("latency command|send MS"));
    }
    return Ok();
}

ControlReply Fault(Simulator& sim, const Args& a) {
    Faults& faults = sim.faults();
    const QString& kind = a.at(0);
    if (kind == QLatin1String("clear")) {
        faults = Faults{};
        return Ok();
    }
    const auto count = Amount(a.value(1));
    if (!count) {
        return NotAmount(a.value(1));
    }
    if (kind == QLatin1String("silence") && a.size() == 2) {
        faults.silentCommands = *count;
    } else if (kind == QLatin1String("no-prompt") && a.size() == 2) {
        faults.promptless = *count;
    } else if (kind == QLatin1String("send-error")) {
        const auto code = a.size() > 2 ? Amount(a.at(2)) : std::nullopt;
        if (a.size() > 2 && !code) {
            return NotAmount(a.at(2));
        }
        faults.failingSends = *count;
        faults.failureCode = code;
    } else {
        return Err(QStringLiteral("fault silence N | no-prompt N | send-error N [CODE] | clear"));
    }
    return Ok();
}

ControlReply Garbage(Simulator& sim, const Args& a) {
    sim.emitGarbage(a.isEmpty() ? DefaultGarbage : a.at(0).toLatin1());
    return Ok();
}

ControlReply Unplug(Simulator& sim, const Args& a) {
    const auto reopen = a.isEmpty() ? std::optional<int>(-1) : Amount(a.at(0));
    if (!reopen) {
        return NotAmount(a.at(0));
    }
    sim.unplug(*reopen);
    return Ok();
}

ControlReply Plug(Simulator& sim, const Args&) {
    QString error;
    return sim.plug(&error) ? Ok() : Err(error);
}

ControlReply Sent(Simulator& sim, const Args&) {
    QJsonArray list;
    for (const SentMessage& m : sim.sent()) {
        list.append(QJsonObject{{QStringLiteral("reference"), m.reference},
                                {QStringLiteral("number"), m.number},
                                {QStringLiteral("text"), m.text},
                                {QStringLiteral("time"), IsoTime(m.time)}});
    }
    return Ok(Json(list));
}

ControlReply Store(Simulator& sim, const Args&) {
    QJsonArray list;
    for (const int index : sim.store().indices()) {
        const StoredMessage& m = *sim.store().find(index);
        list.append(QJsonObject{{QStringLiteral("index"), index},
                                {QStringLiteral("status"), m.read ? QStringLiteral("REC READ")
                                                                  : QStringLiteral("REC UNREAD")},
                                {QStringLiteral("sender"), m.sender},
                                {QStringLiteral("text"), m.text},
                                {QStringLiteral("timestamp"), m.timestamp}});
    }
    return Ok(Json(list));
}

ControlReply Echo(Simulator& sim, const Args& a) {
    if (!a.isEmpty()) {
        if (a.at(0) != QLatin1String("on") && a.at(0) != QLatin1String("off")) {
            return Err(QStringLiteral("echo [on|off]"));
        }
        sim.settings().echo = a.at(0) == QLatin1String("on");
    }
    return Ok(sim.settings().echo ? QStringLiteral("on") : QStringLiteral("off"));
}

ControlReply Status(Simulator& sim, const Args&) {
    const Faults& f = sim.faults();
    const QJsonValue code = f.failureCode ? QJsonValue(*f.failureCode) : QJsonValue();
    return Ok(Json(QJsonObject{
        {QStringLiteral("online"), sim.isOnline()},
        {QStringLiteral("link"), sim.linkPath()},
        {QStringLiteral("device"), sim.devicePath()},
        {QStringLiteral("echo"), sim.settings().echo},
        {QStringLiteral("textMode"), sim.settings().textMode},
        {QStringLiteral("charset"),
         sim.settings().charset == Charset::Gsm ? QStringLiteral("GSM") : QStringLiteral("IRA")},
        {QStringLiteral("ringsLeft"), sim.ringsLeft()},
        {QStringLiteral("stored"), sim.store().used()},
        {QStringLiteral("sent"), static_cast<int>(sim.sent().size())},
        {QStringLiteral("latency"),
         QJsonObject{{QStringLiteral("command"), sim.latency().commandMs},
                     {QStringLiteral("send"), sim.latency().sendMs}}},
        {QStringLiteral("faults"), QJsonObject{{QStringLiteral("silence"), f.silentCommands},
                                               {QStringLiteral("noPrompt"), f.promptless},
                                               {QStringLiteral("sendErrors"), f.failingSends},
                                               {QStringLiteral("sendErrorCode"), code}}},
    }));
}

ControlReply Ping(Simulator&, const Args&) {
    return Ok(QStringLiteral("pong"));
}

ControlReply Quit(Simulator&, const Args&) {
    return {true, QStringLiteral("bye"), true};
}

ControlReply Help(Simulator&, const Args&);

const QList<Verb>& Verbs() {
    static const QList<Verb> verbs = {
        {"inject", "SENDER TEXT [at=yy/MM/dd,hh:mm:ss+zz] [read]",
         "store a received message and announce it with +CMTI; replies its index", 2, 4, Inject},
        {"ring", "[COUNT [INTERVAL_MS]]", "an incoming call: RING COUNT times (1) until ATH", 0, 2,
         Ring},
        {"latency", "command|send MS", "delay before every command's answer / a message's result",
         2, 2, SetLatency},
        {"fault", "silence N | no-prompt N | send-error N [CODE] | clear",
         "the next N command lines get no echo and no answer;\n"
         "      the next N AT+CMGS get no prompt (ESC cancels);\n"
         "      the next N messages get ERROR (or +CMS ERROR: CODE) after their text",
         1, 3, Fault},
        {"garbage", "[BYTES]", "write bytes to the line now (default: a few noisy bytes)", 0, 1,
         Garbage},
        {"unplug", "[REOPEN_MS]", "the line goes away (link removed); back after REOPEN_MS", 0, 1,
         Unplug},
        {"plug", "", "bring the line back now", 0, 0, Plug},
        {"sent", "", "the messages sent, as JSON", 0, 0, Sent},
        {"store", "", "the messages stored, as JSON", 0, 0, Store},
        {"echo", "[on|off]", "the modem's echo: set it, or show it", 0, 1, Echo},
        {"status", "", "the modem's state, as JSON", 0, 0, Status},
        {"ping", "", "replies pong", 0, 0, Ping},
        {"help", "", "this list", 0, 0, Help},
        {"quit", "", "end the simulator", 0, 0, Quit},
    };
    return verbs;
}

ControlReply Help(Simulator&, const Args&) {
    QStringList names;
    for (const Verb& verb : Verbs()) {
        names << (QString::fromLatin1(verb.name) + QLatin1Char(' ') + QLatin1String(verb.arguments))
                     .trimmed();
    }
    return Ok(names.join(QStringLiteral("; ")));
}

} // namespace

QString ControlReply::line() const {
    const QString status = ok ? QStringLiteral("OK") : QStringLiteral("ERR");
    return text.isEmpty() ? status : status + QLatin1Char(' ') + text;
}

ControlReply RunControl(Simulator& simulator, const QString& line) {
    const auto words = SplitWords(line);
    if (!words) {
        return Err(QStringLiteral("unbalanced quote or malformed escape"));
    }
    if (words->isEmpty()) {
        return Err(QStringLiteral("empty command"));
    }
    for (const Verb& verb : Verbs()) {
        if (words->first() != QLatin1String(verb.name)) {
            continue;
        }
        const Args args = words->mid(1);
        if (args.size() < verb.minArgs || args.size() > verb.maxArgs) {
            return Err(QStringLiteral("usage: %1 %2")
                           .arg(QLatin1String(verb.name), QLatin1String(verb.arguments)));
        }
        return verb.run(simulator, args);
    }
    return Err(QStringLiteral("unknown command: ") + words->first());
}

QString ControlUsage() {
    QString out;
    for (const Verb& verb : Verbs()) {
        const QString command =
            (QLatin1String(verb.name) + QLatin1Char(' ') + QLatin1String(verb.arguments)).trimmed();
        out += QStringLiteral("  %1\n      %2\n").arg(command, QLatin1String(verb.purpose));
    }
    return out;
}
