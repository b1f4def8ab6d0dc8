#include "store/Inbox.h"

#include "base/Numbers.h"
#include "base/Pieces.h"
#include "base/RecordHelpers.h"
#include "base/Sql.h"

qint32 StoreReceived(const QSqlDatabase& db, const ReceivedMessage& message) {
    const QString sender = InboxSender(message.sender);
    const qint32 sn = NextSerial(db, QStringLiteral("Receive"), QStringLiteral("SN"));
    RunStatement(db,
                 QStringLiteral("Insert into Receive(SN,Mobile,Msg,[Date],[Time],[Name],SendID) "
                                "Values (?,?,?,?,?,?,0)"),
                 {sn, NumericValue(sender), message.body, message.date, message.time, sender});
    return sn;
}

void QueueReply(const QSqlDatabase& db, const ReceivedMessage& message, qint32 receiveSn,
                const QString& reply) {
    const QStringList pieces = QueuedPieces(reply);
    if (pieces.isEmpty())
        return;
    const QString sender = InboxSender(message.sender);
    InTransaction(db, [&] {
        for (const QString& piece : pieces)
            RunStatement(db,
                         QStringLiteral("Insert into Send(SN,Mobile,Msg,[Date],[Time],[Name],"
                                        "ReceiveID) Values (?,?,?,?,?,?,?)"),
                         {NextSerial(db, QStringLiteral("Send"), QStringLiteral("SN")),
                          NumericValue(sender), piece, message.date, message.time, sender,
                          receiveSn});
    });
}
