// gsm-sim: a GSM modem on a pseudo-terminal, for tests and the demo. See README.md.

#include "ControlClient.h"
#include "ControlCommands.h"
#include "ControlServer.h"
#include "Escapes.h"
#include "Simulator.h"
#include "TerminationSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <csignal>

namespace {

const char* const Description = R"(A GSM modem (3GPP TS 27.005, text mode) on a pseudo-terminal.

The serial line is the pseudo-terminal that the --link path points at; open that path as the
port. The simulator is driven through the local socket at --control: one command per line,
one reply line each, "OK[ text]" or "ERR text". Words are separated by blanks; double quotes
group words; \n \r \t \\ \" \xHH are escapes. Commands:

%1
Client mode, for scripts: sends one command and prints the reply's text
(exit status 0 for OK, 1 for ERR, 2 when the simulator cannot be reached):
  gsm-sim ctl [--wait MS] CONTROL_PATH COMMAND [ARG...]

Logs: --sent-log gets one line per accepted message (ISO time, number, text; tab separated,
text escaped); --transcript gets every byte on the line ("program>" / "modem>").)";

struct Parsed {
    SimulatorOptions simulator;
    QString controlPath;
};

std::optional<StoredMessage> ParsePreload(const QString& value) {
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    const auto text = Unescape(value.mid(colon + 1));
    if (colon <= 0 || !text) {
        return std::nullopt;
    }
    return StoredMessage{value.left(colon), *text,
                         ServiceCentreTime(QDateTime::currentDateTimeUtc()), false};
}

std::optional<Parsed> ParseArguments(const QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(Description).arg(ControlUsage()));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Path of the link to the line's device."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption control(QStringLiteral("control"),
                                     QStringLiteral("Path of the control socket."),
                                     QStringLiteral("PATH"));
    const QCommandLineOption sentLog(QStringLiteral("sent-log"),
                                     QStringLiteral("Log of the messages sent."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption transcript(QStringLiteral("transcript"),
                                        QStringLiteral("Transcript of every byte on the line."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption preload(
        QStringLiteral("preload"),
        QStringLiteral("A message stored before start (repeatable); TEXT takes escapes."),
        QStringLiteral("SENDER:TEXT"));
    const QCommandLineOption capacity(QStringLiteral("capacity"),
                                      QStringLiteral("Places in the message storage (30)."),
                                      QStringLiteral("N"), QStringLiteral("30"));
    parser.addOptions({link, control, sentLog, transcript, preload, capacity});
    parser.process(app);

    Parsed parsed;
    parsed.simulator.linkPath = parser.value(link);
    parsed.controlPath = parser.value(control);
    parsed.simulator.sentLogPath = parser.value(sentLog);
    parsed.simulator.transcriptPath = parser.value(transcript);
    bool capacityOk = false;
    parsed.simulator.capacity = parser.value(capacity).toInt(&capacityOk);
    QTextStream err(stderr);
    if (parsed.simulator.linkPath.isEmpty() || parsed.controlPath.isEmpty()) {
        err << "gsm-sim: --link and --control are required (see --help)\n";
        return std::nullopt;
    }
    if (!capacityOk || parsed.simulator.capacity < 1) {
        err << "gsm-sim: --capacity takes a number from 1\n";
        return std::nullopt;
    }
    for (const QString& value : parser.values(preload)) {
        const auto message = ParsePreload(value);
        if (!message) {
            err << "gsm-sim: --preload takes SENDER:TEXT, not " << value << '\n';
            return std::nullopt;
        }
        parsed.simulator.preload << *message;
    }
    return parsed;
}

int RunSimulator(QCoreApplication& app) {
    TerminationSignals termination;
    const auto parsed = ParseArguments(app);
    if (!parsed) {
        return 2;
    }
    Simulator simulator(parsed->simulator);
    ControlServer control(simulator);
    QString error;
    // The control socket first: once the link exists, the simulator is fully ready.
    if (!control.listen(parsed->controlPath, &error) || !simulator.start(&error)) {
        QTextStream(stderr) << "gsm-sim: " << error << '\n';
        return 1;
    }
    QObject::connect(&control, &ControlServer::quitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&termination, &TerminationSignals::received, &app, &QCoreApplication::quit);
    QTextStream(stdout) << "gsm-sim: ready: link " << simulator.linkPath() << " -> "
                        << simulator.devicePath() << ", control " << parsed->controlPath
                        << Qt::endl;
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char* argv[]) {
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gsm-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TELVORA_VERSION));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("ctl")) {
        return RunControlClient(arguments.mid(2));
    }
    return RunSimulator(app);
}
