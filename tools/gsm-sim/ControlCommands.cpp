/*
 * Turns one control line into an action on the Simulator. RunControl splits the line into words
 * and finds the verb by its exact name in the Verbs table. It checks the argument count against
 * the verb's bounds and calls its run function, whose ControlReply line() renders as "OK ..." or
 * "ERR ...". The same table feeds the help verb and ControlUsage, so an entry there is dispatched
 * and listed at once. The helpers in namespace control parse counts and on/off words for the
 * verbs.
 */
#include "ControlCommands.h"

#include "ControlVerbs.h"
#include "Escapes.h"
#include "Simulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace control {

QString Json(const QJsonValue& value) {
    // Anything that is not an array goes through toObject, so a value that is not an object is
    // written as an empty object.
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

std::optional<int> Amount(const QString& word) {
    bool ok = false;
    const int value = word.toInt(&ok);
    // Accepts only whole numbers from 0: "-1", "2.5" and "" fail.
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

ControlReply NotAmount(const QString& word) {
    return Err(QStringLiteral("not a whole number from 0: ") + word);
}

std::optional<bool> Switch(const QString& word) {
    // Case-sensitive: "On" is neither value.
    if (word == QLatin1String("on") || word == QLatin1String("off")) {
        return word == QLatin1String("on");
    }
    return std::nullopt;
}

} // namespace control

namespace {

using namespace control;
using Run = ControlReply (*)(Simulator&, const Args&);

constexpr int DefaultRingIntervalMs = 3000;
const QByteArray DefaultGarbage("\xFF\x00~\x13#\x80\r\xFEq", 9);
const char* const FaultUsage = "fault silence N | no-prompt N | send-error N [CODE] | "
                               "drop-announce N | ignore COMMAND N | clear";

// One control verb: its name, plus the argument synopsis and purpose shown by help and
// ControlUsage. minArgs and maxArgs are checked by RunControl before run is called, so run may
// index within them.
struct Verb {
    const char* name;
    const char* arguments;
    const char* purpose;
    int minArgs;
    int maxArgs;
    Run run;
};

ControlReply Ring(Simulator& sim, const Args& a) {
    // Defaults fill in missing words: "ring" rings once at 3000 ms, and "ring 2" rings twice at
    // 3000 ms.
    const auto count = Amount(a.value(0, QStringLiteral("1")));
    const auto interval = Amount(a.value(1, QString::number(DefaultRingIntervalMs)));
    if (!count || !interval) {
        return NotAmount(a.join(QLatin1Char(' ')));
    }
    sim.ring(*count, *interval);
    return Ok();
}

ControlReply SetLatency(Simulator& sim, const Args& a) {
    // The amount is checked first, so "latency foo x" reports the bad number rather than the
    // usage.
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

// The faults that take a count alone, and what each counts.
const QList<QPair<QString, int Faults::*>>& CountedFaults() {
    // Pointers to members, so Fault can set the named counter through faults.*field.
    static const QList<QPair<QString, int Faults::*>> faults = {
        {QStringLiteral("silence"), &Faults::silentCommands},
        {QStringLiteral("no-prompt"), &Faults::promptless},
        {QStringLiteral("drop-announce"), &Faults::droppedAnnouncements},
    };
    return faults;
}

ControlReply Fault(Simulator& sim, const Args& a) {
    Faults& faults = sim.faults();
    const QString& kind = a.at(0);
    // Assigning a default Faults resets every fault at once, ignored commands included.
    if (kind == QLatin1String("clear") && a.size() == 1) {
        faults = Faults{};
        return Ok();
    }
    if (kind == QLatin1String("ignore") && a.size() == 3) {
        const auto count = Amount(a.at(2));
        if (!count || a.at(1).isEmpty()) {
            return NotAmount(a.at(2));
        }
        // Upper-cased to match the names the parser produces.
        faults.ignored.insert(a.at(1).toLatin1().toUpper(), *count);
        return Ok();
    }
    // A missing count reads as "" and fails, so a bare "fault silence" answers "not a whole number
    // from 0: ".
    const auto count = Amount(a.value(1));
    if (!count) {
        return NotAmount(a.value(1));
    }
    for (const auto& [name, field] : CountedFaults()) {
        // Counted faults take exactly two words; extra words fall through to the usage error.
        if (kind == name && a.size() == 2) {
            faults.*field = *count;
            return Ok();
        }
    }
    if (kind == QLatin1String("send-error")) {
        // The code is optional. Without it failureCode is cleared, so "send-error 2" after
        // "send-error 2 500" drops the code.
        const auto code = a.size() > 2 ? Amount(a.at(2)) : std::nullopt;
        if (a.size() > 2 && !code) {
            return NotAmount(a.at(2));
        }
        faults.failingSends = *count;
        faults.failureCode = code;
        return Ok();
    }
    return Err(QString::fromLatin1(FaultUsage));
}

ControlReply Garbage(Simulator& sim, const Args& a) {
    // A given argument is converted to Latin-1, one byte per character.
    sim.emitGarbage(a.isEmpty() ? DefaultGarbage : a.at(0).toLatin1());
    return Ok();
}

ControlReply Unplug(Simulator& sim, const Args& a) {
    // With no argument, -1 is passed to unplug; a given delay must be a whole number from 0.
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

ControlReply Ping(Simulator&, const Args&) {
    return Ok(QStringLiteral("pong"));
}

ControlReply Quit(Simulator&, const Args&) {
    return {true, QStringLiteral("bye"), true};
}

// Declared ahead because Verbs lists it while it walks Verbs.
ControlReply Help(Simulator&, const Args&);

const QList<Verb>& Verbs() {
    // Names are matched exactly and the first match wins; this order is the order in which help
    // and ControlUsage list the verbs.
    static const QList<Verb> verbs = {
        {"inject", "SENDER TEXT [at=yy/MM/dd,hh:mm:ss+zz] [read] [mem=SM|ME] [ucs2]",
         "a message arrives: stored and announced as AT+CPMS and AT+CNMI say;\n"
         "      replies its index (0: handed over with +CMT, not stored)",
         2, 6, Inject},
        {"store-outgoing", "NUMBER TEXT [sent|unsent] [mem=SM|ME]",
         "a stored outgoing message (STO SENT, or STO UNSENT) in SM or ME; replies its index", 2, 4,
         StoreOutgoing},
        {"ring", "[COUNT [INTERVAL_MS]]", "an incoming call: RING COUNT times (1) until ATH", 0, 2,
         Ring},
        {"latency", "command|send MS", "delay before every command's answer / a message's result",
         2, 2, SetLatency},
        {"fault", FaultUsage,
         "the next N command lines get no echo and no answer;\n"
         "      the next N AT+CMGS get no prompt (ESC cancels);\n"
         "      the next N messages get ERROR (or +CMS ERROR: CODE) after their text;\n"
         "      the next N arrivals are stored but not announced;\n"
         "      the next N command lines beginning with COMMAND are echoed, never answered",
         1, 3, Fault},
        {"form", "[standard|no-alpha|spaced|blank-time]",
         "how message headers are written: set it, or show it", 0, 1, Form},
        {"coverage", "[on|off]", "the network: registered, or searching (sends fail: 331)", 0, 1,
         Coverage},
        {"signal", "[N]", "the signal AT+CSQ reports: 0..31, 99 unknown", 0, 1, Signal},
        {"reset-settings", "",
         "a SIM swap or modem reset: CNMI, CSDH, CMGF, CSCS, CPMS... back to their start values", 0,
         0, ResetSettings},
        {"garbage", "[BYTES]", "write bytes to the line now (default: a few noisy bytes)", 0, 1,
         Garbage},
        {"unplug", "[REOPEN_MS]",
         "the line goes away (link removed); back after REOPEN_MS on a new device", 0, 1, Unplug},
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

QString Command(const Verb& verb) {
    // Trimmed so that a verb without arguments reads "ping", not "ping ".
    return (QLatin1String(verb.name) + QLatin1Char(' ') + QLatin1String(verb.arguments)).trimmed();
}

ControlReply Help(Simulator&, const Args&) {
    QStringList names;
    for (const Verb& verb : Verbs()) {
        names << Command(verb);
    }
    return Ok(names.join(QStringLiteral("; ")));
}

} // namespace

QString ControlReply::line() const {
    // The form the client parses, such as "OK", "OK pong" or "ERR unknown command: x".
    const QString status = ok ? QStringLiteral("OK") : QStringLiteral("ERR");
    return text.isEmpty() ? status : status + QLatin1Char(' ') + text;
}

ControlReply RunControl(Simulator& simulator, const QString& line) {
    // SplitWords gives nothing for a bad quote or escape and an empty list for a blank line; both
    // are reported before any lookup.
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
        // An argument count out of bounds answers with the verb's synopsis, such as "usage: ring
        // [COUNT [INTERVAL_MS]]", without calling run.
        if (args.size() < verb.minArgs || args.size() > verb.maxArgs) {
            return Err(QStringLiteral("usage: %1").arg(Command(verb)));
        }
        return verb.run(simulator, args);
    }
    return Err(QStringLiteral("unknown command: ") + words->first());
}

QString ControlUsage() {
    QString out;
    for (const Verb& verb : Verbs()) {
        // Each verb takes two lines, with the purpose indented six spaces. Multi-line purposes
        // carry their own six-space indent after each newline, so their lines stay aligned.
        out += QStringLiteral("  %1\n      %2\n").arg(Command(verb), QLatin1String(verb.purpose));
    }
    return out;
}
