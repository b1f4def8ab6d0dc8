/*
 * Serves the mailbox views. Receive holds received messages, while Send holds both sent rows
 * (Send=1) and drafts (Send=0), so each mailbox is a select plus a filter taken from Queries.
 * ReadMailbox turns each row into display strings: serial, mobile, text, date rewritten by
 * DisplayDate, time, and for drafts a status. The counters run count(SN) queries over the same
 * tables. DisplayDate leaves any text it cannot read as a month/day/two-digit-year date unchanged.
 */
#include "store/Mailboxes.h"

#include "base/Numbers.h"
#include "base/RecordHelpers.h"
#include "base/Sql.h"

#include <QDate>

namespace {

struct MailboxQuery {
    Mailbox box;
    const char* select;
    const char* filter; // empty for every row of the table
};

// Only Drafts selects Status, as column 5, and ReadMailbox reads that column only for this
// mailbox.
const MailboxQuery Queries[] = {
    {Mailbox::Received, "Select SN,Mobile,Msg,[Date],[Time] from Receive", ""},
    {Mailbox::Sent, "Select SN,Mobile,Msg,[Date],[Time] from Send", "Send=1"},
    {Mailbox::Drafts, "Select SN,Mobile,Msg,[Date],[Time],Status from Send", "Send=0"},
};

// The mailbox's rows in serial order; with a serial, only the rows after it.
QString Statement(Mailbox box, bool after) {
    for (const MailboxQuery& query : Queries) {
        if (query.box != box)
            continue;
        QStringList filters;
        // An empty filter adds nothing, so Received with a serial gets just " Where SN>?" and Sent
        // gets " Where Send=1 and SN>?".
        if (*query.filter)
            filters.append(QString::fromLatin1(query.filter));
        if (after)
            filters.append(QStringLiteral("SN>?"));
        const QString where =
            filters.isEmpty() ? QString()
                              : QStringLiteral(" Where ") + filters.join(QStringLiteral(" and "));
        return QString::fromLatin1(query.select) + where + QStringLiteral(" order by Sn");
    }
    // A mailbox with no entry in Queries gives an empty statement.
    return {};
}

QString Table(Mailbox box) {
    return box == Mailbox::Received ? QStringLiteral("Receive") : QStringLiteral("Send");
}

QString MobileText(const QVariant& mobile) {
    // A Null mobile shows as empty; otherwise the stored number is written back as decimal text.
    return mobile.isNull() ? QString() : ShortestDecimal(mobile.toDouble());
}

int DatePart(QStringView text, bool* ok) {
    // Only a non-empty part made of ASCII digits counts. Any other part clears ok and gives 0.
    bool digits = !text.isEmpty();
    for (const QChar c : text)
        digits = digits && c >= u'0' && c <= u'9';
    *ok = *ok && digits;
    return digits ? text.toInt() : 0;
}

qint64 Count(const QSqlDatabase& db, const char* statement, const QVariantList& values = {}) {
    QSqlQuery query = RunQuery(db, QString::fromLatin1(statement), values);
    return query.next() ? query.value(0).toLongLong() : 0;
}

} // namespace

QList<QStringList> ReadMailbox(const QSqlDatabase& db, Mailbox box, qint32 after) {
    // An after of 0 or below reads the whole mailbox.
    QSqlQuery query = after > 0 ? RunQuery(db, Statement(box, true), {after})
                                : RunQuery(db, Statement(box, false));
    QList<QStringList> rows;
    while (query.next()) {
        QStringList row{query.value(0).toString(), MobileText(query.value(1)),
                        query.value(2).toString(), DisplayDate(query.value(3).toString()),
                        query.value(4).toString()};
        if (box == Mailbox::Drafts)
            row.append(TextOr(query.value(5), QStringLiteral("Draft")));
        rows.append(std::move(row));
    }
    return rows;
}

QString MailboxValue(const QSqlDatabase& db, Mailbox box, const QString& column, qint32 sn) {
    return LookupValue(db, Table(box), column, QStringLiteral("SN"), QString::number(sn), true);
}

void DeleteDraft(const QSqlDatabase& db, qint32 sn) {
    RunStatement(db, QStringLiteral("Delete from Send Where Sn=?"), {sn});
}

qint64 ReceivedCount(const QSqlDatabase& db) {
    return Count(db, "Select count(SN) from Receive");
}

qint64 SentCount(const QSqlDatabase& db) {
    return Count(db, "Select count(SN) from Send Where send=1");
}

QueueCounts ReadQueueCounts(const QSqlDatabase& db, const QString& today) {
    // The counts come in this order: waiting drafts with no status, failed drafts, rows sent
    // today, rows received today. today must match the stored [Date] text exactly.
    return {Count(db, "Select count(SN) from Send Where send=0 and Status is null"),
            Count(db, "Select count(SN) from Send Where send=0 and Status='Error'"),
            Count(db, "Select count(SN) from Send Where send=1 and [Date]=?", {today}),
            Count(db, "Select count(SN) from Receive Where [Date]=?", {today})};
}

QString DisplayDate(QStringView stored) {
    const QList<QStringView> parts = stored.split(u'/');
    // Anything but three slash-separated parts with a year of at most two characters is shown as
    // stored, so "03/05/2024" stays as it is.
    if (parts.size() != 3 || parts.at(2).size() > 2)
        return stored.toString();
    bool ok = true;
    // The parts are month, day and year after 2000, so "03/05/24" becomes "03/05/2024". "13/05/24"
    // is no valid date and "03/05/" has an empty year, so both stay as stored.
    const QDate date(2000 + DatePart(parts.at(2), &ok), DatePart(parts.at(0), &ok),
                     DatePart(parts.at(1), &ok));
    if (!ok || !date.isValid())
        return stored.toString();
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}
