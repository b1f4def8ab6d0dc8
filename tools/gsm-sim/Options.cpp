/*
 * Reads the simulator's command line into Options. Specs lists every option once and ParseOptions
 * registers them, checks the two required paths, then runs the readers in order: capacities,
 * preloads, device traits, radio. Each reader writes into SimulatorOptions and, on a bad value,
 * reports it through Fail and returns false; the && chain stops at the first failure, so later
 * options are then not read. Options left unset keep the defaults SimulatorOptions starts with.
 */
#include "Options.h"

#include "Escapes.h"
#include "HeaderForm.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

// The options, each with its value's name (none for a switch) and its help.
struct OptionSpec {
    const char* name;
    // Null makes the option a switch without a value.
    const char* value;
    const char* help;
};

// Built once and kept for the life of the process.
const QList<OptionSpec>& Specs() {
    static const QList<OptionSpec> specs = {
        {"link", "PATH", "Path of the link to the line's device."},
        {"control", "PATH", "Path of the control socket."},
        {"sent-log", "FILE", "Log of the messages sent."},
        {"transcript", "FILE", "Transcript of every byte on the line."},
        {"preload", "[MEM:]SENDER:TEXT",
         "A received message stored before start (repeatable); MEM is SM (the default) or ME, "
         "TEXT takes escapes."},
        {"preload-sent", "[MEM:]NUMBER:TEXT", "A stored outgoing message, STO SENT (repeatable)."},
        {"preload-unsent", "[MEM:]NUMBER:TEXT",
         "A stored outgoing message, STO UNSENT (repeatable)."},
        {"capacity", "N", "Places in the SIM's storage, SM (30)."},
        {"me-capacity", "N", "Places in the phone's storage, ME (100)."},
        {"storage", "MEM[,MEM[,MEM]]",
         "The storages at start, as AT+CPMS sets them: read, write, arrivals (SM,SM,SM)."},
        {"form", "NAME",
         "How headers of messages are written: standard, no-alpha, spaced, "
         "blank-time (standard)."},
        {"csdh-length", "chars|octets",
         "The AT+CSDH=1 length of a UCS2 body shown as hex: its hex characters, or the octets "
         "they stand for (octets)."},
        {"indications", "on|off",
         "New-message indications at start: on is AT+CNMI=2,1,0,0,0, off is 0,0,0,0,0 (on)."},
        {"pin", "CODE", "The SIM is locked until AT+CPIN=\"CODE\"."},
        {"no-sim", nullptr, "No SIM card in the modem."},
        {"operator", "NAME", "The network operator's name (NT)."},
    };
    return specs;
}

QCommandLineOption MakeOption(const OptionSpec& spec) {
    const QString name = QString::fromLatin1(spec.name);
    const QString help = QString::fromLatin1(spec.help);
    return spec.value == nullptr ? QCommandLineOption(name, help)
                                 : QCommandLineOption(name, help, QString::fromLatin1(spec.value));
}

// Returns false so a reader can report and fail in one statement.
bool Fail(const QString& why) {
    QTextStream(stderr) << "gsm-sim: " << why << '\n';
    return false;
}

std::optional<int> PositiveNumber(const QString& text) {
    bool ok = false;
    // Rejects non-numbers, overflow, zero and negatives.
    const int value = text.toInt(&ok);
    return ok && value >= 1 ? std::optional<int>(value) : std::nullopt;
}

// "[MEM:]NUMBER:TEXT" into its memory, number and unescaped text.
std::optional<Preloaded> ParseStored(QString value, bool received, bool sent) {
    Memory memory = Memory::Sm;
    const qsizetype first = value.indexOf(QLatin1Char(':'));
    // The prefix is a memory only if it comes before the first colon and names SM or ME in any
    // case: "me:+977:hi" goes to ME as "+977:hi", while "+977:hi" stays in SM. With no colon,
    // left(-1) is the whole value and first > 0 rejects it.
    if (const auto named = MemoryNamed(value.left(first).toLatin1()); first > 0 && named) {
        memory = *named;
        value = value.mid(first + 1);
    }
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    const auto text = Unescape(value.mid(colon + 1));
    // An empty number (colon at 0), no colon, or a text Unescape refuses fails; the text itself
    // may hold further colons.
    if (colon <= 0 || !text) {
        return std::nullopt;
    }
    const QString number = value.left(colon);
    // Received preloads get the current time in the service centre's zone as their stamp.
    const StoredMessage message =
        received
            ? ReceivedMessage(number, *text, ServiceCentreTime(QDateTime::currentDateTimeUtc()))
            : OutgoingMessage(number, *text, sent);
    return Preloaded{message, memory};
}

bool ReadPreloads(const QCommandLineParser& parser, SimulatorOptions& out) {
    struct Kind {
        const char* option;
        bool received;
        bool sent;
    };
    // The preloads keep this order: every --preload, then --preload-sent, then --preload-unsent,
    // each as given on the command line.
    for (const Kind& kind : {Kind{"preload", true, false}, Kind{"preload-sent", false, true},
                             Kind{"preload-unsent", false, false}}) {
        const QString option = QString::fromLatin1(kind.option);
        for (const QString& value : parser.values(option)) {
            const auto stored = ParseStored(value, kind.received, kind.sent);
            if (!stored) {
                // The first bad value stops the whole parse.
                return Fail(
                    QStringLiteral("--%1 takes [MEM:]NUMBER:TEXT, not %2").arg(option, value));
            }
            out.preload << *stored;
        }
    }
    return true;
}

bool ReadStorage(const QString& value, ModemSettings& settings) {
    const QStringList names = value.split(QLatin1Char(','));
    QList<Memory> memories;
    for (const QString& name : names) {
        const auto memory = MemoryNamed(name.toLatin1());
        // More than three names, or any name that is not a memory, fails.
        if (!memory || names.size() > 3) {
            return Fail(QStringLiteral("--storage takes MEM[,MEM[,MEM]] of SM and ME, not ") +
                        value);
        }
        memories << *memory;
    }
    // split always yields at least one name, so at(0) exists; missing later ones keep what
    // settings had: "ME" changes the read memory alone.
    settings.readMemory = memories.at(0);
    settings.writeMemory = memories.value(1, settings.writeMemory);
    settings.receiveMemory = memories.value(2, settings.receiveMemory);
    return true;
}

bool ReadDevice(const QCommandLineParser& parser, SimulatorOptions& out) {
    if (parser.isSet(QStringLiteral("form"))) {
        const auto form = HeaderFormNamed(parser.value(QStringLiteral("form")));
        if (!form) {
            return Fail(QStringLiteral("--form takes one of ") +
                        HeaderFormNames().join(QStringLiteral(", ")));
        }
        out.device.form = *form;
    }
    // Unset gives an empty value, which keeps the default octets.
    const QString length = parser.value(QStringLiteral("csdh-length"));
    if (length == QLatin1String("chars")) {
        out.device.ucs2Length = DeviceTraits::Length::Characters;
    } else if (!length.isEmpty() && length != QLatin1String("octets")) {
        return Fail(QStringLiteral("--csdh-length takes chars or octets"));
    }
    const QString indications = parser.value(QStringLiteral("indications"));
    if (indications == QLatin1String("off")) {
        // off zeroes every field, so indications start kept in the modem's buffer.
        out.settings.indications = Indications{0, 0, 0, 0, 0};
    } else if (!indications.isEmpty() && indications != QLatin1String("on")) {
        return Fail(QStringLiteral("--indications takes on or off"));
    }
    const QString storage = parser.value(QStringLiteral("storage"));
    // An empty value keeps the default storages.
    return storage.isEmpty() || ReadStorage(storage, out.settings);
}

bool ReadRadio(const QCommandLineParser& parser, Radio& radio) {
    if (parser.isSet(QStringLiteral("pin"))) {
        radio.pin = parser.value(QStringLiteral("pin")).toLatin1();
        // --pin with an empty value is refused instead of locking the SIM with an empty code.
        if (radio.pin.isEmpty()) {
            return Fail(QStringLiteral("--pin takes a code"));
        }
        radio.sim = Radio::Sim::PinLocked;
    }
    // Checked after --pin, so --no-sim wins: the SIM is absent, with the code still stored.
    if (parser.isSet(QStringLiteral("no-sim"))) {
        radio.sim = Radio::Sim::Absent;
    }
    if (parser.isSet(QStringLiteral("operator"))) {
        radio.operatorName = parser.value(QStringLiteral("operator")).toLatin1();
    }
    return true;
}

bool ReadCapacities(const QCommandLineParser& parser, SimulatorOptions& out) {
    // Each option name is paired with the field it sets; an unset option leaves its field alone.
    for (const auto& [option, capacity] :
         {std::pair{"capacity", &out.capacity}, std::pair{"me-capacity", &out.phoneCapacity}}) {
        const QString name = QString::fromLatin1(option);
        if (!parser.isSet(name)) {
            continue;
        }
        const auto value = PositiveNumber(parser.value(name));
        if (!value) {
            return Fail(QStringLiteral("--%1 takes a number from 1").arg(name));
        }
        *capacity = *value;
    }
    return true;
}

} // namespace

std::optional<Options> ParseOptions(const QCoreApplication& app, const QString& description) {
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addVersionOption();
    for (const OptionSpec& spec : Specs()) {
        parser.addOption(MakeOption(spec));
    }
    // process exits the application itself for --help, --version and unknown options.
    parser.process(app);

    Options options;
    // sim refers into options, so the readers fill the value that is returned.
    SimulatorOptions& sim = options.simulator;
    sim.linkPath = parser.value(QStringLiteral("link"));
    options.controlPath = parser.value(QStringLiteral("control"));
    sim.sentLogPath = parser.value(QStringLiteral("sent-log"));
    sim.transcriptPath = parser.value(QStringLiteral("transcript"));
    if (sim.linkPath.isEmpty() || options.controlPath.isEmpty()) {
        // Fail's result is not needed here; it only reports.
        Fail(QStringLiteral("--link and --control are required (see --help)"));
        return std::nullopt;
    }
    const bool valid = ReadCapacities(parser, sim) && ReadPreloads(parser, sim) &&
                       ReadDevice(parser, sim) && ReadRadio(parser, sim.radio);
    return valid ? std::optional<Options>(options) : std::nullopt;
}
