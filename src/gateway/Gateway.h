#pragma once

#include "base/AppError.h"
#include "gateway/AppContext.h"
#include "gateway/AutoReplies.h"
#include "gateway/InboxIntake.h"
#include "gateway/ModemWatch.h"
#include "gateway/Receiving.h"
#include "gateway/SendRecorder.h"
#include "modem/AtChannel.h"
#include "modem/ExchangeRunner.h"
#include "modem/ReceiveExchange.h"
#include "modem/SendExchange.h"
#include "modem/SerialLink.h"
#include "store/Mailboxes.h"
#include "store/Outbox.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The gateway: start-up, the main timer loop and the modem link, for the office of its context
// (its store, configuration and clock). The main window is a view of it and --headless runs it
// alone; everything either of them shows comes through its signals.
//
// Receiving is driven by the modem, not by the timer (Receiving): an announced message is read,
// stored and deleted by an exchange queued behind whatever the modem is doing, and answered from
// the books off the interface thread; an incoming call is hung up; the storage is listed when the
// port opens and now and then. A reply that cannot be built is reported by replyFailed(), for the
// log: the operator never saw such failures.
// A port that goes away (unplugged, hung up) is closed at once and reopened by the main timer.
class Gateway : public QObject {
    Q_OBJECT
public:
    static constexpr int BatchSize = 5;
    static constexpr int PauseTicks = 200;
    static constexpr int StatusTicks = 50;
    static constexpr int StartInterval = 200;    // ms
    static constexpr int QueueingInterval = 100; // ms, after a window has queued many messages
    // How long a stop waits for the modem to finish what it is doing; a message's result from
    // the network usually comes within seconds.
    static constexpr std::chrono::milliseconds StopGrace{20000};

    // How much a status line matters to whoever reads a log of them.
    enum class StatusLevel { Info, Warning, Error };
    Q_ENUM(StatusLevel)
    // The inbox and outbox counts are read again at most this often (ms), and at the next tick
    // after the gateway itself stored or sent a message.
    static constexpr int CountsInterval = 1000;

    Gateway(AppContext& ctx, std::unique_ptr<SerialLink> link, QObject* parent = nullptr);
    ~Gateway() override;

    // The start-up steps: open and upgrade the store, read the port and the configuration, start
    // the modem application, then present() (the window's caption and menus), then open the port.
    // A failure ends the sequence: the status line shows it, Device Setting is enabled and
    // startupFailed() carries it. The timer runs in either case. True when every step passed.
    // Before anything is sent, the rows an earlier run left in the send journal are settled.
    bool StartUp(const std::function<void()>& present = {});
    // Start-up could not open the store: the gateway can do nothing, and its ticks leave the
    // status line on that error.
    bool storeFailed() const { return storeFailed_; }

    // One tick of the main timer.
    void tick();

    // Opens the serial link on the configured port, then takes the messages waiting in the
    // modem's storage; raises on failure.
    void OpenModemPort(qint32 port);
    // The same on a port given by number and device name (the device settings window's choice).
    void OpenModemPort(const PortChoice& port);

    // Ends the gateway's work, for the program's end: the timer stops and nothing more is handed
    // to the modem (waiting rows stay waiting, messages stay in its storage for the next start);
    // the exchange running may finish within the grace, so a message the modem is sending is
    // recorded as sent instead of going out again next time, and the answers being built are
    // queued. Then the port is closed with the modem back at commands, and stopped() is emitted
    // (at once when the modem and the answers are idle). Stopping again gives up waiting.
    void Stop();
    bool stopping() const { return stopping_; }
    void setStopGrace(std::chrono::milliseconds grace) { stopGrace_.setInterval(grace); }

    // Interval 0 stops the timer; any other value (re)starts it at that interval.
    void SetTimerInterval(int ms);
    int timerInterval() const;
    bool timerActive() const { return Timer1.isActive(); }

    bool autoReply() const { return autoReply_; }
    void setAutoReply(bool on) { autoReply_ = on; }

    const QString& status() const { return status_; }
    SerialLink& link() { return *link_; }
    // The modem's command channel and the queue of exchanges on it (sends, reads).
    AtChannel& channel() { return channel_; }
    ExchangeRunner& exchanges() { return runner_; }
    // The answers to received messages, built off this thread.
    AutoReplies& replies() { return replies_; }

    // A batch of waiting rows is being handed to the modem.
    bool sending() const { return !batch_.isEmpty() || sendingRow_; }
    // No batch in flight and no exchange running or queued.
    bool modemIdle() const { return !sending() && runner_.idle(); }
    void setSendLimits(const SendLimits& limits) { sendLimits_ = limits; }
    void setReceiveLimits(const ReceiveLimits& limits) { receiving_.setLimits(limits); }
    Receiving& receiving() { return receiving_; }
    // The modem's SIM, network, operator and signal.
    ModemWatch& modemWatch() { return watch_; }
    const ModemState& modemState() const { return watch_.state(); }
    const QueueCounts& queueCounts() const { return queueCounts_; }

    // The tick counters, open to the windows and tests as the main window's fields.
    qint32 LngTick = 0;
    qint16 IntSent = 0;
    qint32 LngPause = 0;
    qint32 LngPort = 0;

signals:
    // pointSize 0 keeps the status line's font.
    void statusChanged(const QString& text, int pointSize, Gateway::StatusLevel level);
    void inboxChanged(const QString& text);
    void outboxChanged(const QString& text);
    void clockChanged(const QString& text);
    // Waiting and failed rows, today's sent and received messages; read with the inbox count.
    void queueCountsChanged(const QueueCounts& counts);
    void modemStateChanged(const ModemState& state);
    void deviceSettingEnabledChanged(bool enabled);
    void startupFailed(const AppError& error);
    void stopped();
    // An answer to a received message could not be built or queued, in one line for the log
    // ("No reply to 9841000001 (inbox 12): 3146: ..."); the message stays unanswered.
    void replyFailed(const QString& text);

protected:
    void setStatus(const QString& text, int pointSize = 0, StatusLevel level = StatusLevel::Info);

private:
    bool pausing();
    void reopenPortIfQuiet();
    void sendWaitingRows();
    void sendNextRow();
    void onAttempt(const SendOutcome& outcome);
    void refreshCounts();
    void refreshStatus(const std::optional<AppError>& error);
    void endStop();
    void stopIfIdle();
    void onPortLost();
    void showStoreFault(const AppError& error);
    QString storedPin() const;
    SendWatch heldWhileSimLocked(SendWatch watch);

    AppContext& ctx_;
    SendRecorder recorder_; // outlives the exchanges that report to it
    std::unique_ptr<SerialLink> link_;
    AtChannel channel_;
    ExchangeRunner runner_;
    SendLimits sendLimits_;
    AutoReplies replies_;
    InboxIntake intake_;
    Receiving receiving_;
    ModemWatch watch_;
    QList<OutgoingMessage> batch_; // rows of the batch not yet handed to the modem
    bool sendingRow_ = false;
    // A serial or store error of an exchange that ended after its tick, for the next tick's status.
    std::optional<AppError> modemError_;
    QTimer Timer1;
    QTimer stopGrace_;
    bool stopping_ = false;
    bool stopped_ = false;
    QElapsedTimer countsRead_; // invalid: read them at the next tick
    qint64 inboxCount_ = 0;
    qint64 sentCount_ = 0;
    QueueCounts queueCounts_;
    bool storeFailed_ = false;
    bool autoReply_ = true;
    QString status_ = QStringLiteral("Searching SMS in Range...");
};
