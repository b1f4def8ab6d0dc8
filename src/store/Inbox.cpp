#include "store/Inbox.h"

#include "base/Numbers.h"
#include "base/RecordHelpers.h"
#include "base/Sql.h"

qint32 StoreReceived(const QSqlDatabase& db, const InboxMessage& message) {
    const qint32 sn = NextSerial(db, QStringLiteral("Receive"), QStringLiteral("SN"));
    RunStatement(db,
                 QStringLiteral("Insert into Receive(SN,Mobile,Msg,[Date],[Time],[Name],SendID) "
                                "Values (?,?,?,?,?,?,0)"),
                 {sn, NumericValue(message.sender), message.body, message.date, message.time,
                  message.sender});
    return sn;
}
