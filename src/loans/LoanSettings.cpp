/*
 * Loads the single OtherSetting row into the shared loan settings and finds the financial year
 * marked in use.
 */
#include "loans/LoanSettings.h"

#include "base/Sql.h"
#include "loans/LoanStatements.h"
#include "loans/RecordValues.h"

#include <QSqlRecord>

namespace {

void ReadSettingsRow(const QSqlRecord& row, LoanSettings& s) {
    s.p1 = RequireNumber(Column(row, QStringLiteral("p1")));
    s.p2 = RequireNumber(Column(row, QStringLiteral("p2")));
    s.p3 = RequireNumber(Column(row, QStringLiteral("p3")));
    s.basis = TextOr(Column(row, QStringLiteral("Basis")), QStringLiteral("Installment"));
    s.lPeriod = RoundedInt16(Column(row, QStringLiteral("LPeriod")), QStringLiteral("LPeriod"));
}

} // namespace

void LoadLoanSettings(LoanContext& ctx) {
    LoanSettings& s = ctx.state.settings;
    s.p1 = s.p2 = s.p3 = 0;
    s.basis.clear();
    QSqlQuery query = ctx.run(LoanSettingsStatement());
    // Only the first row is read, and a Null in its first column counts as no row.
    if (query.next() && !query.value(0).isNull())
        ReadSettingsRow(query.record(), s);
    // Applied after reading, so a row whose LPeriod is 0 still leaves an interest year that
    // InterestDueFrom and TermInYears can divide by.
    if (s.lPeriod == 0)
        s.lPeriod = 360;
}

qint32 GetCurrentYear(LoanContext& ctx) {
    QSqlQuery query = ctx.run(CurrentYearStatement(ctx.dialect));
    // Only the first row marked in use counts.
    if (query.next() && !query.value(0).isNull())
        return Int32Of(query.value(0), QStringLiteral("Sn"));
    return 0;
}
