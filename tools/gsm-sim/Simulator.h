#pragma once

#include "AtCommands.h"
#include "Logs.h"
#include "MessageStore.h"
#include "Modem.h"
#include "PtyLink.h"
#include "Ringer.h"

#include <QObject>
#include <QTimer>
#include <optional>

// A message in a storage before start.
struct Preloaded {
    StoredMessage message;
    Memory memory = Memory::Sm;
};

struct SimulatorOptions {
    QString linkPath;
    QString sentLogPath;    // empty: no log
    QString transcriptPath; // empty: no transcript
    QList<Preloaded> preload;
    int capacity = 30;       // of the SIM's storage
    int phoneCapacity = 100; // of the phone's own
    ModemSettings settings;  // at start and after every reset
    Radio radio;
    DeviceTraits device;
};

// The modem as a whole: the line, the modem on it, the storages, the SIM and the network,
// calls, faults, latency and the logs; what the control interface acts on.
class Simulator : public QObject {
    Q_OBJECT

public:
    explicit Simulator(SimulatorOptions options, QObject* parent = nullptr);

    bool start(QString* error);

    // A message arrives. It is stored in the given memory, else where AT+CPMS sends arrivals,
    // and announced with +CMTI as AT+CNMI says; with AT+CNMI mt 2 (and no memory given) it goes
    // to the program at once with +CMT, unstored: then the place is 0. Nothing when the storage
    // is full.
    std::optional<int> inject(const StoredMessage& message, std::optional<Memory> memory);
    // A message kept for sending, as a program or a phone stores it; nothing when full.
    std::optional<int> storeOutgoing(const StoredMessage& message, Memory memory);
    void ring(int count, int intervalMs);
    void emitGarbage(const QByteArray& bytes);
    // The line goes away; with a delay of 0 or more it comes back after it, on a new device.
    void unplug(int reopenAfterMs);
    bool plug(QString* error);
    // A SIM swap or a reset of the modem: its settings return to their values at start.
    void resetSettings();
    void setCoverage(bool coverage);

    Latency& latency() { return latency_; }
    Faults& faults() { return faults_; }
    Radio& radio() { return radio_; }
    DeviceTraits& device() { return device_; }
    ModemSettings& settings() { return commands_.settings(); }
    const Storages& storages() const { return storages_; }
    const Modem& modem() const { return modem_; }
    const QList<SentMessage>& sent() const { return sent_; }
    bool isOnline() const { return link_.isOpen(); }
    QString devicePath() const { return link_.devicePath(); }
    QString linkPath() const { return options_.linkPath; }
    int ringsLeft() const { return ringer_.remaining(); }

private:
    void fromLine(const QByteArray& bytes);
    void toLine(const QByteArray& bytes);
    void recordSent(const SentMessage& message);
    // Whether the next arrival's announcement is dropped (an injected fault).
    bool dropsAnnouncement();

    SimulatorOptions options_;
    Storages storages_;
    Faults faults_;
    Latency latency_;
    Radio radio_;
    DeviceTraits device_;
    AtCommands commands_;
    Modem modem_;
    PtyLink link_;
    Ringer ringer_;
    SentLog sentLog_;
    Transcript transcript_;
    QList<SentMessage> sent_;
    QTimer replugTimer_;
};
