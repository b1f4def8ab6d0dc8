/*
 * Runs gsm-sim as a child process and talks to it in two ways. GsmSim sends one-line commands over
 * a Unix-domain control socket and reads one-line OK/ERR replies, while ModemPort opens the serial
 * link the process creates and exchanges raw AT bytes with it. start() must succeed before any
 * control call, since it launches the process, waits for it to announce itself ready and connects
 * the socket; stop(), also run by the destructor, undoes all of this. GsmSim::play combines both
 * by running port steps, then control commands, then more port steps.
 */
#include "support/GsmSim.h"

#include "gsm-sim/Escapes.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

int Remaining(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace

GsmSim::GsmSim(QStringList extraArguments) : extraArguments_(std::move(extraArguments)) {}

GsmSim::~GsmSim() {
    stop();
}

bool GsmSim::fail(const QString& why) {
    error_ = why;
    return false;
}

bool GsmSim::start(int timeoutMs) {
    if (!dir_.isValid()) {
        return fail(QStringLiteral("no temporary folder: ") + dir_.errorString());
    }
    // One deadline covers both starting the process and waiting for it to be ready.
    const QDeadlineTimer deadline(timeoutMs);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(GSM_SIM_BIN),
                   QStringList{QStringLiteral("--link"), linkPath(), QStringLiteral("--control"),
                               controlPath(), QStringLiteral("--sent-log"), sentLogPath(),
                               QStringLiteral("--transcript"), transcriptPath()} +
                       extraArguments_);
    if (!process_.waitForStarted(Remaining(deadline))) {
        return fail(QStringLiteral("gsm-sim did not start: ") + process_.errorString());
    }
    // It announces "ready" once the control socket listens and the link exists.
    QByteArray said;
    // Output is accumulated, so a "ready" split across two reads is still found; when a read times
    // out, everything said so far goes into the error.
    while (!said.contains("ready")) {
        if (!process_.waitForReadyRead(Remaining(deadline))) {
            return fail(QStringLiteral("gsm-sim did not get ready: ") + QString::fromUtf8(said));
        }
        said += process_.readAllStandardOutput();
    }
    if (!connectControl()) {
        return fail(QStringLiteral("no control connection: ") +
                    QString::fromLocal8Bit(std::strerror(errno)));
    }
    return QFileInfo(linkPath()).isSymLink() || fail(QStringLiteral("no link at ") + linkPath());
}

void GsmSim::stop(int timeoutMs) {
    if (!isRunning()) {
        return;
    }
    if (control_ >= 0) {
        // With the default 2000 ms, each stage gets 1000 ms: the quit reply, the wait after it,
        // the wait after terminate() and the wait after kill().
        control(QStringLiteral("quit"), timeoutMs / 2);
    }
    if (!process_.waitForFinished(timeoutMs / 2)) {
        process_.terminate();
        if (!process_.waitForFinished(timeoutMs / 2)) {
            process_.kill();
            process_.waitForFinished(timeoutMs / 2);
        }
    }
    disconnectControl();
}

bool GsmSim::connectControl() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(controlPath());
    // The address is zero-filled, so requiring the path to be shorter than sun_path keeps room for
    // a terminating NUL; setting ENAMETOOLONG lets start() report the reason through strerror.
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    control_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The cast is how the sockets interface takes every address kind.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    if (control_ < 0 ||
        ::connect(control_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        disconnectControl();
        return false;
    }
    return true;
}

void GsmSim::disconnectControl() {
    if (control_ >= 0) {
        ::close(control_);
    }
    control_ = -1;
    // Leftover bytes of an unfinished reply are dropped, so a later connection never reads them.
    received_.clear();
}

GsmSim::Reply GsmSim::control(const QString& command, int timeoutMs) {
    if (control_ < 0) {
        return {false, QStringLiteral("not connected")};
    }
    const QDeadlineTimer deadline(timeoutMs);
    const QByteArray line = (command + QLatin1Char('\n')).toUtf8();
    // MSG_NOSIGNAL turns a send on a closed socket into an error instead of SIGPIPE; a short send
    // counts as a failure.
    if (::send(control_, line.constData(), static_cast<std::size_t>(line.size()), MSG_NOSIGNAL) !=
        line.size()) {
        return {false, QStringLiteral("cannot send: ") + command};
    }
    // Reads until at least one full line is buffered, and bytes after the first newline stay in
    // received_ for the next call. A poll timeout, a closed socket or a read error ends the wait
    // with a failed reply.
    while (!received_.contains('\n')) {
        pollfd p{control_, POLLIN, 0};
        char chunk[1024];
        ssize_t n = 0;
        if (::poll(&p, 1, Remaining(deadline)) <= 0 ||
            (n = ::recv(control_, chunk, sizeof chunk, 0)) <= 0) {
            return {false, QStringLiteral("no reply to: ") + command};
        }
        received_.append(chunk, n);
    }
    const qsizetype end = received_.indexOf('\n');
    const QString reply = QString::fromUtf8(received_.left(end)).trimmed();
    received_.remove(0, end + 1);
    // For example, "OK 3" gives ok with text "3", "ERR busy" gives not ok with text "busy", and a
    // bare "OK" gives ok with empty text.
    const bool ok = reply == QLatin1String("OK") || reply.startsWith(QLatin1String("OK "));
    return {ok, reply.section(QLatin1Char(' '), 1)};
}

int GsmSim::storeMessage(const QString& verb, const QString& number, const QString& text,
                         const QStringList& options) {
    // The number and the text each go through quote() as one word; the options are appended as
    // given, separated by spaces.
    const QStringList words = QStringList{verb, quote(number), quote(text)} + options;
    const Reply reply = control(words.join(QLatin1Char(' ')));
    bool ok = false;
    const int index = reply.text.toInt(&ok);
    // A failed reply and a reply text that is not an integer both give -1; "OK 0" gives 0.
    return reply.ok && ok ? index : -1;
}

int GsmSim::inject(const QString& sender, const QString& text, const QStringList& options) {
    return storeMessage(QStringLiteral("inject"), sender, text, options);
}

int GsmSim::storeOutgoing(const QString& number, const QString& text, const QStringList& options) {
    return storeMessage(QStringLiteral("store-outgoing"), number, text, options);
}

QString GsmSim::play(ModemPort& port, const PortSteps& before, const QStringList& controls,
                     const PortSteps& after, int quietMs) {
    // A mismatch in any phase stops the run, so later commands and steps are not tried; the prefix
    // tells which phase failed.
    if (const QString mismatch = port.play(before, quietMs); !mismatch.isEmpty()) {
        return QStringLiteral("before: ") + mismatch;
    }
    for (const QString& command : controls) {
        if (const Reply reply = control(command); !reply.ok) {
            return command + QStringLiteral(": ") + reply.text;
        }
    }
    const QString mismatch = port.play(after, quietMs);
    return mismatch.isEmpty() ? mismatch : QStringLiteral("after: ") + mismatch;
}

bool GsmSim::setForm(const QString& form) {
    return control(QStringLiteral("form ") + form).ok;
}

bool GsmSim::setCoverage(bool on) {
    return control(on ? QStringLiteral("coverage on") : QStringLiteral("coverage off")).ok;
}

bool GsmSim::setSignal(int rssi) {
    return control(QStringLiteral("signal %1").arg(rssi)).ok;
}

bool GsmSim::resetSettings() {
    return control(QStringLiteral("reset-settings")).ok;
}

QJsonObject GsmSim::status() {
    const Reply reply = control(QStringLiteral("status"));
    // Text that is not valid JSON, or JSON of the other kind, also gives an empty object here and
    // an empty array in stored().
    return reply.ok ? QJsonDocument::fromJson(reply.text.toUtf8()).object() : QJsonObject();
}

QJsonArray GsmSim::stored() {
    const Reply reply = control(QStringLiteral("store"));
    return reply.ok ? QJsonDocument::fromJson(reply.text.toUtf8()).array() : QJsonArray();
}

bool GsmSim::ring(int count, int intervalMs) {
    return control(QStringLiteral("ring %1 %2").arg(count).arg(intervalMs)).ok;
}

bool GsmSim::setLatency(int commandMs, int sendMs) {
    // The send latency is set only when the command latency was accepted.
    return control(QStringLiteral("latency command %1").arg(commandMs)).ok &&
           control(QStringLiteral("latency send %1").arg(sendMs)).ok;
}

bool GsmSim::fault(const QString& description) {
    return control(QStringLiteral("fault ") + description).ok;
}

bool GsmSim::unplug(int reopenAfterMs) {
    return control(reopenAfterMs < 0 ? QStringLiteral("unplug")
                                     : QStringLiteral("unplug %1").arg(reopenAfterMs))
        .ok;
}

bool GsmSim::plug() {
    return control(QStringLiteral("plug")).ok;
}

QList<GsmSim::Sent> GsmSim::sentLog() const {
    QFile file(sentLogPath());
    QList<Sent> out;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return out;
    }
    while (!file.atEnd()) {
        // chopped(1) drops the line end. Each line holds time, number and escaped text separated
        // by tabs, and lines with any other field count are skipped.
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() == 3) {
            // A text that Unescape cannot decode is kept as it was written in the log.
            out << Sent{QDateTime::fromString(fields.at(0), Qt::ISODateWithMs), fields.at(1),
                        Unescape(fields.at(2)).value_or(fields.at(2))};
        }
    }
    return out;
}

QStringList GsmSim::sentLines() const {
    QStringList lines;
    for (const Sent& message : sentLog())
        lines.append(message.number + u'|' + message.text);
    return lines;
}

QString GsmSim::transcript() const {
    QFile file(transcriptPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString GsmSim::quote(const QString& text) {
    // EscapeText runs first; then each double quote gets a backslash before the whole text is
    // wrapped in quotes.
    return QLatin1Char('"') + EscapeText(text).replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
           QLatin1Char('"');
}

bool ModemPort::open(const QString& path) {
    close();
    // O_NOCTTY keeps the link from becoming the test's controlling terminal; O_NONBLOCK keeps
    // reads from blocking, since all waiting is done through poll with a deadline.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios settings{};
    if (fd_ < 0 || ::tcgetattr(fd_, &settings) != 0) {
        return false;
    }
    ::cfmakeraw(&settings);
    return ::tcsetattr(fd_, TCSANOW, &settings) == 0;
}

void ModemPort::close() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = -1;
    buffer_.clear();
}

bool ModemPort::write(const QByteArray& bytes) {
    return bytes.isEmpty() ||
           ::write(fd_, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
}

QByteArray ModemPort::readUntil(const QRegularExpression& until, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Latin-1 maps each byte to one character, so the match's end offset is also a byte offset
        // into buffer_; bytes past it stay buffered for the next read.
        const QRegularExpressionMatch match = until.match(QLatin1String(buffer_));
        if (match.hasMatch()) {
            const QByteArray out = buffer_.left(match.capturedEnd());
            buffer_.remove(0, match.capturedEnd());
            return out;
        }
        if (!fill(deadline)) {
            // On timeout, everything buffered is returned and the buffer emptied, so the caller
            // can compare what did arrive.
            return std::exchange(buffer_, {});
        }
    }
}

QByteArray ModemPort::readUntil(const QByteArray& until, int timeoutMs) {
    return readUntil(QRegularExpression(QRegularExpression::escape(QLatin1String(until))),
                     timeoutMs);
}

QByteArray ModemPort::readAnswer(int timeoutMs) {
    // Matches a final result line framed by CR LF, or the "> " prompt that asks for message text.
    static const QRegularExpression final(
        QStringLiteral(R"(\r\n(OK|ERROR|\+CMS ERROR: \d+|\+CME ERROR: [^\r]+)\r\n|\r\n> )"));
    return readUntil(final, timeoutMs);
}

QByteArray ModemPort::readFor(int ms) {
    const QDeadlineTimer deadline(ms);
    // Keeps reading until a poll finds nothing before the single deadline, so readFor(250) returns
    // what arrived in about 250 ms.
    while (fill(deadline)) {
    }
    return std::exchange(buffer_, {});
}

QByteArray ModemPort::command(const QByteArray& line) {
    write(line + '\r');
    return readAnswer();
}

bool ModemPort::prepare() {
    const QByteArray ok = "\r\nOK\r\n";
    // The first answer still carries the echo of ATE0 itself, because echo stays on until that
    // command takes effect; the next two must be a bare OK. A failed comparison skips the commands
    // after it.
    return command("ATE0") == "ATE0\r" + ok && command("AT+CMGF=1") == ok &&
           command("AT+CSCS=\"GSM\"") == ok;
}

bool ModemPort::hungUp(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    // Only a hang-up or error event counts: readable data within the time gives false, and so does
    // a timeout.
    return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & (POLLHUP | POLLERR)) != 0;
}

QString ModemPort::play(const PortSteps& steps, int quietMs) {
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const PortStep& step = steps.at(i);
        if (!write(step.write)) {
            return QStringLiteral("step %1: cannot write").arg(i + 1);
        }
        // An empty expectation reads for quietMs and passes only if nothing came; otherwise
        // reading stops at the expected bytes or after the default wait.
        const QByteArray got = step.expect.isEmpty() ? readFor(quietMs) : readUntil(step.expect);
        if (got != step.expect) {
            return QStringLiteral("step %1: wrote %2, expected %3, got %4")
                .arg(i + 1)
                .arg(EscapeBytes(step.write), EscapeBytes(step.expect), EscapeBytes(got));
        }
    }
    return {};
}

bool ModemPort::fill(const QDeadlineTimer& deadline) {
    pollfd p{fd_, POLLIN, 0};
    // Returns false on a timeout, a poll error or an event without data, such as a hang-up alone.
    if (::poll(&p, 1, Remaining(deadline)) <= 0 || (p.revents & POLLIN) == 0) {
        return false;
    }
    char chunk[4096];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n <= 0) {
        return false;
    }
    buffer_.append(chunk, n);
    return true;
}
