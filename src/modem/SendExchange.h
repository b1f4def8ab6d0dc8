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
        Sent,        // the modem accepted every piece
        Refused,     // ERROR, +CMS ERROR, no prompt or no final result in time: the row fails
        NotPrepared, // the modem did not confirm the preparation: the row fails
        Interrupted, // the port was lost or closed before a text went: the row stays waiting
        Unconfirmed, // the port was lost after a text went, before its answer: the row fails
        Withheld,    // the caller kept a text back (SendWatch): the row stays waiting
    };

    Kind kind = Kind::Interrupted;
    QString status;                // the status line's text; empty when it stays
    std::optional<AppError> error; // of an interrupted or unconfirmed attempt
    qint32 sn = 0;                 // the row the message came from
    QDateTime attempt;             // when the attempt ended
    int accepted = 0;              // pieces the modem has taken, in this and earlier attempts
    int pieces = 0;                // pieces of the whole text
    bool noPrompt = false;         // refused because the modem gave no prompt: no text went

    // An attempt that got past the preparation counts as modem traffic.
    bool pastPreparation() const {
        return kind == Kind::Sent || kind == Kind::Refused || kind == Kind::Unconfirmed;
    }
    // The modem failed before any text of this attempt went (it confirmed no preparation or gave
    // no prompt): the fault is the modem's, not the message's.
    bool modemAtFault() const {
        return kind == Kind::NotPrepared || (kind == Kind::Refused && noPrompt);
    }
};

// Where a row stands and who hears of its pieces as they go. Pieces are counted from 0 among
// all the pieces of the text.
struct SendWatch {
    // Pieces the modem took in an earlier attempt: they are not handed to it again.
    int alreadyAccepted = 0;
    // Asked right before a piece's AT+CMGS; false keeps that text back and ends the attempt as
    // Withheld.
    std::function<bool(int piece, int pieces)> mayGo;
    // Asked at the modem's prompt, right before the piece's text is written; false writes ESC
    // instead and ends the attempt as Withheld.
    std::function<bool(int piece, int pieces)> typing;
    // The modem has accepted the piece.
    std::function<void(int piece, int pieces, const QDateTime& when)> accepted;
};

// The exchange that sends one message, row Rno of Send: the preparation commands, then for each
// piece of the text AT+CMGS="<number>", the piece at the prompt and Ctrl-Z, and the final result.
// A text the GSM alphabet cannot carry goes in UCS2: its own preparation, number and pieces in
// hex (ModemMessages).
// done is called once with the outcome, its time taken from clock, before the exchange finishes.
//
// The modem's input is not cleared before AT+CMGS: the channel takes every answer line by line,
// so an earlier OK is never read as this message's answer, and an announcement that arrives in
// between is kept.
std::unique_ptr<Exchange> FunctSendSMS(const QString& MobNum, const QString& SMSText, qint32 Rno,
                                       std::function<void(const SendOutcome&)> done,
                                       std::shared_ptr<const Clock> clock,
                                       const SendLimits& limits = {}, SendWatch watch = {});
