/*
 * Blocks SIGINT, SIGTERM and SIGHUP for the process and reads them from a signalfd that a
 * QSocketNotifier watches, so they arrive as received() on the Qt event loop.
 */
#include "TerminationSignals.h"

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    if (::sigprocmask(SIG_BLOCK, &set, nullptr) != 0) {
        return;
    }
    fd_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd_ < 0) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        signalfd_siginfo info{};
        // Drains every pending signal, so the notifier does not fire again for the same ones; the
        // nonblocking descriptor makes read fail once empty.
        while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        }
        emit received();
    });
}

TerminationSignals::~TerminationSignals() {
    // The notifier goes before its descriptor is closed.
    notifier_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
    }
}
