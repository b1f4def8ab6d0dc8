/*
 * Builds the BAL reply from the first row of the balance statement: columns 3 and 4 give the debit
 * and credit sums, column 1 the account text and column 2 the date shown.
 */
#include "autoreply/Balance.h"

#include "accounting/ReplyStatements.h"
#include "autoreply/ReplyText.h"
#include "base/Numbers.h"

#include <cmath>

QString BalanceReply(const AccountingSession& books, double accountCode, const QString& mobile) {
    QSqlQuery row = books.run(BalanceStatement(books.dialect), {accountCode, mobile});
    if (!row.next() || row.value(0).isNull())
        return {};
    const double dr = StoredNumber(row.value(3));
    const double cr = StoredNumber(row.value(4));
    // Compared to the paisa, so sums that differ only by a binary residue count as settled; a
    // negative side means credits exceed debits and is reported as Cr.
    const int side = CompareAmounts(dr, cr);
    if (side == 0)
        return QStringLiteral("0.00 N");
    return QStringLiteral("Dear Sir/Mam") + Crlf + QStringLiteral("A/C (") +
           StoredText(row.value(1)) + QStringLiteral(") Balance is Rs.  ") +
           Money(std::fabs(dr - cr)) +
           (side < 0 ? QStringLiteral(" Cr till date: ") : QStringLiteral(" Dr till date: ")) +
           FromThirdCharacter(StoredText(row.value(2))) + u'.';
}
