#pragma once

#include "AtCommands.h"

#include <QObject>
#include <QTimer>

// The modem's side of the serial line: takes the bytes the program writes, echoes them, runs
// command lines, collects a message's text after the prompt and answers, each answer after the
// configured latency. Unsolicited codes wait while a command is being answered or a text is being
// typed, as a modem buffers them, and go out afterwards.
class Modem : public QObject {
    Q_OBJECT

public:
    Modem(AtCommands& commands, const Latency& latency, Faults& faults, QObject* parent = nullptr);

    void receive(const QByteArray& bytes);
    // An unsolicited result code such as "+CMTI: \"SM\",3" or "RING".
    void unsolicited(const QByteArray& code);
    // As after power on: default settings, nothing typed, nothing pending.
    void switchOn();

    // Whether a message's text is being typed (after the prompt), for whom, and how much of it.
    bool takesText() const { return mode_ == Mode::Text; }
    QString destination() const { return destination_; }
    qsizetype typedSize() const { return text_.size(); }

signals:
    void output(const QByteArray& bytes);
    // Something worth a line in the transcript, such as a command line an injected fault
    // swallowed.
    void noted(const QString& event);

private:
    enum class Mode { Command, Text };

    void process();
    bool takeCommandByte();
    bool takeTextByte();
    void runLine(const QByteArray& line);
    Reply runCommands(const QList<AtCommand>& commands);
    void finishText(const Reply& reply, int delayMs);
    void answer(const Reply& reply, int delayMs);
    void deliver(const QByteArray& bytes);
    void echo(const QByteArray& bytes);
    // Output is gathered while input is taken and goes out in one piece, as a modem's UART
    // sends what it has.
    void say(const QByteArray& bytes) { said_ += bytes; }
    void flushOutput();
    // Unsolicited codes wait while a command runs, while its answer is delayed and while a text
    // is typed.
    bool busy() const { return running_ || resultTimer_.isActive(); }
    // An injected fault: the line is taken (and was echoed) but never run nor answered.
    bool ignored(const QByteArray& line);

    AtCommands& commands_;
    const Latency& latency_;
    Faults& faults_;
    Mode mode_ = Mode::Command;
    QByteArray input_; // received, not yet taken
    QByteArray line_;  // the command line being typed
    QByteArray text_;  // the message text being typed
    QString destination_;
    QByteArray pendingResult_; // an answer waiting for its latency
    QTimer resultTimer_;
    QTimer escapeTimer_; // an escape with nothing after it yet: cancel or extension character?
    bool escapeExpired_ = false;
    bool running_ = false;   // a command line is being run
    QList<QByteArray> held_; // unsolicited codes waiting for the line to be free
    QByteArray said_;        // output not yet handed on
};
