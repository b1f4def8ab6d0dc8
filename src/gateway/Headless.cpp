#include "gateway/Headless.h"

#include "gateway/Gateway.h"
#include "gateway/JournalLines.h"
#include "modem/QtSerialLink.h"

#include <QCoreApplication>
#include <QHash>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may only write to a descriptor; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

// SIGINT and SIGTERM (systemctl stop) stop the gateway: the modem finishes what it is doing, the
// port closes, then the event loop ends and the data folder's lock is released. A second signal
// ends it without waiting for the modem.
void StopOnSignals(Gateway& gateway) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &gateway);
    QObject::connect(notifier, &QSocketNotifier::activated, &gateway, [&gateway] {
        char pending[16];
        const ssize_t count = ::read(signalPipe[1], pending, sizeof pending);
        for (ssize_t i = 0; i < count; ++i)
            gateway.Stop();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// With several modems, a line for each as start-up left it, then one for a modem whenever its
// state changes, with its counts.
void PrintModemStates(Gateway& gateway) {
    auto shown = std::make_shared<QHash<const ModemUnit*, ModemUnit::State>>();
    const auto print = [&gateway, shown] {
        const QList<ModemUnit*>& modems = gateway.modems();
        if (modems.size() < 2)
            return;
        const QStringList lines = gateway.modemLines();
        for (qsizetype i = 0; i < modems.size(); ++i) {
            const ModemUnit::State state = modems.at(i)->state();
            const auto seen = shown->constFind(modems.at(i));
            if (seen != shown->cend() && *seen == state)
                continue;
            shown->insert(modems.at(i), state);
            const bool trouble = state == ModemUnit::State::NoDevice ||
                                 state == ModemUnit::State::NotAnswering ||
                                 state == ModemUnit::State::SimLocked;
            PrintStatusLine(stdout,
                            trouble ? Gateway::StatusLevel::Warning : Gateway::StatusLevel::Info,
                            lines.at(i));
        }
    };
    print();
    QObject::connect(&gateway, &Gateway::modemsChanged, qApp, print);
}

} // namespace

int RunHeadless(AppContext& ctx) {
    // A status line is printed when it changes; the status refresh repeats it now and then.
    QString shown;
    Gateway gateway(ctx, std::make_unique<QtSerialLink>());
    StopOnSignals(gateway);
    QObject::connect(&gateway, &Gateway::statusChanged, qApp,
                     [&shown](const QString& text, int, Gateway::StatusLevel level) {
                         if (text == shown)
                             return;
                         shown = text;
                         PrintStatusLine(stdout, level, text);
                     });
    QObject::connect(&gateway, &Gateway::startupFailed, qApp, [](const AppError& error) {
        PrintStatusLine(stdout, Gateway::StatusLevel::Error, error.text());
    });
    // The modem's state when it changes; a modem that said nothing yet (a closed port) is left to
    // the status line.
    QObject::connect(&gateway, &Gateway::modemStateChanged, qApp, [](const ModemState& state) {
        if (state.sim == ModemState::Sim::Unknown)
            return;
        const bool working = state.sim == ModemState::Sim::Ready && state.registered();
        PrintStatusLine(stdout,
                        working ? Gateway::StatusLevel::Info : Gateway::StatusLevel::Warning,
                        QStringLiteral("Modem: ") + state.line());
    });
    QObject::connect(&gateway, &Gateway::replyFailed, qApp, [](const QString& text) {
        PrintStatusLine(stdout, Gateway::StatusLevel::Warning, text);
    });
    QObject::connect(&gateway, &Gateway::stopped, qApp, &QCoreApplication::quit);
    // Without its store the gateway can do nothing; a window would stay open to show why.
    if (!gateway.StartUp() && gateway.storeFailed())
        return 1;
    PrintModemStates(gateway);
    return QCoreApplication::exec();
}
