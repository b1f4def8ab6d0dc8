/*
 * Reads a student's fee sums from one statement row and presents them three ways: as totals, as
 * rounded dues, or as the FD reply text.
 */
#include "autoreply/FeeDues.h"

#include "accounting/ReplyStatements.h"
#include "autoreply/ReplyText.h"
#include "base/Numbers.h"

FeeTotals ReadFeeTotals(const AccountingSession& books, double studentId) {
    QSqlQuery row = books.run(FeeTotalsStatement(books.dialect), {studentId});
    // No row leaves both totals at 0, so the dues are 0 and nothing is withheld.
    if (!row.next())
        return {};
    FeeTotals totals;
    // Columns 2 and 5 make the bill, and columns 3 and 4 the settled amount.
    totals.bill = StoredNumber(row.value(2)) + StoredNumber(row.value(5));
    totals.paid = StoredNumber(row.value(3)) + StoredNumber(row.value(4));
    return totals;
}

double GetDues(const AccountingSession& books, double studentId) {
    const FeeTotals totals = ReadFeeTotals(books, studentId);
    // Rounded half-even to two places, so a sum left at 0.0000000002 counts as 0.00 rather than a
    // tiny debt that would withhold results.
    return RoundHalfEven2(totals.bill - totals.paid);
}

QString FunctFeeDues(const AccountingSession& books, double studentId) {
    const FeeTotals totals = ReadFeeTotals(books, studentId);
    return QStringLiteral("Bill Rs: ") + Money(totals.bill) + Crlf + QStringLiteral("Paid Rs: ") +
           Money(totals.paid) + Crlf + QStringLiteral("Dues Rs: ") +
           Money(totals.bill - totals.paid) + Crlf + QStringLiteral("Thanks for your kind coop.");
}
