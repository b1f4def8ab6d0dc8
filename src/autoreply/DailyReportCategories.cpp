/*
 * Holds the fixed table of DTR categories and looks one up by code. Category A lists four ledgers
 * read for the day's movements. S, D, L, B and C each name one ledger whose balance is read up to
 * the day, and each label is printed before its figures.
 */
#include "autoreply/DailyReportCategories.h"

namespace {

ReportedLedger Ledger(const char* ledger, const char* label) {
    return {QString::fromLatin1(ledger), QString::fromLatin1(label)};
}

} // namespace

const std::vector<DailyReportCategory>& DailyReportCategories() {
    // A function-local static is built once, on the first call, so the pointers
    // FindDailyReportCategory returns stay valid for the program's life.
    static const std::vector<DailyReportCategory> categories = {
        {QStringLiteral("A"),
         LedgerPeriod::OnDay,
         {Ledger("Loan Issued Ledger", "LON:"), Ledger("Deposit Ledger", "DEP:"),
          Ledger("Bank Ledger", "BNK:"), Ledger("Cash Ledger", "CAS:")}},
        {QStringLiteral("S"), LedgerPeriod::UpToDay, {Ledger("Share Capital", "SHR:")}},
        {QStringLiteral("D"), LedgerPeriod::UpToDay, {Ledger("Deposit Ledger", "DEP:")}},
        {QStringLiteral("L"), LedgerPeriod::UpToDay, {Ledger("Loan Issued Ledger", "LON:")}},
        {QStringLiteral("B"), LedgerPeriod::UpToDay, {Ledger("Bank Ledger", "BNK BAL:")}},
        {QStringLiteral("C"), LedgerPeriod::UpToDay, {Ledger("Cash Ledger", "CAS BAL:")}},
    };
    return categories;
}

const DailyReportCategory* FindDailyReportCategory(const QString& category) {
    // Codes are stored upper-case: "a" matches A, while an empty or longer text matches nothing.
    const QString wanted = category.toUpper();
    for (const DailyReportCategory& entry : DailyReportCategories())
        if (entry.code == wanted)
            return &entry;
    return nullptr;
}
