#include "modem/AtChannel.h"

#include "base/AppError.h"
#include "modem/ModemCommands.h"

AtChannel::AtChannel(SerialLink& link, QObject* parent) : QObject(parent), link_(link) {
    limit_.setSingleShot(true);
    settle_.setSingleShot(true);
    quiet_.setSingleShot(true);
    quiet_.setInterval(QuietAfterSilence);
    limit_.setTimerType(Qt::PreciseTimer);
    settle_.setTimerType(Qt::PreciseTimer);
    connect(&limit_, &QTimer::timeout, this, &AtChannel::onLimit);
    connect(&settle_, &QTimer::timeout, this, [this] { finish(settling_->kind, settling_->code); });
    connect(&quiet_, &QTimer::timeout, this, [this] {
        if (phase_ == Phase::Quieting)
            start();
    });
    connect(&link_, &SerialLink::received, this, &AtChannel::onReceived);
    connect(&link_, &SerialLink::lost, this, [this] {
        splitter_.clearPartial();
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
    storedText_ = false;
    if (quiet_.isActive()) {
        phase_ = Phase::Quieting;
        return;
    }
    start();
}

void AtChannel::start() {
    phase_ = request_.text ? Phase::Prompt : Phase::Answer;
    echo_.expect(request_.command);
    limit_.start(request_.text ? request_.promptLimit : request_.limit);
    if (!write(request_.command + '\r'))
        finishLater(AtResult::Kind::LinkLost);
}

void AtChannel::onReceived(const QByteArray& bytes) {
    for (const QByteArray& line : splitter_.feed(bytes))
        onLine(line);
    if (phase_ == Phase::Prompt && IsPrompt(splitter_.partial())) {
        splitter_.clearPartial();
        onPrompt();
    }
}

void AtChannel::onLine(const QByteArray& line) {
    if (storedText_ && !settling_)
        return onStoredText(line);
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
    if (settling_) {
        // More came after the "final" result: it was a line of the answer.
        lines_.append(settlingLine_);
        settling_.reset();
        settle_.stop();
    }
    if (const std::optional<FinalResult> result = ParseFinalResult(line))
        return onFinalResult(line, *result);
    lines_.append(line);
    storedText_ = storedText_ || IsStoredMessageHeader(line);
    // The modem's own answer to a text (+CMGS: <mr>) comes after all the echo there will be.
    if (phase_ == Phase::TextAnswer && line.startsWith('+'))
        echo_.clear();
}

// A sender may write "RING" or "+CMTI: ..." in a message; a modem holds its own announcements
// back while it answers, so inside the text they are the sender's words.
void AtChannel::onStoredText(const QByteArray& line) {
    if (const std::optional<FinalResult> result = ParseFinalResult(line))
        return onFinalResult(line, *result);
    lines_.append(line);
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

void AtChannel::onFinalResult(const QByteArray& line, const FinalResult& result) {
    if (phase_ == Phase::Prompt && result.kind == AtResult::Kind::Ok)
        return finish(AtResult::Kind::NoPrompt); // the command ended without asking for the text
    if (phase_ != Phase::Prompt && request_.settle.count() > 0) {
        settling_ = result;
        settlingLine_ = line;
        settle_.start(request_.settle);
        return;
    }
    finish(result.kind, result.code);
}

void AtChannel::onPrompt() {
    phase_ = Phase::TextAnswer;
    echo_.expect(*request_.text);
    limit_.start(request_.limit);
    if (!write(*request_.text + CtrlZ))
        finishLater(AtResult::Kind::LinkLost);
}

void AtChannel::onLimit() {
    if (settling_)
        return finish(settling_->kind, settling_->code);
    if (phase_ == Phase::Prompt) {
        // Never the text without the prompt: cancel the command instead.
        write(QByteArray(1, Esc));
        return finish(AtResult::Kind::NoPrompt);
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
    if (kind == AtResult::Kind::Timeout || kind == AtResult::Kind::NoPrompt) {
        quiet_.start();
        quietSince_.start();
    }
    AtResult result{kind, code, std::move(lines_)};
    phase_ = Phase::Idle;
    lines_.clear();
    echo_.clear();
    settling_.reset();
    limit_.stop();
    settle_.stop();
    Reply reply = std::move(reply_);
    reply_ = nullptr;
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
