#pragma once

#include "autoreply/ReplyContext.h"

#include <QString>

// The DTR answer for a key person (the caller checks IsKeyPerson): "Report on: " and the date,
// then the day's movements (category A) or a ledger's balance up to the date (S, D, L, B, C).
// Empty text unless the login type is ZEK, the command DTR and the category one of those
// (compared upper-cased). The date (yyyy/mm/dd) is compared as text; mobile is not used.
// A database failure or a Null where a number is needed raises AppError.
QString FunctDailyReport(const ReplyContext& ctx, const QString& command, const QString& date,
                         const QString& mobile, const QString& category);
