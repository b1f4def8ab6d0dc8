#pragma once

#include "modem/SendExchange.h"
#include "store/Outbox.h"

#include <QSqlDatabase>
#include <optional>

// What an attempt leaves its Send row as: sent, or not prepared, with the time of the attempt;
// refused, or unconfirmed, keeping the time of queueing; in each case with the pieces the modem
// took. An interrupted or withheld attempt leaves the row waiting, with the pieces already taken
// counted so that they never go again; none when it took none.
std::optional<SendRecord> RecordOf(const SendOutcome& outcome);

// Records how a send attempt ended in its Send row, as RecordOf says. Raises AppError when the
// store cannot be written.
void RecordAttempt(const QSqlDatabase& store, const SendOutcome& outcome);
