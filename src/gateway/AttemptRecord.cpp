#include "gateway/AttemptRecord.h"

#include "store/Outbox.h"

void RecordAttempt(const QSqlDatabase& store, const SendOutcome& outcome) {
    switch (outcome.kind) {
    case SendOutcome::Kind::Sent:
        MarkSent(store, outcome.sn, outcome.attempt);
        break;
    case SendOutcome::Kind::Refused:
        MarkRefused(store, outcome.sn);
        break;
    case SendOutcome::Kind::NotPrepared:
        MarkNotPrepared(store, outcome.sn, outcome.attempt);
        break;
    case SendOutcome::Kind::Interrupted:
        break;
    }
}
