#pragma once

#include "base/AppError.h"
#include "gateway/InboxIntake.h"
#include "modem/ReceiveExchange.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

class AtChannel;
class ExchangeRunner;
class SerialLink;

// The receiving side of the gateway, driven by the modem rather than by the timer: an announced
// message is read, taken into the inbox and deleted by an exchange queued behind whatever the
// modem is doing; an incoming call is hung up. The storage is listed, and every received message
// in it taken the same way, each time the port opens, now and then while the modem is idle (for
// announcements that were lost), and once the modem answers again after a read or deletion went
// unanswered; so nothing stays behind.
class Receiving : public QObject {
    Q_OBJECT
public:
    // idle tells whether the modem has nothing to do (no send in flight, no exchange queued).
    Receiving(SerialLink& link, AtChannel& channel, ExchangeRunner& runner, InboxIntake& intake,
              std::function<bool()> idle, std::chrono::milliseconds listEvery,
              QObject* parent = nullptr);

    void setLimits(const ReceiveLimits& limits) { limits_ = limits; }
    void setListInterval(std::chrono::milliseconds every) { periodic_.setInterval(every); }

    // The port has just opened: a new session, set up and listed at once.
    void portOpened();
    // The program is ending: nothing more is read or listed (what arrives stays in the modem's
    // storage for the next start), no call is hung up.
    void stop();

signals:
    // What the status line shows after a message was taken, a read found nothing, or a call was
    // rejected.
    void statusChanged(const QString& text);
    // Modem traffic (an announcement, a call, a message taken): the main timer's LngTick starts
    // again.
    void traffic();
    // A serial or store error of a receive, for the next tick's status.
    void failed(const AppError& error);
    // A message read from this modem was stored in Receive under receiveSn.
    void stored(qint32 receiveSn);

private:
    void onAnnounced(const QString& memory, int index);
    void onRinging();
    void listWhenIdle();
    void list();
    void onReceived(const ReceiveOutcome& outcome, bool announced, quint64 answersBefore);
    InboxTaker taker();

    SerialLink& link_;
    ExchangeRunner& runner_;
    InboxIntake& intake_;
    std::function<bool()> idle_;
    ReceiveLimits limits_;
    std::shared_ptr<ModemSession> session_ = std::make_shared<ModemSession>();
    QTimer periodic_;      // the now-and-then listing
    QTimer idleRetry_;     // a listing that was due while the modem was busy
    bool listing_ = false; // a listing is queued or running
    bool owed_ = false;    // a command went unanswered: list once the modem answers again
    bool hangingUp_ = false;
    bool stopped_ = false;
    quint64 answers_ = 0; // final results the modem has given
};
