/*
 * Turns the bytes the program writes into echo, command runs and answers. receive appends to
 * input_ and process takes it byte by byte, in command or text mode, until input runs out, an
 * answer waits for its latency, or a lone escape must wait. Both timers re-enter process, so bytes
 * that arrived while the modem was busy are taken afterwards. Output is gathered in said_ and
 * emitted once per entry point, and held unsolicited codes follow an answer only in command mode.
 */
#include "Modem.h"

#include "AtParser.h"
#include "base/GsmAlphabet.h"

#include <QScopedValueRollback>
#include <utility>

namespace {

constexpr char CtrlZ = 0x1A;
constexpr char Escape = 0x1B;
constexpr char Backspace = 0x08;
constexpr char Delete = 0x7F;
// Longer lines and texts keep their first bytes; the rest is still echoed but dropped.
constexpr qsizetype MaxLine = 2048;
constexpr qsizetype MaxText = 1024;
// How long an escape at the end of what arrived may wait for an extension code to follow.
constexpr int EscapeWaitMs = 100;

// The codec reads an escape before a code it does not extend as that code alone.
bool IsExtensionCode(char code) {
    // The two decodings differ only when the codec reads the pair as one extension character.
    return FromGsm(QByteArray(1, Escape).append(code)) != FromGsm(QByteArray(1, code));
}

} // namespace

Modem::Modem(AtCommands& commands, const Latency& latency, Faults& faults, QObject* parent)
    : QObject(parent), commands_(commands), latency_(latency), faults_(faults) {
    resultTimer_.setSingleShot(true);
    escapeTimer_.setSingleShot(true);
    escapeTimer_.setInterval(EscapeWaitMs);
    connect(&resultTimer_, &QTimer::timeout, this, [this] {
        // Cleared before delivery; then input that waited while the answer was pending is taken.
        deliver(std::exchange(pendingResult_, {}));
        process();
        flushOutput();
    });
    connect(&escapeTimer_, &QTimer::timeout, this, [this] {
        // Lets the next try read the lone escape as a cancel.
        escapeExpired_ = true;
        process();
        flushOutput();
    });
}

void Modem::receive(const QByteArray& bytes) {
    input_ += bytes;
    process();
    flushOutput();
}

void Modem::unsolicited(const QByteArray& code) {
    const QByteArray bytes = "\r\n" + code + "\r\n";
    // Held codes go out with the next answer delivered in command mode.
    if (mode_ == Mode::Text || busy()) {
        held_ << bytes;
    } else {
        say(bytes);
        flushOutput();
    }
}

void Modem::switchOn() {
    commands_.reset();
    mode_ = Mode::Command;
    input_.clear();
    line_.clear();
    text_.clear();
    pendingResult_.clear();
    resultTimer_.stop();
    escapeTimer_.stop();
    escapeExpired_ = false;
    held_.clear();
    said_.clear();
}

void Modem::process() {
    // A false return means a lone escape is waiting for what follows; more input or escapeTimer_
    // resumes the loop.
    while (!input_.isEmpty() && !busy()) {
        const bool taken = mode_ == Mode::Text ? takeTextByte() : takeCommandByte();
        if (!taken) {
            return;
        }
    }
}

bool Modem::takeCommandByte() {
    const char c = input_.at(0);
    input_.remove(0, 1);
    // The fault is counted down only at a carriage return ending a real command line, so it
    // silences every byte until then.
    const bool swallowed = faults_.silentCommands > 0;
    if (!swallowed && c != CtrlZ && c != Escape) {
        echo(QByteArray(1, c));
    }
    switch (c) {
    case '\r': {
        const QByteArray line = std::exchange(line_, {});
        if (!swallowed) {
            runLine(line);
        } else if (CommandLineBody(line)) {
            --faults_.silentCommands;
        }
        break;
    }
    case Backspace:
    case Delete:
        line_.chop(1);
        break;
    // A line feed is never kept, so CR LF ends a line once.
    case '\n':
    case CtrlZ:
    case Escape:
        break;
    default:
        if (line_.size() < MaxLine) {
            line_ += c;
        }
    }
    return true;
}

bool Modem::takeTextByte() {
    const char c = input_.at(0);
    if (c == CtrlZ) {
        input_.remove(0, 1);
        finishText(commands_.submit(text_, destination_), latency_.sendMs);
        return true;
    }
    if (c == Escape) {
        // In the GSM alphabet an escape may begin an extension character; alone it cancels.
        if (commands_.settings().charset == Charset::Gsm && !commands_.textIsHex()) {
            // The escape is the last byte received: stop, and start the wait once, unless it
            // already expired.
            if (input_.size() < 2 && !escapeExpired_) {
                if (!escapeTimer_.isActive()) {
                    escapeTimer_.start();
                }
                return false;
            }
            escapeTimer_.stop();
            escapeExpired_ = false;
            // Otherwise the escape cancels and the byte after it stays in input_, to be taken in
            // command mode.
            if (input_.size() >= 2 && IsExtensionCode(input_.at(1))) {
                const QByteArray pair = input_.left(2);
                input_.remove(0, 2);
                text_ += pair;
                echo(pair);
                return true;
            }
        }
        input_.remove(0, 1);
        finishText(Reply::ok(), 0);
        return true;
    }
    input_.remove(0, 1);
    if (text_.size() < MaxText) {
        text_ += c;
    }
    echo(QByteArray(1, c));
    return true;
}

bool Modem::ignored(const QByteArray& line) {
    // Keys are compared with the trimmed, upper-case line, so a key with lower-case letters never
    // matches; the first matching key in map order counts down and is removed at zero.
    const QByteArray typed = line.trimmed().toUpper();
    for (auto it = faults_.ignored.begin(); it != faults_.ignored.end(); ++it) {
        if (typed.startsWith(it.key())) {
            if (--it.value() <= 0) {
                faults_.ignored.erase(it);
            }
            emit noted(QStringLiteral("command line ignored: ") + QString::fromLatin1(typed));
            return true;
        }
    }
    return false;
}

void Modem::runLine(const QByteArray& line) {
    const auto body = CommandLineBody(line);
    if (!body || ignored(line)) {
        return; // not a command (a modem ignores it), or a fault that swallows it
    }
    const auto commands = ParseCommandLine(*body);
    Reply reply = Reply::error();
    if (commands) {
        // Unsolicited codes raised while the commands run are held; the flag is restored on
        // leaving the block.
        const QScopedValueRollback running(running_, true);
        reply = runCommands(*commands);
    }
    if (reply.isPrompt()) {
        mode_ = Mode::Text;
        destination_ = reply.destination;
        text_.clear();
    }
    answer(reply, latency_.commandMs);
}

// Stops at the first result that is not OK: with three commands where the second fails, the reply
// carries the first's lines, then the second's and its result, and the third never runs.
Reply Modem::runCommands(const QList<AtCommand>& commands) {
    QList<QByteArray> lines;
    for (const AtCommand& command : commands) {
        Reply reply = commands_.execute(command);
        lines += reply.lines;
        if (reply.final != Reply::Final::Ok) {
            reply.lines = lines;
            return reply;
        }
    }
    return Reply::ok(lines);
}

void Modem::finishText(const Reply& reply, int delayMs) {
    // Back to command mode before answering, so deliver releases held codes.
    mode_ = Mode::Command;
    text_.clear();
    answer(reply, delayMs);
}

void Modem::answer(const Reply& reply, int delayMs) {
    const QByteArray bytes = reply.toBytes();
    // No latency: delivered now, and the modem never counts as busy.
    if (delayMs <= 0) {
        deliver(bytes);
        return;
    }
    pendingResult_ = bytes;
    resultTimer_.start(delayMs);
}

void Modem::deliver(const QByteArray& bytes) {
    say(bytes);
    if (mode_ == Mode::Command) {
        for (const QByteArray& code : std::exchange(held_, {})) {
            say(code);
        }
    }
}

void Modem::echo(const QByteArray& bytes) {
    if (commands_.settings().echo) {
        say(bytes);
    }
}

void Modem::flushOutput() {
    if (!said_.isEmpty()) {
        emit output(std::exchange(said_, {}));
    }
}
