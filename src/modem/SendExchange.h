#pragma once

#include "base/AppError.h"
#include "base/Clock.h"
#include "modem/Exchange.h"
#include "modem/ModemCommands.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The "> " prompt after AT+CMGS: modems give it at once; five seconds is far beyond that.
inline constexpr std::chrono::milliseconds PromptLimit{5000};
// The final result after the text: the network's answer may take tens of seconds on a weak
// signal; after a minute without one the message is taken as not sent and its row fails.
inline constexpr std::chrono::milliseconds SubmitLimit{60000};

// How long a send waits at each stage; tests shorten them.
struct SendLimits {
    std::chrono::milliseconds preparation = PreparationLimit; // each preparation command
    std::chrono::milliseconds prompt = PromptLimit;
    std::chrono::milliseconds result = SubmitLimit;
};

// How one attempt ended. The caller records it in the message's row.
struct SendOutcome {
    enum class Kind {
        Sent,        // the modem accepted the message
        Refused,     // ERROR, +CMS ERROR, no prompt or no final result in time: the row fails
        NotPrepared, // the modem did not confirm the preparation: the row fails
        Interrupted, // the port was lost or closed: the row stays waiting
    };

    Kind kind = Kind::Interrupted;
    QString status;                // the status line's text; empty when it stays
    std::optional<AppError> error; // of an interrupted attempt
    qint32 sn = 0;                 // the row the message came from
    QDateTime attempt;             // when the attempt ended

    // An attempt that got past the preparation counts as modem traffic.
    bool pastPreparation() const { return kind == Kind::Sent || kind == Kind::Refused; }
};

// The exchange that sends one message, row Rno of Send: the preparation commands,
// AT+CMGS="<number>", the text at the prompt and Ctrl-Z, then the final result. done is called
// once with the outcome, its time taken from clock, before the exchange finishes.
//
// The modem's input is not cleared before AT+CMGS: the channel takes every answer line by line,
// so an earlier OK is never read as this message's answer, and an announcement that arrives in
// between is kept.
std::unique_ptr<Exchange> FunctSendSMS(const QString& MobNum, const QString& SMSText, qint32 Rno,
                                       std::function<void(const SendOutcome&)> done,
                                       std::shared_ptr<const Clock> clock,
                                       const SendLimits& limits = {});
