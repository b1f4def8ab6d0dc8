#include "gateway/Headless.h"

#include "gateway/Gateway.h"
#include "modem/QtSerialLink.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

void PrintLine(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// SIGINT and SIGTERM end the event loop, so the gateway closes the port and the store cleanly.
void QuitOnSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] { QCoreApplication::quit(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int RunHeadless(AppContext& ctx) {
    QuitOnSignals();
    Gateway gateway(ctx, std::make_unique<QtSerialLink>());
    QObject::connect(&gateway, &Gateway::statusChanged, qApp,
                     [](const QString& text, int) { PrintLine(text); });
    QObject::connect(&gateway, &Gateway::startupFailed, qApp,
                     [](const AppError& error) { PrintLine(error.text()); });
    gateway.StartUp();
    return QCoreApplication::exec();
}
