#pragma once

#include "modem/SendExchange.h"

#include <QSqlDatabase>

// Records how a send attempt ended in its Send row: sent or not prepared with the time of the
// attempt, refused keeping the time of queueing; an interrupted attempt leaves the row waiting.
// Raises AppError when the store cannot be written.
void RecordAttempt(const QSqlDatabase& store, const SendOutcome& outcome);
