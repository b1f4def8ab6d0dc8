/*
 * Drives one modem by wiring its link, command channel, exchange runner, receiving side and watch
 * together and passing their signals on as its own. Sending goes row by row: hand keeps the batch,
 * sendNext queues one send exchange, and onAttempt counts the outcome, asks the desk whether to go
 * on, then starts the next. The pacing counters and the removed and not-answering flags decide
 * both state() and free(). A removed unit closes its port only once idle, checked again whenever
 * the runner becomes idle.
 */
#include "gateway/ModemUnit.h"

#include <utility>

// Members are built in declaration order, so link_ must stay declared before channel_, and
// channel_ and runner_ before receiving_ and watch_, which are given them.
ModemUnit::ModemUnit(AppContext& ctx, std::unique_ptr<SerialLink> link, InboxIntake& intake,
                     SendDesk desk, std::function<QString()> simPin, QObject* parent)
    : QObject(parent), ctx_(ctx), desk_(std::move(desk)), link_(std::move(link)), channel_(*link_),
      runner_(channel_),
      receiving_(
          *link_, channel_, runner_, intake, [this] { return idle(); }, ctx.storageListing),
      watch_(
          *link_, runner_, [this] { return idle(); }, std::move(simPin)) {
    connect(&receiving_, &Receiving::statusChanged, this, &ModemUnit::statusChanged);
    connect(&receiving_, &Receiving::failed, this, &ModemUnit::failed);
    connect(&receiving_, &Receiving::traffic, this, [this] {
        LngTick = 0;
        emit traffic();
    });
    connect(&receiving_, &Receiving::stored, this, [this](qint32 receiveSn) {
        ++counts_.received;
        emit stored(receiveSn);
        emit changed();
    });
    connect(link_.get(), &SerialLink::lost, this, [this] {
        watch_.portClosed();
        emit changed();
    });
    connect(&watch_, &ModemWatch::stateChanged, this, &ModemUnit::changed);
    // What a locked SIM made the modem refuse at the port's opening is set up again.
    connect(&watch_, &ModemWatch::simUnlocked, &receiving_, &Receiving::portOpened);
    // A removed unit is closed before becameIdle goes out, so whoever hears it already sees the
    // port shut.
    connect(&runner_, &ExchangeRunner::becameIdle, this, [this] {
        closeIfRemovedAndIdle();
        emit becameIdle();
    });
}

ModemUnit::~ModemUnit() = default;

void ModemUnit::open(const PortChoice& port) {
    // Setup runs only when a closed port opens; if open raises, neither side is set up and changed
    // is not emitted.
    const bool wasOpen = link_->isOpen();
    link_->open(port);
    if (!wasOpen) {
        receiving_.portOpened();
        watch_.portOpened();
    }
    emit changed();
}

void ModemUnit::stop() {
    receiving_.stop();
    watch_.stop();
    batch_.clear();
    runner_.dropQueued();
}

void ModemUnit::close() {
    channel_.abandon();
    link_->close();
    watch_.portClosed();
    emit changed();
}

// The flag is set first so free() and state() report the removal at once; if still busy, the close
// waits for becameIdle.
void ModemUnit::remove() {
    removed_ = true;
    stop();
    closeIfRemovedAndIdle();
    emit changed();
}

void ModemUnit::closeIfRemovedAndIdle() {
    if (removed_ && idle() && link_->isOpen())
        close();
}

// With BatchSize 5, once five attempts count every call returns true; each idle call adds a tick,
// and the 200th resets both counters while still returning true, so the following tick takes rows.
bool ModemUnit::pausing() {
    if (IntSent < BatchSize)
        return false;
    if (idle() && ++LngPause >= PauseTicks) {
        IntSent = 0;
        LngPause = 0;
        emit changed();
    }
    return true;
}

void ModemUnit::hand(QList<OutgoingMessage> rows) {
    batch_ = std::move(rows);
    sendNext();
    emit changed();
}

QList<qint32> ModemUnit::claimed() const {
    QList<qint32> rows;
    for (const OutgoingMessage& row : batch_)
        rows.append(row.sn);
    if (sendingRow_ != 0)
        rows.append(sendingRow_);
    return rows;
}

void ModemUnit::rest() {
    notAnswering_ = true;
    batch_.clear();
    // Setting IntSent to BatchSize makes free() refuse rows and pausing() run a full pause from
    // zero.
    IntSent = BatchSize;
    LngPause = 0;
    emit changed();
}

void ModemUnit::sendNext() {
    if (batch_.isEmpty())
        return;
    const OutgoingMessage row = batch_.takeFirst();
    // Set before queueing, so sending() and claimed() include the row while its exchange waits.
    sendingRow_ = row.sn;
    runner_.enqueue(FunctSendSMS(
        row.number, row.text, row.sn, [this](const SendOutcome& outcome) { onAttempt(outcome); },
        ctx_.clock, sendLimits_, heldWhileSimLocked(desk_.watch(row))));
}

// The SIM's state read at a port's opening comes after a batch may have been handed over: a
// message reaching the modem while its SIM is locked is kept back, waiting, with the rest of the
// batch.
SendWatch ModemUnit::heldWhileSimLocked(SendWatch watch) {
    // A locked SIM stops the piece and the rest of the batch; otherwise the desk's own check
    // decides, and without one the piece goes.
    watch.mayGo = [this, mayGo = std::move(watch.mayGo)](int piece, int pieces) {
        if (watch_.state().simLocked()) {
            batch_.clear();
            return false;
        }
        return !mayGo || mayGo(piece, pieces);
    };
    return watch;
}

void ModemUnit::onAttempt(const SendOutcome& attempt) {
    // Cleared before the desk records the outcome, so claimed() no longer lists this row then.
    sendingRow_ = 0;
    SendOutcome outcome = attempt;
    const bool goOn = desk_.ended(*this, outcome); // may give the row back: then it waits
    using Kind = SendOutcome::Kind;
    // Interrupted and withheld attempts do not count toward the batch of five.
    if (outcome.kind != Kind::Interrupted && outcome.kind != Kind::Withheld)
        ++IntSent;
    if (outcome.kind == Kind::Sent)
        ++counts_.sent;
    else if (outcome.kind == Kind::Refused || outcome.kind == Kind::NotPrepared ||
             outcome.kind == Kind::Unconfirmed)
        ++counts_.failed;
    if (outcome.pastPreparation()) {
        notAnswering_ = false;
        LngTick = 0;
        emit traffic();
    }
    emit changed();
    if (!goOn) {
        batch_.clear(); // the rest waits for a later tick
        return;
    }
    sendNext();
}

// The order sets precedence: Removed beats everything, a closed port beats sending, and a batch in
// flight shows Sending even with a locked SIM or a pause due.
ModemUnit::State ModemUnit::state() const {
    if (removed_)
        return State::Removed;
    if (!link_->isOpen())
        return State::NoDevice;
    if (sending())
        return State::Sending;
    if (notAnswering_)
        return State::NotAnswering;
    if (watch_.state().simLocked())
        return State::SimLocked;
    if (IntSent >= BatchSize)
        return State::Pausing;
    return State::Ready;
}
