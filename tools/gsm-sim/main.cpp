// gsm-sim: a GSM modem on a pseudo-terminal, for tests and the demo. See README.md.

#include "ControlClient.h"
#include "ControlCommands.h"
#include "ControlServer.h"
#include "Options.h"
#include "Simulator.h"
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QTextStream>
#include <csignal>

namespace {

// The %1 placeholder is filled with ControlUsage() in RunSimulator before the text reaches
// ParseOptions.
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

// Returns 2 for bad options, 1 when the control socket or the link cannot be set up, otherwise the
// event loop's exit code.
int RunSimulator(QCoreApplication& app) {
    // Constructed before anything else here, so the signals are blocked before the simulator or
    // the control server is created.
    TerminationSignals termination;
    const auto parsed = ParseOptions(app, QString::fromLatin1(Description).arg(ControlUsage()));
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
    // Queued, so the quit takes effect only after the control handler that asked for it has
    // returned.
    QObject::connect(&control, &ControlServer::quitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // Quitting makes exec() return, so the simulator and control server are destroyed normally
    // instead of the process being killed by the signal.
    QObject::connect(&termination, &TerminationSignals::received, &app, &QCoreApplication::quit);
    // Printed only after both the control socket and the link are up.
    QTextStream(stdout) << "gsm-sim: ready: link " << simulator.linkPath() << " -> "
                        << simulator.devicePath() << ", control " << parsed->controlPath
                        << Qt::endl;
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char* argv[]) {
    // A write to a peer that has gone away then fails with an error instead of terminating the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gsm-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TELVORA_VERSION));
    const QStringList arguments = QCoreApplication::arguments();
    // A first argument of "ctl" selects client mode: the remaining arguments go to
    // RunControlClient and no simulator is built.
    if (arguments.value(1) == QLatin1String("ctl")) {
        return RunControlClient(arguments.mid(2));
    }
    return RunSimulator(app);
}
