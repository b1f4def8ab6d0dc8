/*
 * Builds the MST reply by walking every row of the mini statement statement. The first row
 * supplies the account header from column 1, and each row adds one dated line marked C or D.
 */
#include "autoreply/MiniStatement.h"

#include "accounting/ReplyStatements.h"
#include "autoreply/ReplyText.h"
#include "base/Numbers.h"

namespace {

// "yy.mm.dd C amount" for a credit (or an entry with neither side larger), else "yy.mm.dd D".
QString EntryLine(const QSqlQuery& row) {
    // Column 2 holds yyyy/mm/dd; dropping two characters and turning slashes into dots gives, for
    // example, 2068/05/01 → 68.05.01.
    QString date = FromThirdCharacter(StoredText(row.value(2)));
    date.replace(u'/', u'.');
    const double dr = StoredNumber(row.value(3));
    const double cr = StoredNumber(row.value(4));
    // A raw comparison, not to the paisa: equal sides print as a credit of cr.
    return dr <= cr ? date + QStringLiteral(" C ") + Money(cr)
                    : date + QStringLiteral(" D ") + Money(dr);
}

} // namespace

QString MiniStatementReply(const AccountingSession& books, double accountCode,
                           const QString& mobile) {
    QSqlQuery rows = books.run(MiniStatementStatement(books.dialect), {accountCode, mobile});
    QString reply;
    while (rows.next()) {
        // The header is added only before the first line, so a query with no rows leaves the reply
        // empty.
        if (reply.isEmpty())
            reply = QStringLiteral("A/C: ") + StoredText(rows.value(1));
        reply += Crlf + EntryLine(rows);
    }
    return reply;
}
