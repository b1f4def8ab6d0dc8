#include "gateway/Receiving.h"

#include "modem/AtChannel.h"
#include "modem/CallExchange.h"
#include "modem/ExchangeRunner.h"
#include "modem/SerialLink.h"

namespace {

const QString ReceivedText = QStringLiteral("1 Message Received.");
const QString NothingReadText = QStringLiteral("Searching SMS in Range...");
const QString CallRejectedText = QStringLiteral("Call Rejected.");
// A listing that falls due while the modem is busy waits this long before it looks again.
constexpr std::chrono::seconds IdleRetry{1};

} // namespace

Receiving::Receiving(SerialLink& link, AtChannel& channel, ExchangeRunner& runner,
                     InboxIntake& intake, std::function<bool()> idle,
                     std::chrono::milliseconds listEvery, QObject* parent)
    : QObject(parent), link_(link), runner_(runner), intake_(intake), idle_(std::move(idle)) {
    periodic_.setInterval(listEvery);
    idleRetry_.setSingleShot(true);
    idleRetry_.setInterval(IdleRetry);
    connect(&periodic_, &QTimer::timeout, this, &Receiving::listWhenIdle);
    connect(&idleRetry_, &QTimer::timeout, this, &Receiving::listWhenIdle);
    connect(&channel, &AtChannel::messageAnnounced, this, &Receiving::onAnnounced);
    connect(&channel, &AtChannel::ringing, this, &Receiving::onRinging);
    connect(&channel, &AtChannel::answered, this, [this] {
        ++answers_;
        // After the answer's own exchange has gone on.
        if (owed_)
            QMetaObject::invokeMethod(this, &Receiving::list, Qt::QueuedConnection);
    });
    periodic_.start();
}

// Whatever the modem held before (a session, a storage chosen) belongs to the port that closed.
void Receiving::portOpened() {
    *session_ = ModemSession{};
    owed_ = false;
    list();
}

void Receiving::stop() {
    stopped_ = true;
    periodic_.stop();
    idleRetry_.stop();
}

// Every announcement counts as modem traffic; the read waits behind whatever the modem is doing.
void Receiving::onAnnounced(const QString& memory, int index) {
    emit traffic();
    if (stopped_)
        return;
    runner_.enqueue(FunctReceiveSMS(
        index, memory, session_, taker(),
        [this, answers = answers_](const ReceiveOutcome& outcome) {
            onReceived(outcome, true, answers);
        },
        limits_));
}

// The modem rings again every few seconds until the call is hung up: one hang-up is enough.
void Receiving::onRinging() {
    emit traffic();
    if (hangingUp_ || stopped_)
        return;
    hangingUp_ = true;
    runner_.enqueue(RejectCall([this](const AtResult& result) {
        hangingUp_ = false;
        if (result.kind == AtResult::Kind::LinkLost)
            return;
        emit statusChanged(CallRejectedText);
        emit traffic();
    }));
}

void Receiving::listWhenIdle() {
    if (!link_.isOpen() || listing_)
        return;
    if (idle_())
        list();
    else
        idleRetry_.start();
}

void Receiving::list() {
    if (listing_ || stopped_ || !link_.isOpen())
        return;
    listing_ = true;
    owed_ = false;
    idleRetry_.stop();
    runner_.enqueue(ListStoredMessages(
        session_, taker(),
        [this, answers = answers_](const ReceiveOutcome& outcome) {
            listing_ = false;
            onReceived(outcome, false, answers);
        },
        limits_));
}

// After a command went unanswered the storage is listed once the modem answers again. When it
// answered others meanwhile it ignored just that one, and the listing comes as soon as the modem
// is idle; a modem that answered nothing is listed when it next answers (or at the next round).
void Receiving::onReceived(const ReceiveOutcome& outcome, bool announced, quint64 answersBefore) {
    if (outcome.unanswered) {
        owed_ = true;
        if (answers_ != answersBefore)
            idleRetry_.start();
    }
    if (outcome.error)
        emit failed(*outcome.error);
    switch (outcome.kind) {
    case ReceiveOutcome::Kind::Received:
        emit statusChanged(ReceivedText);
        emit traffic();
        break;
    case ReceiveOutcome::Kind::NothingRead:
        // An empty storage at a listing is no failed read.
        if (announced) {
            emit statusChanged(NothingReadText);
            emit traffic();
        }
        break;
    case ReceiveOutcome::Kind::Interrupted:
        break; // silent, as any error of a receive; the message stays in the modem
    }
}

InboxTaker Receiving::taker() {
    return [this](const ReceivedMessage& message) {
        if (const qint32 sn = intake_.take(message))
            emit stored(sn);
    };
}
