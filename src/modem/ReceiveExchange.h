#pragma once

#include "base/AppError.h"
#include "modem/Exchange.h"
#include "modem/ModemCommands.h"
#include "modem/ReceivedMessage.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// A read of one stored message: the modem takes it from the SIM in well under a second.
inline constexpr std::chrono::milliseconds ReadLimit{10000};
// A listing of the whole storage: at 9600 baud thirty full messages alone take seven seconds.
inline constexpr std::chrono::milliseconds ListLimit{60000};
// How long the line must stay quiet after a final result before it counts: a body line that
// reads "OK" is followed at once by the modem's own framing; 40 ms covers a USB adapter's
// 16 ms latency timer with room to spare.
inline constexpr std::chrono::milliseconds ReadSettle{40};

// How long a receive waits at each stage; tests shorten them.
struct ReceiveLimits {
    std::chrono::milliseconds preparation = PreparationLimit; // each preparation command
    std::chrono::milliseconds read = ReadLimit;               // AT+CMGR
    std::chrono::milliseconds list = ListLimit;               // AT+CMGL
    std::chrono::milliseconds removal = PreparationLimit;     // each deleting command
    std::chrono::milliseconds settle = ReadSettle;            // after the read's final result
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
};

// The exchange that reads the message at index (the preparation, then AT+CMGR=<index>), hands it
// to take when the modem reports it received, read or not, and then deletes it ("AT",
// "AT+CMGF=1", "AT+CMGD=<index>"). One read is enough: the message is taken whether the modem
// says REC UNREAD or REC READ. A read that fails takes nothing and deletes nothing. done is
// called once, before the exchange finishes.
std::unique_ptr<Exchange> FunctReceiveSMS(int index, InboxTaker take,
                                          std::function<void(const ReceiveOutcome&)> done,
                                          const ReceiveLimits& limits = {});

// The same for every received message in the modem's storage (AT+CMGL="ALL"), in the order the
// modem lists them; messages it stores for sending are left alone.
std::unique_ptr<Exchange> ListStoredMessages(InboxTaker take,
                                             std::function<void(const ReceiveOutcome&)> done,
                                             const ReceiveLimits& limits = {});
