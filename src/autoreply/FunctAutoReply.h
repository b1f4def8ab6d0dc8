#pragma once

#include "autoreply/ReplyContext.h"

#include <QString>

// The automatic answer to a command message, built from the accounting database; empty text when
// no answer is to be sent. Reloads the configuration from the store first: in cooperative (ZEK)
// mode it answers BAL and MST with number the account code and mobile the sender as stored; in
// school (SMS) mode FD, PF and RD with number the student id (mobile unused), the pieces of a long
// answer joined by the part separator. Commands compare without regard to case. A database that
// cannot be reached or a Null where a value is needed raises AppError.
QString FunctAutoReply(const ReplyContext& ctx, const QString& command, double number,
                       const QString& mobile);
