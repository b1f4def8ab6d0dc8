/*
 * Answers the DTR request. After the settings are reloaded and the ZEK login and DTR command are
 * checked, it finds the category. Then, in one accounting session, it either lists each ledger's
 * debit and credit for the day or gives one ledger's net balance up to the day. Both paths read
 * sums through ReadLedgerTotals, which treats a Null debit sum as no entries.
 */
#include "autoreply/DailyReport.h"

#include "accounting/AccountingConnection.h"
#include "autoreply/DailyReportCategories.h"
#include "autoreply/ReplyText.h"
#include "base/Numbers.h"

#include <cmath>
#include <optional>

namespace {

struct LedgerTotals {
    double dr = 0;
    double cr = 0;
};

// The ledger's sums; nothing when it had no entries (a Null debit sum).
std::optional<LedgerTotals> ReadLedgerTotals(const AccountingSession& books, const QString& ledger,
                                             LedgerPeriod period, const QString& date) {
    QSqlQuery row = books.run(LedgerTotalsStatement(books.dialect, period), {ledger, date});
    // A Null first column means the ledger had no entries in the period. Only that case returns
    // nothing; a Null credit beside a present debit still raises in StoredNumber.
    if (!row.next() || row.value(0).isNull())
        return std::nullopt;
    return LedgerTotals{StoredNumber(row.value(0)), StoredNumber(row.value(1))};
}

QString DayMovements(const AccountingSession& books, const DailyReportCategory& category,
                     const QString& date) {
    QString report;
    // Ledgers appear in the category's order, and one without entries adds nothing, so a day with
    // no movement yields just the header and date.
    for (const ReportedLedger& entry : category.ledgers) {
        const auto totals = ReadLedgerTotals(books, entry.ledger, category.period, date);
        if (totals)
            report += Crlf + entry.label + Crlf + QStringLiteral("  Dr: ") + Money(totals->dr) +
                      Crlf + QStringLiteral("  Cr: ") + Money(totals->cr);
    }
    return report;
}

QString Balance(const AccountingSession& books, const DailyReportCategory& category,
                const QString& date) {
    // Balance categories hold exactly one ledger; front() relies on the list not being empty.
    const ReportedLedger& entry = category.ledgers.front();
    const auto totals = ReadLedgerTotals(books, entry.ledger, category.period, date);
    if (!totals)
        return {};
    const int side = CompareAmounts(totals->dr, totals->cr);
    const QString sideText = side > 0   ? QStringLiteral("Dr")
                             : side < 0 ? QStringLiteral("Cr")
                                        : QStringLiteral("Nil");
    // Sides equal to the paisa report amount 0 with Nil instead of a residue: Dr 100.004 and Cr
    // 100.001 both round to 100.00.
    const double amount = side == 0 ? 0.0 : std::fabs(totals->dr - totals->cr);
    return Crlf + entry.label + Money(amount) + u' ' + sideText;
}

} // namespace

QString FunctDailyReport(const ReplyContext& ctx, const QString& command, const QString& date,
                         const QString& mobile, const QString& category) {
    Q_UNUSED(mobile);
    // Settings are read afresh so that the login-type check below sees the stored value.
    if (!ReloadSettings(ctx))
        return {};
    const Configuration& config = ctx.config;
    if (!IsZek(config) || command.toUpper() != QStringLiteral("DTR"))
        return {};
    const DailyReportCategory* chosen = FindDailyReportCategory(category);
    if (chosen == nullptr)
        return {};
    return WithAccounting(config, ctx.accountingConnection, [&](const AccountingSession& books) {
        // Only category A uses OnDay; every other category reads a balance up to the date.
        const QString body = chosen->period == LedgerPeriod::OnDay
                                 ? DayMovements(books, *chosen, date)
                                 : Balance(books, *chosen, date);
        return QStringLiteral("Report on: ") + date + body;
    });
}
