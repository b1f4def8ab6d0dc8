#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Composed messages are cut into pieces of this many characters.
inline constexpr qsizetype ComposedPieceSize = 100;

// Queues text for each number in turn: one waiting Send row per non-empty piece, each with the
// next serial, the number's numeric value, the date and time when the number is reached, and
// sentTo as the name ("..." when empty). All rows go in one transaction: a failure queues none.
void QueueMessage(const QSqlDatabase& db, const QStringList& numbers, const QString& text,
                  const QString& sentTo);
