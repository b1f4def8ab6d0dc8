#include "modem/AtChannel.h"

#include "base/AppError.h"
#include "modem/ModemCommands.h"
#include "modem/ReceivedMessage.h"

namespace {

bool IsFinalResult(AtResult::Kind kind) {
    using Kind = AtResult::Kind;
    return kind == Kind::Ok || kind == Kind::Error || kind == Kind::CmsError ||
           kind == Kind::CmeError;
}

} // namespace

AtChannel::AtChannel(SerialLink& link, QObject* parent) : QObject(parent), link_(link) {
    limit_.setSingleShot(true);
    quiet_.setSingleShot(true);
    quiet_.setInterval(QuietAfterSilence);
    limit_.setTimerType(Qt::PreciseTimer);
    connect(&limit_, &QTimer::timeout, this, &AtChannel::onLimit);
    connect(&quiet_, &QTimer::timeout, this, [this] {
        if (phase_ == Phase::Quieting)
            start();
    });
    connect(&link_, &SerialLink::received, this, &AtChannel::onReceived);
    connect(&link_, &SerialLink::lost, this, [this] {
        splitter_.clear();
        quiet_.stop();
        if (busy())
            finish(AtResult::Kind::LinkLost);
    });
}

void AtChannel::run(const AtRequest& request, Reply reply) {
    Q_ASSERT(!busy());
    ++generation_;
    request_ = request;
    reply_ = std::move(reply);
    lines_.clear();
    if (quiet_.isActive()) {
        phase_ = Phase::Quieting;
        return;
    }
    start();
}

void AtChannel::cancelPending() {
    Q_ASSERT(!busy());
    write(QByteArray(1, Esc));
    beQuiet();
}

void AtChannel::start() {
    phase_ = request_.text ? Phase::Prompt : Phase::Answer;
    echo_.expect(request_.command);
    limit_.start(request_.text ? request_.promptLimit : request_.limit);
    if (!write(request_.command + '\r'))
        finishLater(AtResult::Kind::LinkLost);
}

void AtChannel::onReceived(const QByteArray& bytes) {
    splitter_.append(bytes);
    while (std::optional<QByteArray> line = splitter_.next())
        onLine(*line);
    if (phase_ == Phase::Prompt && IsPrompt(splitter_.partial())) {
        splitter_.clear();
        onPrompt();
    }
}

void AtChannel::onLine(const QByteArray& line) {
    if (takeText(line))
        return;
    if (line.isEmpty())
        return; // framing, outside a message's text
    if (busy() && echo_.take(line))
        return;
    if (takeUnsolicited(line))
        return;
    if (quiet_.isActive()) {
        // A late answer: wait for the line to be quiet again.
        if (quietSince_.elapsed() < LongestQuieting.count())
            quiet_.start();
        return;
    }
    if (!busy())
        return;
    if (phase_ == Phase::Prompt && IsPrompt(line))
        return onPrompt();
    if (EchoFilter::normalised(line).isEmpty())
        return; // the prompts a modem answers to every CR of a text
    if (const std::optional<FinalResult> result = ParseFinalResult(line))
        return onFinalResult(*result);
    lines_.append(line);
    if (phase_ == Phase::Answer && IsStoredMessageHeader(line))
        beginText(line);
    // The modem's own answer to a text (+CMGS: <mr>) comes after all the echo there will be.
    if (phase_ == Phase::TextAnswer && line.startsWith('+'))
        echo_.clear();
}

// A sender may write "RING", "+CMTI: ..." or "OK" in a message; inside its text they are the
// sender's words. True when the line was part of a text.
bool AtChannel::takeText(const QByteArray& line) {
    if (countedText_) {
        countedText_ = false;
        lines_.append(line);
        return true;
    }
    if (!uncountedText_)
        return false;
    if (uncountedText_->take(line))
        return true;
    lines_.append(uncountedText_->text());
    uncountedText_.reset();
    uncertainEnd_ = true;
    return false;
}

void AtChannel::beginText(const QByteArray& header) {
    if (const std::optional<qsizetype> length = TextLength(QString::fromLatin1(header))) {
        countedText_ = true;
        splitter_.takeText(*length);
    } else {
        uncountedText_.emplace(IsListedMessageHeader(header));
    }
}

bool AtChannel::takeUnsolicited(const QByteArray& line) {
    if (const std::optional<Announcement> announced = ParseAnnouncement(line)) {
        emit messageAnnounced(announced->memory, announced->index);
        return true;
    }
    if (IsRing(line)) {
        emit ringing();
        return true;
    }
    return false;
}

void AtChannel::onFinalResult(const FinalResult& result) {
    if (phase_ == Phase::Prompt && result.kind == AtResult::Kind::Ok)
        return finish(AtResult::Kind::NoPrompt); // the command ended without asking for the text
    finish(result.kind, result.code);
}

void AtChannel::onPrompt() {
    if (request_.beforeText && !request_.beforeText()) {
        write(QByteArray(1, Esc));
        return finish(AtResult::Kind::NoPrompt);
    }
    phase_ = Phase::TextAnswer;
    echo_.expect(*request_.text);
    limit_.start(request_.limit);
    if (!write(*request_.text + CtrlZ))
        finishLater(AtResult::Kind::LinkLost);
}

void AtChannel::onLimit() {
    if (phase_ == Phase::Prompt) {
        // Never the text without the prompt: cancel the command instead.
        write(QByteArray(1, Esc));
        return finish(AtResult::Kind::NoPrompt);
    }
    if (uncountedText_) {
        if (const auto unframed = uncountedText_->unframedResult()) {
            lines_.append(unframed->text);
            return finish(unframed->result.kind, unframed->result.code);
        }
    }
    finish(AtResult::Kind::Timeout);
}

void AtChannel::abandon() {
    if (!busy())
        return;
    if (phase_ == Phase::Prompt)
        write(QByteArray(1, Esc));
    reply_ = nullptr;
    finish(AtResult::Kind::LinkLost);
}

void AtChannel::finish(AtResult::Kind kind, int code) {
    // A text ended by structure alone may have been ended early by its sender: the rest of it
    // then follows at once, and must pass before the next command, or it would be that command's
    // answer. The modem writes an answer in one burst, so the line falling quiet shows its end.
    if (kind == AtResult::Kind::Timeout || kind == AtResult::Kind::NoPrompt || uncertainEnd_)
        beQuiet();
    uncertainEnd_ = false;
    AtResult result{kind, code, std::move(lines_), phase_ == Phase::TextAnswer};
    phase_ = Phase::Idle;
    lines_.clear();
    echo_.clear();
    countedText_ = false;
    uncountedText_.reset();
    splitter_.stopText();
    limit_.stop();
    Reply reply = std::move(reply_);
    reply_ = nullptr;
    if (IsFinalResult(kind))
        emit answered();
    if (reply)
        reply(result);
}

void AtChannel::finishLater(AtResult::Kind kind) {
    limit_.stop();
    QMetaObject::invokeMethod(
        this,
        [this, kind, generation = generation_] {
            if (generation == generation_ && busy())
                finish(kind);
        },
        Qt::QueuedConnection);
}

bool AtChannel::write(const QByteArray& bytes) {
    try {
        link_.write(bytes);
        return true;
    } catch (const AppError&) {
        return false;
    }
}

void AtChannel::beQuiet() {
    quiet_.start();
    quietSince_.start();
}
