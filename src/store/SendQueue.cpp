#include "store/SendQueue.h"

#include "base/Numbers.h"
#include "base/Pieces.h"
#include "base/RecordHelpers.h"
#include "base/Sql.h"
#include "gateway/AppState.h"

#include <QSqlQuery>

namespace {

const QString InsertSend = QStringLiteral(
    "Insert into Send(SN,Mobile,Msg,[Date],[Time],[Name],Send) Values (?,?,?,?,?,?,0)");

// One statement prepared once and run for every row.
class SendInserter {
public:
    explicit SendInserter(const QSqlDatabase& db) : query_(db) {
        if (!query_.prepare(InsertSend))
            RaiseSqlError(query_.lastError());
        serial_ = NextSerial(db, QStringLiteral("Send"), QStringLiteral("SN"));
    }

    void insert(double mobile, const QString& piece, const QDateTime& at, const QString& name) {
        query_.bindValue(0, serial_);
        query_.bindValue(1, mobile);
        query_.bindValue(2, piece);
        query_.bindValue(3, at.toString(QStringLiteral("MM/dd/yy")));
        query_.bindValue(4, at.toString(QStringLiteral("HH:mm:ss")));
        query_.bindValue(5, name);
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

void QueueMessage(const QSqlDatabase& db, const QStringList& numbers, const QString& text,
                  const QString& sentTo) {
    RequireOpen(db);
    const QStringList pieces = QueuedPieces(CutIntoPieces(text, ComposedPieceSize));
    const QString name = sentTo.isEmpty() ? QStringLiteral("...") : sentTo;
    InTransaction(db, [&] {
        SendInserter inserter(db);
        for (const QString& number : numbers) {
            const QDateTime at = Now();
            for (const QString& piece : pieces)
                inserter.insert(NumericValue(number), piece, at, name);
        }
    });
}
