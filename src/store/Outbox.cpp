/*
 * Reads waiting Send rows for the send exchange and writes back what an attempt left of them.
 * WaitingMessages lists rows with send 0 and a Null Status in SN order, each with its signed text.
 * ClaimWaiting then checks a row again by writing to it, so a row deleted or finished meanwhile,
 * or a store that cannot be written, shows before the modem gets the text. RecordSend writes the
 * outcome, and SendRowIdentity reads Mobile and Msg back so a caller can compare them with a
 * record's number and body.
 */
#include "store/Outbox.h"

#include "base/Numbers.h"
#include "base/Sql.h"
#include "store/StoreFormats.h"

namespace {

// Mobile is stored as a number. ShortestDecimal gives it back as digits, and a Null gives empty
// text rather than "0".
QString Digits(const QVariant& mobile) {
    return mobile.isNull() ? QString() : ShortestDecimal(mobile.toDouble());
}

} // namespace

QString SignedText(const QString& body, const QString& signature) {
    return body + QStringLiteral("\r\n") + signature;
}

QList<OutgoingMessage> WaitingMessages(const QSqlDatabase& db, int count,
                                       const QString& signature) {
    QSqlQuery query = RunQuery(
        db,
        QStringLiteral("Select SN,Msg,Mobile,Status,Pieces,ReceiveID from Send Where send=0 and "
                       "Status is null Order by SN Limit ?"),
        {count});
    QList<OutgoingMessage> messages;
    while (query.next()) {
        const QString body = query.value(1).toString();
        // Pieces (column 4) is Null for a row never tried, and a Null ReceiveID (column 5) is Null
        // for a non-reply; toInt turns both into 0.
        messages.append({static_cast<qint32>(query.value(0).toLongLong()), Digits(query.value(2)),
                         body, SignedText(body, signature), query.value(4).toInt(),
                         query.value(5).toInt()});
    }
    return messages;
}

// A row never tried has no Pieces yet; the claim writes 0 there, a real change that a store
// failing to write refuses as surely as a locked or read-only one (which refuse any write).
bool ClaimWaiting(const QSqlDatabase& db, qint32 sn) {
    // The count of changed rows is above 0 only while the row still meets all three conditions.
    // coalesce leaves an existing Pieces count as it was.
    return RunStatement(db,
                        QStringLiteral("Update Send set Pieces=coalesce(Pieces,0) Where sn=? and "
                                       "send=0 and Status is null"),
                        {sn}) > 0;
}

void RecordSend(const QSqlDatabase& db, const SendRecord& record) {
    using State = SendRecord::State;
    // Sent adds send=1, Failed adds Status 'Error', and Waiting adds nothing, so only Pieces and
    // the stamp change. Each part ends in a comma because Pieces=? always follows it.
    QString changes = record.state == State::Sent     ? QStringLiteral("send=1,")
                      : record.state == State::Failed ? QStringLiteral("Status='Error',")
                                                      : QString();
    QVariantList values;
    if (record.stamp) {
        changes += QStringLiteral("[Date]=?,[Time]=?,");
        // The bound values follow the placeholders' order: Date, Time, then Pieces and sn.
        values << StoreDate(*record.stamp) << StoreTime(*record.stamp);
    }
    values << record.pieces << record.sn;
    RunStatement(
        db, QStringLiteral("Update Send set ") + changes + QStringLiteral("Pieces=? Where sn=?"),
        values);
}

std::optional<SendIdentity> SendRowIdentity(const QSqlDatabase& db, qint32 sn) {
    QSqlQuery query = RunQuery(db, QStringLiteral("Select Mobile,Msg from Send Where sn=?"), {sn});
    if (!query.next())
        return std::nullopt;
    return SendIdentity{Digits(query.value(0)), query.value(1).toString()};
}
