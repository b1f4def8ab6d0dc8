#pragma once

#include "autoreply/ReplyContext.h"

#include <QString>

// The cooperative commands BAL and MST, read on the accounting connection with the configuration
// as ctx holds it; any other command gives empty text.
QString CooperativeReply(const ReplyContext& ctx, const QString& command, double accountCode,
                         const QString& mobile);
