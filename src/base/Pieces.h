#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// A text meant to go out as several messages holds its pieces joined by this character.
inline constexpr QChar PartSeparator = QChar(0x00FF);

// Cuts text into pieces of at most pieceSize characters, joined by the part separator; a text
// that fits is returned unchanged. So is a text the GSM alphabet cannot carry: it goes out in
// UCS2, and the sender cuts it, signature and all, into messages of 70 characters at blanks,
// fewer than pieces cut here and each signed would take.
QString CutIntoPieces(const QString& text, qsizetype pieceSize);

// The non-empty pieces of a joined text, in order; a separator typed into a text cuts it too.
QStringList QueuedPieces(const QString& joined);
