#pragma once

#include "base/AppError.h"
#include "gateway/AppContext.h"
#include "gateway/AutoReplies.h"
#include "gateway/InboxIntake.h"
#include "gateway/ModemUnit.h"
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
#include "store/SettingsRows.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
//
// An office may plug in several modems, one PortSetting row each (ModemUnit): each has its own
// link, exchanges, pacing and reopening, and receives into the one inbox. They work one queue:
// the gateway hands the waiting rows in SN order, each to exactly one modem, to those free to
// take them; a reply goes out through the modem that received its request while that modem
// works. With one row everything is as it always was; the first modem is the one the gateway is
// made with, and the counters and accessors below are its own.
class Gateway : public QObject {
    Q_OBJECT
public:
    static constexpr int BatchSize = ModemUnit::BatchSize;
    static constexpr int PauseTicks = ModemUnit::PauseTicks;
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

    // Makes the link of each further modem.
    using LinkMaker = std::function<std::unique_ptr<SerialLink>()>;

    // link is the first modem's; further modems get links from the maker (serial ports by
    // default).
    Gateway(AppContext& ctx, std::unique_ptr<SerialLink> link, QObject* parent = nullptr);
    ~Gateway() override;
    void setLinkMaker(LinkMaker maker) { makeLink_ = std::move(maker); }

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

    // Opens the first modem's serial link on the configured port, then takes the messages
    // waiting in the modem's storage; raises on failure.
    void OpenModemPort(qint32 port);
    // The same on a port given by number and device name (the device settings window's choice),
    // for the modem of that PortSetting row (counted from 0); a modem the gateway does not have
    // yet is added for it.
    void OpenModemPort(const PortChoice& port, int modem = 0);
    // The PortSetting rows were saved: a modem is added for each new row (its port is opened by
    // the main timer) and those whose rows are gone finish and close. The ports of the modems
    // kept change, as ever, after a port error.
    void PortSettingsChanged();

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
    // The first modem's link.
    SerialLink& link() { return first_.link(); }
    // The first modem's command channel and the queue of exchanges on it (sends, reads).
    AtChannel& channel() { return first_.channel(); }
    ExchangeRunner& exchanges() { return first_.exchanges(); }
    Receiving& receiving() { return first_.receiving(); }
    // The answers to received messages, built off this thread.
    AutoReplies& replies() { return replies_; }

    // Every modem, the first one first, in the order of their rows.
    const QList<ModemUnit*>& modems() const { return units_; }
    // The modem of that PortSetting row (counted from 0); none when the gateway has none for it.
    ModemUnit* modem(int row) const;
    // One line per modem: its device, state and counts ("Modem 2 (/dev/ttyUSB1): sending, 12
    // sent, 0 failed, 3 received").
    QStringList modemLines() const;
    // The first modem's SIM, network, operator and signal.
    ModemWatch& modemWatch() { return first_.watch(); }
    const ModemState& modemState() const { return first_.watch().state(); }
    const QueueCounts& queueCounts() const { return queueCounts_; }

    // Some modem has a batch of waiting rows in flight.
    bool sending() const;
    // No batch in flight and no exchange running or queued, on any modem.
    bool modemIdle() const;
    void setSendLimits(const SendLimits& limits);
    void setReceiveLimits(const ReceiveLimits& limits);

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
    // A modem's state or counts changed, or modems came or went: modemLines() has it.
    void modemsChanged();
    void startupFailed(const AppError& error);
    void stopped();
    // An answer to a received message could not be built or queued, in one line for the log
    // ("No reply to 9841000001 (inbox 12): 3146: ..."); the message stays unanswered.
    void replyFailed(const QString& text);
    // A message read from a modem has been stored in the inbox.
    void messagesStored();

protected:
    void setStatus(const QString& text, int pointSize = 0, StatusLevel level = StatusLevel::Info);

private:
    ModemUnit* addUnit(std::unique_ptr<SerialLink> link);
    void addUnitsForRows(const QList<PortSettingRow>& rows);
    QList<ModemUnit*> liveUnits() const;
    void dropRemovedUnits();
    bool exchangesIdle() const;
    bool mayTake(const ModemUnit& unit, const OutgoingMessage& row) const;
    PortChoice portOf(const ModemUnit& unit) const;
    void readPortAgain(ModemUnit& unit);
    void reopenPortIfQuiet(ModemUnit& unit, bool statusDue);
    void sendWaitingRows(const QList<ModemUnit*>& active);
    QList<OutgoingMessage> takeFor(const ModemUnit& unit, QList<OutgoingMessage>& rows) const;
    bool onAttempt(ModemUnit& unit, SendOutcome& outcome);
    void endTick(bool statusDue);
    void refreshCounts();
    void refreshStatus(const std::optional<AppError>& error);
    void endStop();
    void stopIfIdle();
    void onPortLost();
    void showStoreFault(const AppError& error);
    void noteReceiver(qint32 receiveSn, ModemUnit* unit);
    // The PIN stored for the SIM of that PortSetting row (counted from 0).
    QString storedPin(int row) const;

    AppContext& ctx_;
    SendRecorder recorder_; // outlives the exchanges that report to it
    SendLimits sendLimits_;
    ReceiveLimits receiveLimits_;
    AutoReplies replies_;
    InboxIntake intake_;
    LinkMaker makeLink_;
    std::vector<std::unique_ptr<ModemUnit>> owned_; // before the store and books go
    QList<ModemUnit*> units_;                       // the same, in order; the first is first_
    ModemUnit& first_;
    // Which modem received the request each recent reply answers (Receive SN), so that the reply
    // goes out through it; the oldest are forgotten first.
    QHash<qint32, ModemUnit*> receivedBy_;
    QList<qint32> receivedOrder_;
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

public:
    // The tick counters, open to the windows and tests as the main window's fields. LngTick
    // counts the ticks without traffic on any modem, for the status line; the others are the
    // first modem's.
    qint32 LngTick = 0;
    qint16& IntSent;
    qint32& LngPause;
    qint32& LngPort;
};
