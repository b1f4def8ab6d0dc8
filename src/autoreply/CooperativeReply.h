#pragma once

#include "base/Configuration.h"

#include <QString>

// The cooperative commands BAL and MST; any other command gives empty text.
QString CooperativeReply(const Configuration& config, const QString& command, double accountCode,
                         const QString& mobile);
