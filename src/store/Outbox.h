#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A waiting row of Send as the send exchange takes it.
struct OutgoingMessage {
    qint32 sn = 0;
    QString number;       // the stored Mobile written as digits (9841000001, never 9.841e+09)
    QString body;         // Msg as stored
    QString text;         // Msg, CR LF and the office signature
    int accepted = 0;     // pieces of the text the modem took in an earlier attempt (Pieces)
    qint32 receiveId = 0; // the Receive row a reply answers (ReceiveID); 0 for any other message
};

// A row's text as it goes to the modem: Msg, CR LF and the office signature.
QString SignedText(const QString& body, const QString& signature);

// Up to count waiting rows (Send not set, Status Null) in SN order, each text closed by CR LF
// and the signature.
QList<OutgoingMessage> WaitingMessages(const QSqlDatabase& db, int count, const QString& signature);

// Whether the row still waits, asked with a write so that the answer also says the store can be
// written: true when it waits, false when it was deleted, sent or failed meanwhile. A row never
// tried gets Pieces 0. Raises AppError when the store cannot be written.
bool ClaimWaiting(const QSqlDatabase& db, qint32 sn);

// What an attempt leaves a row as. Pieces holds how many pieces of its text the modem took (Null
// while the row was never handed to it).
struct SendRecord {
    enum class State {
        Sent,    // Send set
        Failed,  // Status "Error"
        Waiting, // as it was, some pieces taken: the next attempt sends the rest
    };

    qint32 sn = 0;
    State state = State::Waiting;
    int pieces = 0;
    // When set, the date and time of the attempt replace those of queueing.
    std::optional<QDateTime> stamp;
};

// Writes the record into its row (none when the row is gone). Raises AppError when the store
// cannot be written.
void RecordSend(const QSqlDatabase& db, const SendRecord& record);

// The Mobile (as digits) and Msg of a row, to tell it is the row a record was made for; none when
// there is no such row.
struct SendIdentity {
    QString number;
    QString body;
};
std::optional<SendIdentity> SendRowIdentity(const QSqlDatabase& db, qint32 sn);
