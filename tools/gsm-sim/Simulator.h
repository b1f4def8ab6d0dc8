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

struct SimulatorOptions {
    QString linkPath;
    QString sentLogPath;    // empty: no log
    QString transcriptPath; // empty: no transcript
    QList<StoredMessage> preload;
    int capacity = 30;
};

// The modem as a whole: the line, the modem on it, the SIM's storage, calls, faults, latency and
// the logs; what the control interface acts on.
class Simulator : public QObject {
    Q_OBJECT

public:
    explicit Simulator(SimulatorOptions options, QObject* parent = nullptr);

    bool start(QString* error);

    // Stores a message as if it had arrived and announces it with +CMTI; nothing when full.
    std::optional<int> inject(const StoredMessage& message);
    void ring(int count, int intervalMs);
    void emitGarbage(const QByteArray& bytes);
    // The line goes away; with a delay of 0 or more it comes back after it, on a new device.
    void unplug(int reopenAfterMs);
    bool plug(QString* error);

    Latency& latency() { return latency_; }
    Faults& faults() { return faults_; }
    ModemSettings& settings() { return commands_.settings(); }
    const MessageStore& store() const { return store_; }
    const QList<SentMessage>& sent() const { return sent_; }
    bool isOnline() const { return link_.isOpen(); }
    QString devicePath() const { return link_.devicePath(); }
    QString linkPath() const { return options_.linkPath; }
    int ringsLeft() const { return ringer_.remaining(); }

private:
    void fromLine(const QByteArray& bytes);
    void toLine(const QByteArray& bytes);
    void recordSent(const SentMessage& message);

    SimulatorOptions options_;
    MessageStore store_;
    Faults faults_;
    Latency latency_;
    AtCommands commands_;
    Modem modem_;
    PtyLink link_;
    Ringer ringer_;
    SentLog sentLog_;
    Transcript transcript_;
    QList<SentMessage> sent_;
    QTimer replugTimer_;
};
