/*
 * Turns composed messages and replies into waiting Send rows. QueueMessage and QueueReply build
 * QueuedMessage values. QueueMessages splits each text into its stored pieces and inserts one row
 * per piece inside a single transaction. It inserts through SendInserter, which prepares the
 * insert once and hands out consecutive serials counted up from NextSerial.
 */
#include "store/SendQueue.h"

#include "base/Numbers.h"
#include "base/Pieces.h"
#include "base/RecordHelpers.h"
#include "base/Sql.h"
#include "store/StoreFormats.h"

#include <QSqlQuery>

namespace {

const QString InsertSend =
    QStringLiteral("Insert into Send(SN,Mobile,Msg,[Date],[Time],[Name],Send,ReceiveID) "
                   "Values (?,?,?,?,?,?,0,?)");

// One statement prepared once and run for every row.
class SendInserter {
public:
    explicit SendInserter(const QSqlDatabase& db) : query_(db) {
        if (!query_.prepare(InsertSend))
            RaiseSqlError(query_.lastError());
        // The next serial is read once, inside the caller's transaction; insert counts up from it.
        serial_ = NextSerial(db, QStringLiteral("Send"), QStringLiteral("SN"));
    }

    void insert(const QueuedMessage& message, const QString& piece) {
        // The values follow the placeholders of InsertSend. Send is set to 0 by the statement
        // itself, and Status and Pieces are not written.
        const QVariantList values{serial_,      message.mobile,   piece, message.date, message.time,
                                  message.name, message.receiveId};
        for (int i = 0; i < values.size(); ++i)
            query_.bindValue(i, values.at(i));
        if (!query_.exec())
            RaiseSqlError(query_.lastError());
        // Inside the transaction nobody else inserts: the next serial is this one plus one.
        ++serial_;
    }

private:
    QSqlQuery query_;
    qint32 serial_ = 1;
};

} // namespace

void QueueMessages(const QSqlDatabase& db, const QList<QueuedMessage>& messages) {
    RequireOpen(db);
    QList<QStringList> pieces;
    qsizetype rows = 0;
    for (const QueuedMessage& message : messages) {
        // The pieces are worked out before any transaction opens. For example, two messages
        // cutting into 2 and 0 pieces give 2 rows.
        pieces.append(QueuedPieces(message.text));
        rows += pieces.last().size();
    }
    // With no pieces at all, no transaction is opened and no serial is read.
    if (rows == 0)
        return;
    InTransaction(db, [&] {
        SendInserter inserter(db);
        for (qsizetype i = 0; i < messages.size(); ++i)
            for (const QString& piece : std::as_const(pieces.at(i)))
                inserter.insert(messages.at(i), piece);
    });
}

void QueueMessage(const QSqlDatabase& db, const QStringList& numbers, const QString& text,
                  const QString& sentTo, const Clock& clock) {
    // The text is cut once, and the same pieces are queued for every number.
    const QString pieces = CutIntoPieces(text, ComposedPieceSize);
    const QString name = sentTo.isEmpty() ? QStringLiteral("...") : sentTo;
    QList<QueuedMessage> messages;
    messages.reserve(numbers.size());
    for (const QString& number : numbers) {
        // The clock is read once per number, so a long list can span several times, or even dates.
        const QDateTime at = clock.now();
        messages.append({NumericValue(number), pieces, StoreDate(at), StoreTime(at), name, {}});
    }
    QueueMessages(db, messages);
}

void QueueReply(const QSqlDatabase& db, const InboxMessage& message, qint32 receiveSn,
                const QString& reply) {
    // A reply goes to the sender's numeric value and reuses the received message's date and time.
    // The sender is also its name, and receiveSn becomes its ReceiveID.
    QueueMessages(db, {{NumericValue(message.sender), reply, message.date, message.time,
                        message.sender, receiveSn}});
}
