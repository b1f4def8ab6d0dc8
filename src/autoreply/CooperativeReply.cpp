/*
 * Maps each cooperative command word to its reply builder and runs the matching one through
 * WithAccounting on the context's accounting connection. The lookup is a linear scan of a
 * two-entry table.
 */
#include "autoreply/CooperativeReply.h"

#include "accounting/AccountingConnection.h"
#include "autoreply/Balance.h"
#include "autoreply/MiniStatement.h"

namespace {

struct CooperativeCommand {
    const char* word;
    QString (*build)(const AccountingSession&, double, const QString&);
};
const CooperativeCommand Commands[] = {
    {"BAL", BalanceReply},
    {"MST", MiniStatementReply},
};

} // namespace

QString CooperativeReply(const ReplyContext& ctx, const QString& command, double accountCode,
                         const QString& mobile) {
    // Upper-cased once so that "bal" and "Bal" match the table's words.
    const QString word = command.toUpper();
    for (const CooperativeCommand& entry : Commands)
        if (word == QLatin1String(entry.word))
            return WithAccounting(ctx.config, ctx.accountingConnection,
                                  [&](const AccountingSession& books) {
                                      return entry.build(books, accountCode, mobile);
                                  });
    // An unknown word returns before any accounting work is done.
    return {};
}
