#pragma once

#include "accounting/ReplyStatements.h"

#include <QString>
#include <vector>

// A ledger the daily report reads and the label it is reported under.
struct ReportedLedger {
    QString ledger;
    QString label;
};

// One category of the DTR request: the day's movements of several ledgers (A), or the balance of
// one ledger up to and including the day.
struct DailyReportCategory {
    QString code;
    LedgerPeriod period;
    std::vector<ReportedLedger> ledgers;
};

// The categories in the order they are tested.
const std::vector<DailyReportCategory>& DailyReportCategories();

// The category of the request, compared upper-cased; nothing for any other text.
const DailyReportCategory* FindDailyReportCategory(const QString& category);
