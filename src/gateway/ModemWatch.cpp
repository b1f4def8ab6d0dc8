/*
 * Reads the modem's state through exchanges queued on the runner and publishes it only when it
 * changes. The timer and each port opening mark a reading due, and readWhenIdle sends it once
 * nothing else is reading. onReading records which PIN went in and whether the SIM refused it,
 * then show emits stateChanged.
 */
#include "gateway/ModemWatch.h"

#include "modem/ExchangeRunner.h"
#include "modem/SerialLink.h"

ModemWatch::ModemWatch(SerialLink& link, ExchangeRunner& runner, std::function<bool()> idle,
                       std::function<QString()> pin, QObject* parent)
    : QObject(parent), link_(link), runner_(runner), idle_(std::move(idle)), pin_(std::move(pin)) {
    periodic_.setInterval(StateEvery);
    connect(&periodic_, &QTimer::timeout, this, [this] {
        due_ = true;
        readWhenIdle();
    });
    connect(&runner_, &ExchangeRunner::becameIdle, this, [this] {
        // After the gateway has heard of the exchange that ended: it may hand the modem more.
        QMetaObject::invokeMethod(this, &ModemWatch::readWhenIdle, Qt::QueuedConnection);
    });
    periodic_.start();
}

void ModemWatch::portOpened() {
    // A PIN tried since the last opening may go in again, unless the SIM refused it.
    if (triedPin_ != rejectedPin_)
        triedPin_.clear();
    due_ = true;
    opening_ = true;
    readWhenIdle();
}

void ModemWatch::portClosed() {
    opening_ = false;
    show(ModemState{});
}

void ModemWatch::stop() {
    stopped_ = true;
    periodic_.stop();
}

// At a port's opening the reading queues behind the listing; later ones wait for an idle modem.
void ModemWatch::readWhenIdle() {
    // When the modem is busy, due_ stays set, so the next becameIdle or timer tick tries again.
    if (!due_ || reading_ || stopped_ || !link_.isOpen())
        return;
    if (!opening_ && !idle_())
        return;
    due_ = false;
    opening_ = false;
    reading_ = true;
    const QString stored = pin_();
    // For example, with stored PIN 1234 already tried since this opening, entered is empty and the
    // reading enters no PIN.
    const bool mayEnter = stored != triedPin_ && stored != rejectedPin_;
    const QString entered = mayEnter ? stored : QString();
    runner_.enqueue(ReadModemState(
        entered, [this, entered](const StateReading& r) { onReading(r, entered); }, limit_));
}

void ModemWatch::onReading(const StateReading& reading, const QString& entered) {
    reading_ = false;
    // A lost or unanswered reading keeps the shown state; clearing reading_ first lets the next
    // due reading go.
    if (reading.lost || !reading.answered)
        return;
    ModemState state = reading.state;
    if (reading.pinEntered) {
        triedPin_ = entered;
        if (state.sim == ModemState::Sim::PinRejected)
            rejectedPin_ = entered;
        else if (state.sim == ModemState::Sim::Ready)
            emit simUnlocked();
    }
    // The stored PIN is the refused one, so it is not entered; the SIM keeps asking and is shown
    // as rejected.
    if (state.sim == ModemState::Sim::PinRequired && !rejectedPin_.isEmpty() &&
        pin_() == rejectedPin_)
        state.sim = ModemState::Sim::PinRejected;
    show(state);
}

void ModemWatch::show(const ModemState& state) {
    // Equal states emit nothing, so portClosed emits the empty state only once.
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged(state_);
}
