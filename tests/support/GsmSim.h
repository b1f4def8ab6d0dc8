#pragma once

#include <QDateTime>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

    // Stores a message as received from sender (text taken literally) and returns its index,
    // or -1. Options as the inject command takes them: "read", "at=yy/MM/dd,hh:mm:ss+zz".
    int inject(const QString& sender, const QString& text, const QStringList& options = {});
    bool ring(int count = 1, int intervalMs = 3000);
    bool setLatency(int commandMs, int sendMs);
    // "silence N", "no-prompt N", "send-error N [CODE]" or "clear".
    bool fault(const QString& description);
    bool unplug(int reopenAfterMs = -1);
    bool plug();

    // The sent log as it is now.
    QList<Sent> sentLog() const;
    // The transcript as it is now.
    QString transcript() const;

    // A text as one quoted control word, taken literally (line breaks and quotes escaped).
    static QString quote(const QString& text);

private:
    bool fail(const QString& why);
    bool connectControl();
    void disconnectControl();

    QStringList extraArguments_;
    QTemporaryDir dir_;
    QProcess process_;
    int control_ = -1; // the control socket (plain POSIX: the tests need no Qt Network)
    QByteArray received_;
    QString error_;
};
