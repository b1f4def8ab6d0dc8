/*
 * Dispatches the school commands through a table that pairs each word with its builder and whether
 * it is withheld while fees are owed. SchoolReply checks for the SMS login and rounds the id.
 * Then, in one accounting session, it reads the dues before every command and answers PF and RD
 * with the withheld text when the dues are positive.
 */
#include "autoreply/SchoolReply.h"

#include "accounting/AccountingConnection.h"
#include "autoreply/FeeDues.h"
#include "autoreply/ReplyText.h"
#include "autoreply/ResultDetails.h"
#include "autoreply/ResultSummary.h"
#include "base/Numbers.h"

namespace {

// Adapts FunctFeeDues to the table's three-argument signature; the exam is not used.
QString FeeDuesReply(const AccountingSession& books, double studentId, qint32) {
    return FunctFeeDues(books, studentId);
}

struct SchoolCommand {
    const char* word;
    bool withheldWhileOwing;
    QString (*build)(const AccountingSession&, double studentId, qint32 exam);
};
const SchoolCommand Commands[] = {
    {"FD", false, FeeDuesReply},
    {"PF", true, FunctResultSummary},
    {"RD", true, FunctResultDetails},
};

const SchoolCommand* Find(const QString& command) {
    const QString word = command.toUpper();
    for (const SchoolCommand& entry : Commands)
        if (word == QLatin1String(entry.word))
            return &entry;
    return nullptr;
}

} // namespace

QString WithheldResult() {
    return QStringLiteral("Result: Withheld") + Crlf + QStringLiteral("Contact A/C Section.");
}

QString SchoolReply(const ReplyContext& ctx, const QString& command, double studentId) {
    const Configuration& config = ctx.config;
    const SchoolCommand* entry = Find(command);
    // An unknown command or another login type gives no answer and does no database work.
    if (LoginType(config) != QStringLiteral("SMS") || entry == nullptr)
        return {};
    // Halves go to even, so 12.5 becomes 12 and 13.5 becomes 14; the dues and the builder both use
    // this id.
    const double id = RoundHalfEven(studentId);
    return WithAccounting(config, ctx.accountingConnection, [&](const AccountingSession& books) {
        const double dues = GetDues(books, id);
        // Dues are read even for FD, whose flag is false. Only a positive rounded remainder
        // withholds, so settled or overpaid students see their results.
        if (entry->withheldWhileOwing && dues > 0)
            return WithheldResult();
        // The examination number comes from LngExam in the configuration.
        return entry->build(books, id, config.LngExam);
    });
}
