/*
 * Turns how a send attempt ended into the Send row state to store, then writes that row only when
 * there is something to record.
 */
#include "gateway/AttemptRecord.h"

std::optional<SendRecord> RecordOf(const SendOutcome& outcome) {
    using State = SendRecord::State;
    const qint32 sn = outcome.sn;
    switch (outcome.kind) {
    case SendOutcome::Kind::Sent:
        return SendRecord{sn, State::Sent, outcome.accepted, outcome.attempt};
    case SendOutcome::Kind::NotPrepared:
        return SendRecord{sn, State::Failed, outcome.accepted, outcome.attempt};
    case SendOutcome::Kind::Refused:
    case SendOutcome::Kind::Unconfirmed:
        // No attempt time is given here, so the row keeps its queueing time.
        return SendRecord{sn, State::Failed, outcome.accepted, std::nullopt};
    case SendOutcome::Kind::Interrupted:
    case SendOutcome::Kind::Withheld:
        break;
    }
    // An interrupted or withheld attempt with zero pieces taken writes nothing; otherwise its row
    // stays waiting with the taken pieces counted.
    if (outcome.accepted == 0)
        return std::nullopt;
    return SendRecord{sn, State::Waiting, outcome.accepted, std::nullopt};
}

void RecordAttempt(const QSqlDatabase& store, const SendOutcome& outcome) {
    if (const std::optional<SendRecord> record = RecordOf(outcome))
        RecordSend(store, *record);
}
