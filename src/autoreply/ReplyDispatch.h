#pragma once

#include "autoreply/ReplyContext.h"

#include <QString>

// The automatic answer a received message asks for, by the login type as the local store holds it
// now (the settings are read afresh into ctx.config, so a changed login type counts from the next
// message):
// - ZEK: the first 3 characters name the command. BAL and MST with a non-zero account code (the
//   numeric value of the body without blanks, from its 4th character) ask for the balance or the
//   mini statement; DTR from an enabled key person asks for the daily report, its date the 4th
//   to 13th characters of the body without blanks ("." read as "/") and its category the rest.
// - SMS (school): the first 2 characters; FD, PF and RD with a non-zero student id.
// - any other login type, or any other command: no answer.
// The message's own line breaks do not count. sender is the inbox's (every "+977" removed).
// Empty text when there is no answer; the pieces of a long one joined by the part separator.
// Raises AppError when the settings or the accounting database cannot be read.
QString ChooseReply(const ReplyContext& ctx, const QString& body, const QString& sender);
