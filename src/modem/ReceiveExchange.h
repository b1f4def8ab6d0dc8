#pragma once

#include "base/AppError.h"
#include "modem/Exchange.h"
#include "modem/ModemCommands.h"
#include "modem/ReceivedMessage.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// A read of one stored message: the modem takes it from the SIM in well under a second.
inline constexpr std::chrono::milliseconds ReadLimit{10000};
// A listing of the whole storage: at 9600 baud thirty full messages alone take seven seconds.
inline constexpr std::chrono::milliseconds ListLimit{60000};
// The storage every session reads, lists and deletes in, and where arrivals go (AT+CPMS).
inline constexpr char SessionStorage[] = "SM";
// A modem left in the middle of something answers "AT" within a few tries once ESC has ended it.
inline constexpr int WakeTries = 3;

// How long a receive waits at each stage; tests shorten them.
struct ReceiveLimits {
    std::chrono::milliseconds preparation = PreparationLimit; // each preparation command
    std::chrono::milliseconds read = ReadLimit;               // AT+CMGR
    std::chrono::milliseconds list = ListLimit;               // AT+CMGL
    std::chrono::milliseconds removal = PreparationLimit;     // each deleting command
};

// What the exchanges on one link know of the modem's session; shared by them, and begun afresh
// each time the port opens.
struct ModemSession {
    // The modem answered and was set up (indications, storage, lengths) since the port opened.
    bool setUp = false;
    // The storage it reads and deletes in now (AT+CPMS <mem1>); empty when not known.
    QString reading;
};

// Takes one received message into the inbox (stores it and answers it, or finds it stored
// already). Raises AppError when it cannot be kept; the message then stays in the modem.
using InboxTaker = std::function<void(const ReceivedMessage&)>;

// One message taken into the inbox, and whether the modem confirmed deleting it.
struct TakenMessage {
    ReceivedMessage message; // index set to its place in the modem's storage
    bool deleted = false;
};

// How a receive ended.
struct ReceiveOutcome {
    enum class Kind {
        Received,    // at least one message was taken into the inbox
        NothingRead, // no received message could be read: ERROR, no answer, nothing stored there
        Interrupted, // the port went away or the inbox could not keep a message
    };

    Kind kind = Kind::NothingRead;
    QList<TakenMessage> taken;     // also those of an interruption after some were taken
    std::optional<AppError> error; // of an interruption
    // A command went unanswered (the modem silent, or ignoring it): what it was to read or
    // delete may still be in the storage, to be listed once the modem answers again.
    bool unanswered = false;
};

using ReceiveDone = std::function<void(const ReceiveOutcome&)>;

// The exchange that reads the message announced at index of memory: the preparation; the memory
// chosen with AT+CPMS="<memory>" when the modem reads another one; AT+CMGR=<index>. A received
// message, read or not, goes to take and is then deleted ("AT", "AT+CMGF=1",
// "AT+CMGD=<index>"). A read that fails takes nothing and deletes nothing. done is called once,
// before the exchange finishes.
std::unique_ptr<Exchange> FunctReceiveSMS(int index, const QString& memory,
                                          std::shared_ptr<ModemSession> session, InboxTaker take,
                                          ReceiveDone done, const ReceiveLimits& limits = {});

// The exchange that sets the modem up and takes every received message in its storage: while
// the session is not set up (the port has just opened, and the modem may have been left in the
// middle of a message text by an earlier program) first ESC, then "AT" until it answers; then,
// every time, since a reset or a SIM swap undoes them: text mode, the GSM character set,
// new-message indications to the computer (AT+CNMI=2,1,0,0,0), the session's storage
// (AT+CPMS) and the texts' lengths in headers (AT+CSDH=1), each allowed to be refused; then
// AT+CMGL="ALL". The listing only says where received messages are: each is then read alone with
// AT+CMGR, taken and deleted as an announced one. Messages kept for sending are left alone.
std::unique_ptr<Exchange> ListStoredMessages(std::shared_ptr<ModemSession> session, InboxTaker take,
                                             ReceiveDone done, const ReceiveLimits& limits = {});
