#pragma once

#include "base/AppError.h"
#include "gateway/AppContext.h"
#include "gateway/InboxIntake.h"
#include "gateway/ModemWatch.h"
#include "gateway/Receiving.h"
#include "modem/AtChannel.h"
#include "modem/ExchangeRunner.h"
#include "modem/SendExchange.h"
#include "modem/SerialLink.h"
#include "store/Outbox.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class ModemUnit;

// What a modem needs of the gateway while it sends: who hears of each row's pieces (the send
// journal), and who records how each attempt ended (and may turn it into a row given back to
// the queue); the latter says whether the modem goes on with the rest of its batch (false gives
// the rest back to the queue).
struct SendDesk {
    std::function<SendWatch(const OutgoingMessage&)> watch;
    std::function<bool(ModemUnit&, SendOutcome&)> ended;
};

// One modem of the office: its serial link, command channel and exchanges, its receiving side
// (announcements, listings, calls), the batch of rows it is sending, its own pacing (five
// messages, then a pause of 200 ticks), its quiet ticks (after 50 of them a closed port is
// opened again), and what it has done since the program started. The gateway holds one per
// PortSetting row and hands each the rows it is to send.
class ModemUnit : public QObject {
    Q_OBJECT
public:
    static constexpr int BatchSize = 5;
    static constexpr int PauseTicks = 200;

    enum class State {
        NoDevice,     // the port is closed
        Ready,        // open, nothing to send
        Sending,      // a batch is in flight
        Pausing,      // resting after a batch
        NotAnswering, // the modem failed a send before any text went: resting, then tried again
        Removed,      // its row was removed: it finishes what it does, then closes
        SimLocked,    // its SIM asks for a PIN, or is missing: it takes no rows
    };

    // What it has done since start.
    struct Counts {
        int sent = 0;
        int failed = 0;
        int received = 0;
    };

    // simPin gives the PIN stored for its SIM (empty for none).
    ModemUnit(AppContext& ctx, std::unique_ptr<SerialLink> link, InboxIntake& intake, SendDesk desk,
              std::function<QString()> simPin, QObject* parent = nullptr);
    ~ModemUnit() override;

    SerialLink& link() { return *link_; }
    const SerialLink& link() const { return *link_; }
    AtChannel& channel() { return channel_; }
    ExchangeRunner& exchanges() { return runner_; }
    Receiving& receiving() { return receiving_; }
    // Its SIM, network, operator and signal.
    ModemWatch& watch() { return watch_; }
    const ModemWatch& watch() const { return watch_; }

    // Opens the port (raises on failure); a port that was closed is set up and listed.
    void open(const PortChoice& port);
    // The program is ending: nothing more is read, listed or handed to the modem.
    void stop();
    // Gives up what runs and closes the port, the modem back at commands.
    void close();
    // Its row is gone: it takes no more rows and closes once idle.
    void remove();
    bool removed() const { return removed_; }

    // Pacing, at the start of a tick: true while the pause after a batch lasts. The pause counts
    // only once the modem is idle again, so a slow batch never eats into it.
    bool pausing();
    // Sends these rows one after the other.
    void hand(QList<OutgoingMessage> rows);
    // The rows it holds: the batch not yet handed to the modem and the one being sent.
    QList<qint32> claimed() const;
    // A batch is in flight.
    bool sending() const { return !batch_.isEmpty() || sendingRow_ != 0; }
    // No batch in flight and no exchange running or queued.
    bool idle() const { return !sending() && runner_.idle(); }
    // Free to take rows: not removed, not pausing, nothing in flight, and its SIM not known to be
    // locked (a locked SIM refuses every message: they wait for it instead of failing).
    bool free() const {
        return !removed_ && IntSent < BatchSize && !sending() && !watch_.state().simLocked();
    }
    // It can be trusted with a reply: open, answering and not removed.
    bool working() const { return link_->isOpen() && !notAnswering_ && !removed_; }
    // Forgets the rows of the batch not yet handed to the modem.
    void dropBatch() { batch_.clear(); }
    // The modem failed a send before any text went: it rests as after a batch and shows it.
    void rest();

    State state() const;
    const Counts& counts() const { return counts_; }
    void setSendLimits(const SendLimits& limits) { sendLimits_ = limits; }

    // The main timer's counters, this modem's own: quiet ticks, messages since the last pause,
    // ticks of the pause.
    qint32 LngTick = 0;
    qint16 IntSent = 0;
    qint32 LngPause = 0;
    // Its port: the number, and a device name that wins over it (the first modem's name is the
    // configuration's).
    qint32 LngPort = 0;
    QString portName;
    // A port error (8018) came up for this modem since the last tick: at its next refresh the
    // port is read again from its row.
    bool portError = false;

signals:
    // Modem traffic: an announcement, a call, a message taken, a send that got past the
    // preparation.
    void traffic();
    void statusChanged(const QString& text);
    // A serial or store error of a receive, for the next tick's status.
    void failed(const AppError& error);
    // A message it read was stored in Receive under receiveSn.
    void stored(qint32 receiveSn);
    // Its state or counts changed.
    void changed();
    // The last exchange has finished and none is queued.
    void becameIdle();

private:
    void sendNext();
    void onAttempt(const SendOutcome& outcome);
    SendWatch heldWhileSimLocked(SendWatch watch);
    void closeIfRemovedAndIdle();

    AppContext& ctx_;
    SendDesk desk_;
    std::unique_ptr<SerialLink> link_;
    AtChannel channel_;
    ExchangeRunner runner_;
    Receiving receiving_;
    ModemWatch watch_;
    SendLimits sendLimits_;
    QList<OutgoingMessage> batch_; // rows of the batch not yet handed to the modem
    qint32 sendingRow_ = 0;        // the row being sent, 0 when none
    bool notAnswering_ = false;
    bool removed_ = false;
    Counts counts_;
};
