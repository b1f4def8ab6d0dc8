#include "store/Outbox.h"

#include "base/Numbers.h"
#include "base/Sql.h"
#include "store/StoreFormats.h"

QList<OutgoingMessage> WaitingMessages(const QSqlDatabase& db, int count,
                                       const QString& signature) {
    QSqlQuery query =
        RunQuery(db,
                 QStringLiteral("Select SN,Msg,Mobile,Status from Send Where send=0 and Status "
                                "is null Order by SN Limit ?"),
                 {count});
    QList<OutgoingMessage> messages;
    while (query.next()) {
        const QVariant mobile = query.value(2);
        messages.append({static_cast<qint32>(query.value(0).toLongLong()),
                         mobile.isNull() ? QString() : ShortestDecimal(mobile.toDouble()),
                         query.value(1).toString() + QStringLiteral("\r\n") + signature});
    }
    return messages;
}

void MarkSent(const QSqlDatabase& db, qint32 sn, const QDateTime& attempt) {
    RunStatement(db, QStringLiteral("Update Send set send=1,[Date]=?,[Time]=? Where sn=?"),
                 {StoreDate(attempt), StoreTime(attempt), sn});
}

void MarkRefused(const QSqlDatabase& db, qint32 sn) {
    RunStatement(db, QStringLiteral("Update Send set Status='Error' Where sn=?"), {sn});
}

void MarkNotPrepared(const QSqlDatabase& db, qint32 sn, const QDateTime& attempt) {
    RunStatement(
        db, QStringLiteral("Update Send set send=0,[Date]=?,[Time]=?,Status='Error' Where sn=?"),
        {StoreDate(attempt), StoreTime(attempt), sn});
}
