#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// A waiting row of Send as the send exchange takes it.
struct OutgoingMessage {
    qint32 sn = 0;
    QString number; // the stored Mobile written as digits (9841000001, never 9.841e+09)
    QString text;   // Msg, CR LF and the office signature
};

// Up to count waiting rows (Send not set, Status Null) in SN order, each text closed by CR LF
// and the signature.
QList<OutgoingMessage> WaitingMessages(const QSqlDatabase& db, int count, const QString& signature);

// The states an attempt leaves a row in.
// Accepted by the modem: sent, with the date and time of the attempt.
void MarkSent(const QSqlDatabase& db, qint32 sn, const QDateTime& attempt);
// Refused by the modem: failed; the date and time of queueing stay.
void MarkRefused(const QSqlDatabase& db, qint32 sn);
// The modem did not confirm the preparation: failed, with the date and time of the attempt.
void MarkNotPrepared(const QSqlDatabase& db, qint32 sn, const QDateTime& attempt);
