/*
 * Runs the control-client side. It parses an optional --wait and connects to the simulator's local
 * socket, retrying while the socket is not there yet. It then sends the arguments as one quoted
 * line and turns the single reply line into output and an exit status.
 */
#include "ControlClient.h"

#include "Escapes.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTextStream>
#include <QThread>

namespace {

constexpr int ReplyTimeoutMs = 10000;
constexpr int RetryPauseMs = 50;

int Usage() {
    QTextStream(stderr) << "usage: gsm-sim ctl [--wait MS] CONTROL_PATH COMMAND [ARG...]\n";
    return 2;
}

bool Connect(QLocalSocket& socket, const QString& path, int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        socket.connectToServer(path);
        // Each attempt waits up to a second. Without --wait the 0 ms deadline has already expired,
        // so there is exactly one attempt.
        if (socket.waitForConnected(1000)) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        // The simulator is still starting: its socket does not exist yet, there is nothing to
        // wait on but time.
        QThread::msleep(RetryPauseMs);
    }
}

} // namespace

int RunControlClient(const QStringList& arguments) {
    QStringList args = arguments;
    int waitMs = 0;
    // --wait is recognised only as the first argument, and its value must parse as an integer.
    if (args.value(0) == QLatin1String("--wait")) {
        bool ok = false;
        waitMs = args.value(1).toInt(&ok);
        if (!ok) {
            return Usage();
        }
        args = args.mid(2);
    }
    if (args.size() < 2) {
        return Usage();
    }
    const QString path = QFileInfo(args.takeFirst()).absoluteFilePath();
    QStringList words;
    for (const QString& word : args) {
        words << QuoteWord(word);
    }
    QLocalSocket socket;
    if (!Connect(socket, path, waitMs)) {
        QTextStream(stderr) << "gsm-sim ctl: " << path << ": " << socket.errorString() << '\n';
        return 2;
    }
    socket.write((words.join(QLatin1Char(' ')) + QLatin1Char('\n')).toUtf8());
    // Waits for one whole line; each wait may take up to ten seconds, so a reply arriving in
    // pieces restarts the limit.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(ReplyTimeoutMs)) {
            QTextStream(stderr) << "gsm-sim ctl: no reply\n";
            return 2;
        }
    }
    QString reply = QString::fromUtf8(socket.readLine()).trimmed();
    // A reply of "OK" or "OK text" is success. The text is everything after the first space, and
    // it is empty for a bare status.
    const bool ok = reply == QLatin1String("OK") || reply.startsWith(QLatin1String("OK "));
    const QString text = reply.section(QLatin1Char(' '), 1);
    if (ok) {
        if (!text.isEmpty()) {
            QTextStream(stdout) << text << '\n';
        }
        return 0;
    }
    QTextStream(stderr) << "gsm-sim ctl: " << text << '\n';
    return 1;
}
