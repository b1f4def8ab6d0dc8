/*
 * Writes received messages into Receive, and checks whether one is already there by matching date,
 * time, sender and text.
 */
#include "store/Inbox.h"

#include "base/Numbers.h"
#include "base/RecordHelpers.h"
#include "base/Sql.h"

qint32 StoreReceived(const QSqlDatabase& db, const InboxMessage& message) {
    // SN is the next serial of Receive, read before the row is written.
    const qint32 sn = NextSerial(db, QStringLiteral("Receive"), QStringLiteral("SN"));
    RunStatement(db,
                 QStringLiteral("Insert into Receive(SN,Mobile,Msg,[Date],[Time],[Name],SendID) "
                                "Values (?,?,?,?,?,?,0)"),
                 {sn, NumericValue(message.sender), message.body, message.date, message.time,
                  message.sender});
    return sn;
}

bool IsStoredAlready(const QSqlDatabase& db, const InboxMessage& message) {
    QSqlQuery query = RunQuery(db,
                               QStringLiteral("Select SN from Receive Where [Date]=? And [Time]=? "
                                              "And [Name]=? And Msg=? Limit 1"),
                               {message.date, message.time, message.sender, message.body});
    // Only whether a row exists matters; Limit 1 stops at the first match.
    return query.next();
}
