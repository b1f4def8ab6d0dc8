#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// One step of an exchange on the port: write these bytes, then expect exactly these (empty:
// nothing at all for a while).
struct PortStep {
    QByteArray write;
    QByteArray expect;
};
using PortSteps = QList<PortStep>;
Q_DECLARE_METATYPE(PortSteps)

// The modem's serial port as a program opens it: plain POSIX I/O on the link's path, raw mode.
// Reads wait at most the given time.
class ModemPort {
public:
    static constexpr int WaitMs = 2000; // for an answer that must come

    ModemPort() = default;
    ModemPort(const ModemPort&) = delete;
    ModemPort& operator=(const ModemPort&) = delete;
    ~ModemPort() { close(); }

    bool open(const QString& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    bool write(const QByteArray& bytes);

    // Everything up to and including the first match of `until`, or all that came in time.
    QByteArray readUntil(const QRegularExpression& until, int timeoutMs = WaitMs);
    QByteArray readUntil(const QByteArray& until, int timeoutMs = WaitMs);
    // Through the final result (OK, ERROR, +CMS ERROR, +CME ERROR) or the prompt of a command.
    QByteArray readAnswer(int timeoutMs = WaitMs);
    // Whatever arrives within the time.
    QByteArray readFor(int ms);
    // Writes the command line (a CR added) and reads its answer.
    QByteArray command(const QByteArray& line);
    // What a program sets before its exchanges on a modem just switched on (echo on): echo off,
    // text mode, the GSM alphabet. Whether each was answered as it should be.
    bool prepare();
    // Whether the other end has gone (a hang-up) within the time.
    bool hungUp(int timeoutMs);
    // Plays the steps; empty when each answer was as expected, else what differed first
    // (bytes escaped). An empty expectation waits quietMs for nothing to come.
    QString play(const PortSteps& steps, int quietMs = 250);

private:
    // Reads what is there or arrives before the deadline; false when nothing came.
    bool fill(const QDeadlineTimer& deadline);

    int fd_ = -1;
    QByteArray buffer_;
};

// gsm-sim as a separate process, for tests: its link, control socket and logs live in a
// temporary folder of its own, and it ends with the object.
//
//     GsmSim sim;
//     QVERIFY2(sim.start(), qPrintable(sim.errorString()));
//     port.setPortName(sim.linkPath());              // the modem's serial port
//     QCOMPARE(sim.inject("+9779841000001", "BAL 101"), 1);
//     QTRY_COMPARE_WITH_TIMEOUT(sim.sentLog().size(), 1, 2000);
//
// Control commands are those of `gsm-sim --help`; control() sends any of them, the helpers
// below cover the common ones. Every wait has a short explicit limit.
class GsmSim {
public:
    struct Reply {
        bool ok = false;
        QString text; // what follows "OK " or "ERR "
    };

    // One line of the sent log.
    struct Sent {
        QDateTime time;
        QString number;
        QString text;
    };

    // Extra command-line arguments, e.g. {"--preload", "9841000001:BAL 101"}.
    explicit GsmSim(QStringList extraArguments = {});
    ~GsmSim();
    GsmSim(const GsmSim&) = delete;
    GsmSim& operator=(const GsmSim&) = delete;

    // Starts the simulator and waits until its line and control socket are up.
    bool start(int timeoutMs = 3000);
    // Asks it to quit, and ends it by force if it does not.
    void stop(int timeoutMs = 2000);
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    QString errorString() const { return error_; }

    QString linkPath() const { return dir_.filePath(QStringLiteral("modem")); }
    QString controlPath() const { return dir_.filePath(QStringLiteral("control")); }
    QString sentLogPath() const { return dir_.filePath(QStringLiteral("sent.log")); }
    QString transcriptPath() const { return dir_.filePath(QStringLiteral("transcript.log")); }

    // Sends one control command line and returns its reply (not ok, with the reason, when none
    // came within the time).
    Reply control(const QString& command, int timeoutMs = 2000);

    // Stores a message as received from sender (text taken literally) and returns its index
    // (0: handed over with +CMT, not stored), or -1. Options as the inject command takes them:
    // "read", "at=yy/MM/dd,hh:mm:ss+zz", "mem=SM|ME", "ucs2".
    int inject(const QString& sender, const QString& text, const QStringList& options = {});
    // Stores an outgoing message (options "sent", "unsent", "mem=SM|ME") and returns its index,
    // or -1.
    int storeOutgoing(const QString& number, const QString& text, const QStringList& options = {});
    bool ring(int count = 1, int intervalMs = 3000);
    bool setLatency(int commandMs, int sendMs);
    // "silence N", "no-prompt N", "send-error N [CODE]", "drop-announce N",
    // "ignore COMMAND N" or "clear".
    bool fault(const QString& description);
    // "standard", "no-alpha", "spaced" or "blank-time".
    bool setForm(const QString& form);
    bool setCoverage(bool on);
    bool setSignal(int rssi);
    // A SIM swap or modem reset: the modem's settings go back to their start values.
    bool resetSettings();
    // The status command's answer; empty when none came.
    QJsonObject status();
    // The store command's answer: every stored message; empty when none came.
    QJsonArray stored();
    bool unplug(int reopenAfterMs = -1);
    bool plug();

    // The sent log as it is now.
    QList<Sent> sentLog() const;
    // Each message sent as "number|text", in the order sent.
    QStringList sentLines() const;
    // The transcript as it is now.
    QString transcript() const;

    // A text as one quoted control word, taken literally (line breaks and quotes escaped).
    static QString quote(const QString& text);

    // Steps on the port, then control commands, then more steps: what differed first, or
    // nothing.
    QString play(ModemPort& port, const PortSteps& before, const QStringList& controls,
                 const PortSteps& after, int quietMs = 250);

private:
    bool fail(const QString& why);
    // "inject" or "store-outgoing": the place it took, or -1.
    int storeMessage(const QString& verb, const QString& number, const QString& text,
                     const QStringList& options);
    bool connectControl();
    void disconnectControl();

    QStringList extraArguments_;
    QTemporaryDir dir_;
    QProcess process_;
    int control_ = -1; // the control socket (plain POSIX: the tests need no Qt Network)
    QByteArray received_;
    QString error_;
};
